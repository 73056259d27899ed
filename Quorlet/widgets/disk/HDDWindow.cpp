/*
 * Controls the disk widget's window: it keeps the row models in its content view and fits the
 * window to the size that view asks for. A refresh from the view model, a resize from outside and
 * a delayed position reset all end in hddViewModelDidUpdateStoragesInfo, which hands the rows to
 * the view and reapplies scale and look. The size requests come in through updateWidgetHeightTo
 * and updateWidgetWidthTo, which work out a new frame and pass it to applyContentSize. While
 * m_scaleInProgress is set, refreshes and size requests are both dropped, and m_lastFrame keeps
 * the window's own resizes from causing another refresh.
 */
#include "widgets/disk/HDDWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "widgets/disk/DiskFigures.h"
#include "widgets/disk/DiskInfoView.h"

#include <QEvent>
#include <QResizeEvent>

// The values stand in the order of the struct: item height, item width, visible rows, gap between
// disks, space before the first disk, row layout name. Variant 5, for instance, shows 3 rows of
// height 36 with gaps of 4 and 52 before the first. Only variant 3 has an item width. An unknown
// variant gets zeros and an empty name.
HDDWindow::LayoutValues HDDWindow::layoutValuesFor(const QString &layoutName)
{
    const int v = HDDLayouts::table().variantForName(layoutName);
    const QString row = DiskRowLayouts::nameForVariant(v);
    switch (v) {
    case 1: return {64, 0, 2, 8, 8, row};
    case 2: return {24, 0, 2, 10, 0, row};
    case 3: return {192, 112, 2, 16, 16, row};
    case 4: return {48, 0, 2, 8, 0, row};
    case 5: return {36, 0, 3, 4, 52, row};
    case 6: return {56, 0, 2, 16, 0, row};
    case 7: return {64, 0, 2, 12, 0, row};
    case 8: return {64, 0, 2, 8, 0, row};
    default: return {};
    }
}

const QStringList &HDDWindow::layoutNames()
{
    return HDDLayouts::table().names();
}

HDDWindow::HDDWindow(const QString &nibName, std::unique_ptr<HDDViewModel> viewModel,
                     BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel)),
      m_layout(layoutValuesFor(nibName))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

// Members are destroyed after this body, so the view model is still alive here and can drop its
// pointer to this window first.
HDDWindow::~HDDWindow()
{
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

HDDContentView *HDDWindow::hddContentView() const
{
    return qobject_cast<HDDContentView *>(widgetContentView());
}

const HDDViewModel::RowModels &HDDWindow::storageInfos() const
{
    // Static, because the method returns a reference that has to outlive the call.
    static const HDDViewModel::RowModels none;
    return m_viewModel ? m_viewModel->storageInfos() : none;
}

WidgetContentView *HDDWindow::makeContentView()
{
    HDDContentView *view = HDDLayouts::table().make(nibName());
    if (view)
        view->setDataSource(this);
    return view;
}

void HDDWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (auto *window = widgetWindow())
        window->installEventFilter(this);
    if (auto *vm = m_viewModel.get()) {
        // The shared list as it stands; the first disk widget to show reads a fresh one.
        vm->updateLastStorageInfos();
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    }
    if (auto *content = hddContentView())
        content->updateWithInfo(storageInfos());
}

bool HDDWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change of size can change the layout. A move never refreshes,
    // and a resize to the frame this controller just set is its own echo, so
    // setting the frame can never start a refresh loop.
    if (watched == widgetWindow() && event->type() == QEvent::Resize) {
        const QSizeF size = static_cast<QResizeEvent *>(event)->size();
        // With a last frame of 300 x 200, a resize to 300 x 200.6 counts as the echo, while 300 x
        // 202 queues a refresh. Until a first frame is recorded the rectangle is invalid, so no
        // resize is taken for an echo.
        const bool ownEcho = m_lastFrame.isValid() && std::abs(size.width() - m_lastFrame.width()) < 1
                             && std::abs(size.height() - m_lastFrame.height()) < 1;
        if (!ownEcho && !m_refreshQueued) {
            m_refreshQueued = true;
            QPointer<HDDWindow> self(this);
            MainQueue::async([self] {
                if (!self)
                    return;
                self->m_refreshQueued = false;
                ++self->m_geometryRefreshes;
                self->hddViewModelDidUpdateStoragesInfo();
            }, this);
        }
    }
    return BaseWindowController::eventFilter(watched, event);
}

void HDDWindow::hddViewModelDidUpdateStoragesInfo()
{
    if (m_scaleInProgress)
        return;
    if (auto *content = hddContentView())
        content->updateWithInfo(storageInfos());
    setScale(scale());
    updateAppereance();
}

void HDDWindow::restoreDefaultPositionAndRefresh()
{
    restoreDefaultPosition();
    QPointer<HDDWindow> self(this);
    MainQueue::after(500, [self] {
        if (self)
            self->hddViewModelDidUpdateStoragesInfo();
    }, this);
}

void HDDWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (auto *content = hddContentView())
        content->updateAppereanceWithIsWhite(isWhite(), currentColor());
}

void HDDWindow::applyContentSize(const QSizeF &size, const std::optional<QRectF> &frame)
{
    if (auto *content = hddContentView())
        content->resize(size.toSize());
    if (frame && widgetWindow()) {
        // Recorded before setFrame, because eventFilter compares the resize that follows with this
        // frame.
        m_lastFrame = *frame;
        setFrame(*frame);
    }
    setScale(scale()); // the window takes the content's new size
}

namespace {
// A frame the window grows or shrinks to, moved back onto the screen that
// holds the window now.
std::optional<QRectF> onItsScreen(const std::optional<QRectF> &next, const QRectF &current)
{
    if (!next)
        return next;
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const int i = ScreenGeometry::screenIndexFor(current, screens);
    if (i < 0)
        return next;
    return DiskFigures::keptOnScreen(*next, screens[i].frame);
}
} // namespace

// The height is in unscaled content units; the scale enters only when the window frame is
// computed. Without a window just the content is resized, and a difference below 0.5 with no new
// frame is ignored, which ends the exchange between view and window once both agree.
void HDDWindow::updateWidgetHeightTo(double height)
{
    if (m_scaleInProgress || !std::isfinite(height))
        return;
    HDDContentView *content = hddContentView();
    const QRectF f = widgetWindow() ? frame() : QRectF();
    const auto next = widgetWindow() ? onItsScreen(DiskFigures::frameForHeight(f, height, scale()), f) : std::nullopt;
    const bool contentDiffers = content && std::abs(content->height() - height) >= 0.5;
    if (!next && !contentDiffers)
        return;
    applyContentSize(QSizeF(content ? content->width() : 0, height), next);
}

void HDDWindow::updateWidgetWidthTo(double width)
{
    if (m_scaleInProgress || !std::isfinite(width))
        return;
    HDDContentView *content = hddContentView();
    const QRectF f = widgetWindow() ? frame() : QRectF();
    const auto next = widgetWindow() ? onItsScreen(DiskFigures::frameForWidth(f, width, scale()), f) : std::nullopt;
    const bool contentDiffers = content && std::abs(content->width() - width) >= 0.5;
    if (!next && !contentDiffers)
        return;
    applyContentSize(QSizeF(width, content ? content->height() : 0), next);
}
