/*
 * Shows the wallpaper store and the user's own wallpapers as a scrolling grid, with a full-screen
 * preview from which one is applied. WallpaperView asks a WallpaperViewModel for everything, and
 * that passes each request on to the download service. layoutItems() keeps widgets just for the
 * rows in sight and binds them by index; requestPictures() later asks for their thumbnails, and a
 * reload number and a box size decide whether a late answer may still be shown. A click opens one
 * preview, which becomes the service's delegate while it is open. Indexes hold for the current
 * list alone, so a change of list or category has to be followed by reloadData().
 */
#include "mainwindow/WallpaperView.h"

#include "core/RateUs.h"
#include "core/UsageEvents.h"
#include "mainwindow/WallpaperService.h"
#include "themes/SkinManager.h"
#include "uikit/LoaderViews.h"
#include "uikit/Localization.h"
#include "uikit/OpenPanel.h"
#include "uikit/ScrollViews.h"
#include "uikit/Switches.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>
#include <climits>
#include <cmath>

namespace {
enum class Pill { Plain, Accent, OverPicture };

QPushButton *pillButton(const QString &text, QWidget *parent, Pill kind = Pill::Plain)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the keyboard focus where it is, so the preview window goes on
    // getting its arrow and Escape keys.
    button->setFocusPolicy(Qt::NoFocus);
    // A faint white pill reads on the dark window; over a picture, which may
    // be white, the white label needs a dark pill of its own: black at 0.6
    // keeps it above 4.5:1 over pure white, and the light rim marks the
    // button's edge over a dark picture.
    QString background = QStringLiteral("rgba(255,255,255,0.14)");
    if (kind == Pill::Accent)
        background = QStringLiteral("rgb(0,131,250)");
    else if (kind == Pill::OverPicture)
        background = QStringLiteral("rgba(0,0,0,0.6); border: 1px solid rgba(255,255,255,0.35)");
    // The border that OverPicture carries inside its background text comes after "border: none",
    // and the later declaration wins; with the two swapped the rim would vanish.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: %1; border-radius: 14px;"
                                         " padding: 6px 16px; font-size: 13px; } QPushButton:disabled { color: rgba(255,255,255,0.3); }")
                              .arg(background));
    return button;
}
} // namespace

// ---- view model ----

WallpaperViewModel::WallpaperViewModel(SkinManager *skinManager, QObject *parent)
    : QObject(parent)
    , m_skinManager(skinManager)
{
}

WallpaperViewModel::~WallpaperViewModel()
{
    // Done in the destructor's body, while the members still exist: the preview's close() calls
    // back into cancelDownloadWallpaper() and fullScreenDidClose().
    if (m_previewWallpaperWindow)
        m_previewWallpaperWindow->close();
}

// Null without a skin manager, or when the manager has no service. The methods below test for it
// and then give a neutral answer (0, false, an empty value) or do nothing.
WallpaperDownloadService *WallpaperViewModel::service() const
{
    return m_skinManager ? m_skinManager->wallpaperDownloadService() : nullptr;
}

int WallpaperViewModel::wallpaperCount() const
{
    return service() ? service()->countOfWallpapers() : 0;
}

// Asks the service for a preview made for the size fill. The block gets the index back with the
// picture, so one handler can serve many requests.
void WallpaperViewModel::getWallpaperPrewiewForIndex(int index, std::function<void(const QImage &, int)> block, QSize fill)
{
    if (!service())
        return;
    service()->getPreviewImageWithIndex(
        index,
        [block, index](const QImage &image) {
            // A null image ends here and the block is not run. In the grid such an index stays in
            // m_asked, so it is not asked for again until a reload or a larger thumbnail size
            // clears that set.
            if (!image.isNull())
                block(image, index);
        },
        fill);
}

QImage WallpaperViewModel::getExistingWallpaperPrewiewForIndex(int index) const
{
    return service() ? service()->getExistiongPreviewImageWithIndex(index) : QImage();
}

QString WallpaperViewModel::getWallpaperPath(int index) const
{
    return service() ? service()->getPreviewPathWithIndex(index) : QString();
}

bool WallpaperViewModel::getIsNewForWallpaperWithIndex(int index) const
{
    return service() && service()->isNewWithIndex(index);
}

QStringList WallpaperViewModel::getWallpaperAllCategory() const
{
    return service() ? service()->getAllCategory() : QStringList();
}

// Narrows the service's list to one category; resetWallpaper() passes an empty title to lift the
// choice. Indexes taken before the call may name other wallpapers after it.
void WallpaperViewModel::sortWallpapersByCategory(const QString &title)
{
    if (service())
        service()->sortWallpaperWithCategory(title);
}

QVariantMap WallpaperViewModel::getAnalityProperties(int index) const
{
    return {{QStringLiteral("name"), service() ? service()->getNameWithIndex(index) : QString()},
            {QStringLiteral("category"), service() ? service()->getCategoryWithIndex(index) : QString()}};
}

// True selects the store's list, false the user's own. The index that the other methods take
// counts in whichever list is selected, so the caller has to bind its items again afterwards.
void WallpaperViewModel::setIsDefaultWallpaper(bool on)
{
    m_isDefaultWallpaper = on;
    if (service())
        service()->changeWallpaperArrayWithIsDefaultWallpaper(on);
}

// The stored name is a fresh UUID and not the file's own name, so two files called the same do not
// collide.
void WallpaperViewModel::uploadWallpaper(const QUrl &file, WallpaperDownloadService::SaveCompletion done)
{
    if (service())
        service()->saveWallpaperWithUrl(file, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                        std::move(done));
}

// The time goes down to hundredths, so that pictures saved shortly after each other get different
// names. At 14:05:09 and 45 ms the time reads "14:05:09:04": 45 / 10 is 4, padded to two digits.
// Day and month names follow the default locale.
QString WallpaperViewModel::currentWallpaperName(const QDateTime &at)
{
    const QLocale locale;
    const QString hundredths = QStringLiteral("%1").arg(at.time().msec() / 10, 2, 10, QLatin1Char('0'));
    // All the strings go into one arg() call, which fills the places in a single pass; a "%2"
    // inside a translated word would otherwise be taken for a place of its own.
    return QStringLiteral("%1 - %2:%3 %4")
        .arg(qrlLocalized(QStringLiteral("Wallpaper")), locale.toString(at, QStringLiteral("HH:mm:ss")), hundredths,
             locale.toString(at, QStringLiteral("dddd, MMM d, yyyy")));
}

// The null screen makes desktopPicture() take the primary one, so with several screens it is that
// screen's picture which is saved.
void WallpaperViewModel::saveCurrentWallpaper(WallpaperDownloadService::SaveCompletion done)
{
    if (service())
        service()->saveWallpaperWithImage(WallpaperService::desktopPicture(nullptr),
                                          currentWallpaperName(QDateTime::currentDateTime()), std::move(done));
}

void WallpaperViewModel::deleteWallpaperPreviewWithIndex(int index)
{
    if (service())
        service()->deleteWallpaperWithIndex(index);
}

// Fetches the full-size picture, hands it to the skin manager and then reports. The block gets
// false when there is no service or no address came back; it is not run at all when this object
// has gone before the answer.
void WallpaperViewModel::applyWallpaper(int index, std::function<void(bool)> block)
{
    if (!service()) {
        // This answer comes before applyWallpaper() returns, so a caller must have set up its
        // waiting state before the call.
        block(false);
        return;
    }
    QPointer<WallpaperViewModel> self(this);
    service()->getURLOriginalImageWithIndex(index, [self, block](const QUrl &url) {
        // The download may outlast the window that holds this object; the guarded pointer turns
        // such a late answer into nothing.
        if (!self)
            return;
        if (url.isEmpty()) {
            block(false);
            return;
        }
        if (self->m_skinManager)
            self->m_skinManager->updateWallpaper(url);
        block(true);
        // Comes after block(true), in which an open preview closes itself; that preview stays on
        // top of other windows and would cover whatever is shown here.
        RateUs::showWithSoruce(RateUsSource::ApplyWallpaper);
    });
}

void WallpaperViewModel::cancelDownloadWallpaper()
{
    if (service())
        service()->cancelDownload();
}

void WallpaperViewModel::openWallpaperPreviewWithIndex(int index, QScreen *screen)
{
    // The old preview has to close before the new one is registered: its closing runs
    // fullScreenDidClose(), which sets the service's delegate to null and would otherwise unhook
    // the new preview.
    if (m_previewWallpaperWindow)
        m_previewWallpaperWindow->close();
    auto *preview = new WallpaperFullscreenPreview(index, this);
    if (service())
        service()->setDelegate(preview);
    preview->showOnScreen(screen ? screen : QGuiApplication::primaryScreen());
    m_previewWallpaperWindow = preview;
}

// Called by the preview from needClose(). It takes the preview out of the service, so that no
// progress is reported to a window about to be deleted.
void WallpaperViewModel::fullScreenDidClose()
{
    if (service() && m_previewWallpaperWindow)
        service()->setDelegate(nullptr);
    m_previewWallpaperWindow = nullptr;
}

// ---- item ----

WallpaperCollectionViewItem::WallpaperCollectionViewItem(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto *mark = new QLabel(qrlLocalized(QStringLiteral("NEW")), this);
    mark->setStyleSheet(QStringLiteral("color: white; background: rgb(0,131,250); border-radius: 5px; padding: 1px 6px; font-size: 11px;"));
    mark->move(12, 12);
    m_newView = mark;
    m_moreButton = new QPushButton(QStringLiteral("•••"), this);
    m_moreButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,0.45); border: none;"
                                               " border-radius: 12px; padding: 2px 8px; }"));
    connect(m_moreButton, &QPushButton::clicked, this, [this]() {
        QMenu menu(this);
        menu.addAction(qrlLocalized(QStringLiteral("Delete")), this, [this]() {
            if (m_delegate)
                m_delegate->deleteWallpaper(this);
        });
        menu.exec(m_moreButton->mapToGlobal(QPoint(0, m_moreButton->height())));
    });
}

// Binds an item, new or reused, to a wallpaper. Everything the last wallpaper left on it is
// overwritten here, which lets the grid hand out spare items without clearing them. A null image
// means that the picture is still to come.
void WallpaperCollectionViewItem::configurateItem(const QImage &image, WallpaperItemDelegate *delegate, bool isSave, bool isNew)
{
    m_delegate = delegate;
    m_moreButton->setVisible(isSave);
    m_newView->setVisible(isNew);
    setImage(image);
}

void WallpaperCollectionViewItem::setImage(const QImage &image)
{
    m_image = image;
    updateSpinner();
    update();
}

void WallpaperCollectionViewItem::updateSpinner()
{
    // Spins only while waiting and in sight: a spare item or a closed window costs nothing.
    const bool spin = m_image.isNull() && isVisible();
    // Twelve steps of 80 ms make one turn of the spinner in about a second. The timer's id doubles
    // as the mark that it runs, so repeated calls do not start a second one.
    if (spin && !m_spinTimer)
        m_spinTimer = startTimer(80);
    else if (!spin && m_spinTimer) {
        killTimer(m_spinTimer);
        m_spinTimer = 0;
    }
}

void WallpaperCollectionViewItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid binds an item before it shows it, and setImage() starts no spinner on a hidden one;
    // for an item still waiting it starts here.
    updateSpinner();
}

void WallpaperCollectionViewItem::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSpinner();
}

void WallpaperCollectionViewItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button takes its final size first, since its width decides where it goes to end 12
    // pixels from the right edge.
    m_moreButton->adjustSize();
    m_moreButton->move(width() - m_moreButton->width() - 12, 12);
}

void WallpaperCollectionViewItem::timerEvent(QTimerEvent *)
{
    m_spin = (m_spin + 1) % 12;
    update();
}

void WallpaperCollectionViewItem::mousePressEvent(QMouseEvent *event)
{
    // Kept in screen coordinates, so the distance measured at the release does not depend on where
    // the item itself is by then.
    m_down = event->globalPosition();
    m_clicks = 1;
}

void WallpaperCollectionViewItem::mouseDoubleClickEvent(QMouseEvent *)
{
    // Qt sends a double click as press, release, double click, release. The first release has
    // already opened the preview; the 2 keeps the second release from opening it again.
    m_clicks = 2;
}

void WallpaperCollectionViewItem::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF moved = event->globalPosition() - m_down;
    // A press that moved 3 pixels or more along either axis counts as a drag and selects nothing.
    if (m_clicks == 1 && std::abs(moved.x()) < 3 && std::abs(moved.y()) < 3 && m_delegate)
        m_delegate->selectWallpaper(this);
    m_clicks = 0;
}

void WallpaperCollectionViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        painter.fillRect(rect(), QColor(0, 0, 0, 51));
        painter.translate(rect().center());
        for (int i = 0; i < 12; ++i) {
            // The alpha runs from 40 to 40 + 11 * 18 = 238 around the twelve spokes and so stays
            // below 255. m_spin shifts which spoke is the brightest, and twelve turns of 30
            // degrees close the circle.
            painter.setPen(QPen(QColor(255, 255, 255, 40 + ((i + m_spin) % 12) * 18), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -9), QPointF(0, -15));
            painter.rotate(30);
        }
        return;
    }
    // Scaled to cover the item with its proportions kept; whatever sticks out is cut off by the
    // rounded clip path.
    const QSize fill = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRect(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill), m_image);
    // Darkens the top and fades out at 40 percent of the height, so that the white NEW mark and
    // the menu button can be read over a light picture.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 166));
    shade.setColorAt(0.4, QColor(0, 0, 0, 0));
    painter.fillRect(rect(), shade);
}

// ---- full-screen preview ----

WallpaperFullscreenPreview::WallpaperFullscreenPreview(int index, WallpaperViewModel *delegate)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_index(index)
    , m_delegate(delegate)
{
    // The window is deleted after it closes, so callbacks into it hold a QPointer and test it
    // first.
    setAttribute(Qt::WA_DeleteOnClose);
    // Under every control: the download's dimming and ring go here, so the
    // buttons stay above them and Close still answers a click.
    m_previewView = new QWidget(this);
    m_previewView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 32, 48, 32);
    auto *top = new QHBoxLayout();
    m_newView = new QLabel(qrlLocalized(QStringLiteral("NEW")), this);
    m_newView->setStyleSheet(QStringLiteral("color: white; background: rgb(0,131,250); border-radius: 6px; padding: 2px 8px;"));
    m_closeButton = pillButton(qrlLocalized(QStringLiteral("Close")), this, Pill::OverPicture);
    connect(m_closeButton, &QPushButton::clicked, this, &WallpaperFullscreenPreview::close);
    top->addWidget(m_newView);
    top->addStretch(1);
    top->addWidget(m_closeButton);
    column->addLayout(top);
    column->addStretch(1);
    m_errorLabel = new QLabel(qrlLocalized(QStringLiteral("No Internet connection")), this);
    m_errorLabel->setStyleSheet(QStringLiteral("color: white; background: rgba(200,40,40,0.85); border-radius: 8px; padding: 8px 16px;"));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel, 0, Qt::AlignHCenter);
    m_downloadInfoText = new QLabel(this);
    // On a pill of its own, as Close: the dimmed picture may still be light.
    m_downloadInfoText->setStyleSheet(
        QStringLiteral("color: white; font-size: 15px; background: rgba(0,0,0,0.6); border-radius: 8px; padding: 6px 14px;"));
    m_downloadInfoText->hide();
    column->addWidget(m_downloadInfoText, 0, Qt::AlignHCenter);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomView"));
    bottom->setStyleSheet(QStringLiteral("#bottomView { background: rgba(20,20,20,0.85); border-radius: 16px; }"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(16, 10, 16, 10);
    m_prevButton = pillButton(QStringLiteral("‹"), bottom);
    m_nextButton = pillButton(QStringLiteral("›"), bottom);
    m_applyButton = pillButton(qrlLocalized(QStringLiteral("Apply")), bottom, Pill::Accent);
    connect(m_prevButton, &QPushButton::clicked, this, &WallpaperFullscreenPreview::prevWallpaper);
    connect(m_nextButton, &QPushButton::clicked, this, &WallpaperFullscreenPreview::nextWallpaper);
    connect(m_applyButton, &QPushButton::clicked, this, &WallpaperFullscreenPreview::applyWallpaper);
    row->addWidget(m_prevButton);
    row->addWidget(m_applyButton);
    row->addWidget(m_nextButton);
    column->addWidget(bottom, 0, Qt::AlignHCenter);
    // Needs the labels and buttons made above, since it shows or hides them for the first
    // wallpaper.
    updateWindow();
}

WallpaperFullscreenPreview::~WallpaperFullscreenPreview() = default;

void WallpaperFullscreenPreview::showOnScreen(QScreen *screen)
{
    // The geometry is set before show(), so that the window opens on the wanted screen and covers
    // it.
    setGeometry(screen ? screen->geometry() : QRect());
    show();
    raise();
    activateWindow();
    m_targetWindowController = std::make_unique<ActionReceiverWindowController>(this);
    m_targetWindowController->showWindow();
}

// Brings the window in line with m_index. A cached preview is drawn at once; otherwise the
// previous picture stays until the new one arrives.
void WallpaperFullscreenPreview::updateWindow()
{
    if (!m_delegate)
        return;
    // Numbers each change of wallpaper. When Next is pressed twice quickly, the answer to the
    // first request carries a lower number than m_shown and is dropped, so a slow picture cannot
    // replace the one chosen after it.
    const quint64 shown = ++m_shown;
    QPointer<WallpaperFullscreenPreview> self(this);
    const QImage cached = m_delegate->getExistingWallpaperPrewiewForIndex(m_index);
    if (!cached.isNull()) {
        m_image = cached;
        update();
    } else {
        m_delegate->getWallpaperPrewiewForIndex(m_index, [self, shown](const QImage &image, int) {
            if (self && self->m_shown == shown) {
                self->m_image = image;
                self->update();
            }
        });
    }
    m_newView->setVisible(m_delegate->getIsNewForWallpaperWithIndex(m_index));
    // Hiding the two buttons also turns off the arrow keys, because nextWallpaper() and
    // prevWallpaper() test for it.
    const bool one = m_delegate->wallpaperCount() <= 1;
    m_prevButton->setHidden(one);
    m_nextButton->setHidden(one);
    UsageEvents::log(QStringLiteral("wallpaper_preview.open"), m_delegate->getAnalityProperties(m_index));
}

void WallpaperFullscreenPreview::rotate(bool forward)
{
    const int count = m_delegate ? m_delegate->wallpaperCount() : 0;
    if (count <= 0)
        return;
    // Wraps round at both ends: of 5 wallpapers, forward from 4 gives 5 and becomes 0, back from 0
    // gives -1 and becomes 4. The count is read anew each time, as the list may have changed while
    // the preview was open.
    m_index += forward ? 1 : -1;
    if (m_index < 0)
        m_index = count - 1;
    else if (m_index >= count)
        m_index = 0;
    updateWindow();
}

void WallpaperFullscreenPreview::nextWallpaper()
{
    // isHidden() tells whether the button itself was hidden, by updateWindow() or by the loading
    // screen. The keys come through here too, so they cannot change the wallpaper while one is
    // being applied.
    if (!m_nextButton->isHidden())
        rotate(true);
}

void WallpaperFullscreenPreview::prevWallpaper()
{
    if (!m_prevButton->isHidden())
        rotate(false);
}

// The same three actions as the keys below, chosen by number: 0 closes, 1 goes back, 2 goes on,
// and other numbers are ignored.
void WallpaperFullscreenPreview::didPress(unsigned key)
{
    if (key == 0)
        close();
    else if (key == 1)
        prevWallpaper();
    else if (key == 2)
        nextWallpaper();
}

void WallpaperFullscreenPreview::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_Left)
        prevWallpaper();
    else if (event->key() == Qt::Key_Right)
        nextWallpaper();
    else
        QWidget::keyReleaseEvent(event);
}

// Switches the window between choosing and downloading. m_applying keeps a second apply from
// starting, and the hidden arrow buttons hold m_index still meanwhile.
void WallpaperFullscreenPreview::showLoadingScreen(bool show)
{
    m_applying = show;
    if (show && !m_progressBackgroundView) {
        // The ring is a view of its own, so each step of a download repaints
        // it alone, not the full-screen picture beneath it.
        m_progressBackgroundView = addBacgkrounProgressView(m_previewView);
        m_progressView = addProgressView(m_progressBackgroundView);
    } else if (!show) {
        delete m_progressView;
        delete m_progressBackgroundView;
    }
    m_downloadInfoText->setText(qrlLocalized(QStringLiteral("Downloading wallpaper…")));
    m_downloadInfoText->setVisible(show);
    m_applyButton->setEnabled(!show);
    m_prevButton->setHidden(show);
    m_nextButton->setHidden(show);
    update();
}

void WallpaperFullscreenPreview::applyWallpaper()
{
    if (!m_delegate || m_applying)
        return;
    m_errorLabel->hide();
    // Has to come before the request: without a service the view model answers false at once, and
    // a loading screen put up after that answer would stay.
    showLoadingScreen(true);
    QPointer<WallpaperFullscreenPreview> self(this);
    // The index is copied, so the event logged on success names the wallpaper that was asked for,
    // whatever m_index is by then.
    const int index = m_index;
    m_delegate->applyWallpaper(index, [self, index](bool ok) {
        if (!self)
            return;
        if (ok) {
            if (self->m_delegate)
                UsageEvents::log(QStringLiteral("wallpaper.apply"), self->m_delegate->getAnalityProperties(index));
            // Goes straight to needClose() and not through close(): the download is finished and
            // there is nothing to cancel.
            self->needClose();
        } else {
            self->m_errorLabel->show();
            self->showLoadingScreen(false);
        }
    });
}

void WallpaperFullscreenPreview::updateProgressValueWithProgress(double progress)
{
    // The download's bytes so far, from 0 to 1; the ring repaints only when it
    // draws differently.
    if (m_progressView)
        m_progressView->setProgress(progress);
}

// The user's way out, by button or key, and the view model's when it replaces the preview. It
// cancels a running download first; needClose() alone would leave that going.
void WallpaperFullscreenPreview::close()
{
    if (m_delegate)
        m_delegate->cancelDownloadWallpaper();
    needClose();
}

void WallpaperFullscreenPreview::needClose()
{
    if (m_closed)
        return;
    // Set before anything is closed, so that a call which comes back here meanwhile returns at
    // once and the view model is told just once.
    m_closed = true;
    if (m_targetWindowController)
        m_targetWindowController->close();
    // Copied to a local pointer before the window closes: the close schedules this object for
    // deletion, and what follows should not lean on its members.
    QPointer<WallpaperViewModel> delegate = m_delegate;
    // Named with its class because this class has a close() of its own, which would come back here
    // and stop at m_closed with the window still open.
    QWidget::close();
    if (delegate)
        delegate->fullScreenDidClose();
}

void WallpaperFullscreenPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0.07f, 0.07f, 0.07f, 0.9f));
    if (!m_image.isNull()) {
        // Covers the window with the proportions kept: a 1600 x 1200 picture in a 1920 x 1080
        // window becomes 1920 x 1440 and is drawn from y = (1080 - 1440) / 2 = -180, so 180 pixels
        // are lost at the top and at the bottom.
        const QSize fill = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill), m_image);
    }
}

void WallpaperFullscreenPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This view is in no layout, so it takes the window's size here.
    m_previewView->setGeometry(rect());
}

// ---- tab ----

WallpaperView::WallpaperView(QWidget *parent)
    : StoreView(parent)
{
    setStyleSheet(StoreView::styleSheet());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 8);
    auto *top = new QHBoxLayout();
    m_segment = new QRSegmentControll(this);
    m_segment->configurateWithTitles({qrlLocalized(QStringLiteral("Wallpaper store")), qrlLocalized(QStringLiteral("My wallpapers"))});
    // As wide as its titles need: "Wallpaper store" filled its half edge to edge
    // at 320; each title keeps the margin the pill buttons keep around theirs.
    m_segment->setFixedSize(std::max(320, m_segment->sizeHint().width()), 32);
    connect(m_segment, &QRSegmentControll::activated, this, [this]() { selectSegment(m_segment->selectedSegment()); });
    m_popUp = new QComboBox(this);
    m_popUp->setMinimumWidth(160);
    // Entry 0 is the heading "Category" and chooses nothing. The signal is sent for a choice by
    // the user alone, so setCurrentIndex(0) in resetWallpaper() does not lead back here.
    connect(m_popUp, &QComboBox::activated, this, [this](int i) {
        if (i > 0)
            chooseCategory(m_popUp->itemText(i));
    });
    m_resetButton = pillButton(qrlLocalized(QStringLiteral("Reset")), this);
    connect(m_resetButton, &QPushButton::clicked, this, &WallpaperView::resetWallpaper);
    m_resetButton->hide();
    m_addButton = pillButton(qrlLocalized(QStringLiteral("Add wallpaper")), this, Pill::Accent);
    m_saveButton = pillButton(qrlLocalized(QStringLiteral("Save current wallpaper")), this);
    connect(m_addButton, &QPushButton::clicked, this, [this]() {
        OpenPanel::chooseFiles(this, QStringLiteral("Images (*.jpg *.jpeg *.png)"),
                               [this](const QList<QUrl> &urls) { addWallpapers(urls); });
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this]() {
        m_addMessageView->hide();
        QPointer<WallpaperView> self(this);
        m_viewModel->saveCurrentWallpaper([self](WallpaperDownloadService::SaveResult result) {
            if (self)
                self->added(qrlLocalized(QStringLiteral("The current wallpaper")), result);
        });
    });
    m_addButton->hide();
    m_saveButton->hide();
    top->addWidget(m_segment);
    top->addStretch(1);
    top->addWidget(m_popUp);
    top->addWidget(m_resetButton);
    top->addWidget(m_saveButton);
    top->addWidget(m_addButton);
    column->addLayout(top);
    // The grid places its items on the viewport itself, for the rows in sight;
    // the scroll bar spans the whole list.
    m_scroll = new QAbstractScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QAbstractScrollArea, QAbstractScrollArea > QWidget { background: transparent; }"));
    m_scroll->setVerticalScrollBar(new CustomScroller(Qt::Vertical, m_scroll));
    m_scroll->verticalScrollBar()->setSingleStep(20);
    // The grid is laid out for the width it really has, once the layouts ran.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    // Pictures are asked for the items in sight once the scrolling rests, so a
    // fling through the list does not download every row it passed.
    m_requestTimer = new QTimer(this);
    m_requestTimer->setSingleShot(true);
    connect(m_requestTimer, &QTimer::timeout, this, &WallpaperView::requestPictures);
    // The items move at once, with whatever thumbnails are cached. Each step of the scrolling
    // starts the 120 ms again, so requests go out only after a pause that long.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() {
        layoutItems();
        m_requestTimer->start(120);
    });
    // The labels made here are put in no layout: layoutItems() lays them over the grid's area, and
    // reloadData() decides which one shows.
    auto label = [this](const QString &key) {
        auto *l = new QLabel(qrlLocalized(key), this);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 16px;"));
        l->hide();
        return l;
    };
    m_emptyView = label(QStringLiteral("You have no wallpapers yet"));
    m_noInternetView = label(QStringLiteral("No Internet connection"));
    m_addMessageView = new QLabel(this);
    m_addMessageView->setWordWrap(true);
    m_addMessageView->setStyleSheet(
        QStringLiteral("color: white; background: rgba(200,40,40,0.85); border-radius: 8px; padding: 6px 14px;"));
    m_addMessageView->hide();
    // Place 1 is between the row of controls and the grid. Showing the message therefore makes the
    // grid lower, which eventFilter() notices.
    column->insertWidget(1, m_addMessageView);
}

void WallpaperView::addWallpapers(const QList<QUrl> &files)
{
    if (!m_viewModel)
        return;
    // Cleared once for the whole choice and not for each file, so that the messages of several
    // failed files can gather.
    m_addMessageView->hide();
    QPointer<WallpaperView> self(this);
    for (const QUrl &url : files) {
        const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
        m_viewModel->uploadWallpaper(url, [self, name](WallpaperDownloadService::SaveResult result) {
            if (self)
                self->added(name, result);
        });
    }
}

void WallpaperView::added(const QString &file, WallpaperDownloadService::SaveResult result)
{
    using Result = WallpaperDownloadService::SaveResult;
    if (result == Result::Saved) {
        // The user's own list is reloaded only while it is the one shown; selectSegment() reloads
        // it anyway on the way there.
        if (m_viewModel && !m_viewModel->isDefaultWallpaper())
            reloadData();
        return;
    }
    const QString why = qrlLocalized(result == Result::NotAPicture ? QStringLiteral("wallpaper_not_a_picture")
                                                                    : QStringLiteral("wallpaper_not_written"));
    const QString line = why.arg(file);
    // Several files of one choice may fail: each keeps its line.
    const QString shown = m_addMessageView->isHidden() ? QString() : m_addMessageView->text();
    // hide() leaves the old text in the label, so a hidden message counts as empty and a visible
    // one is added to. If a.png and b.png both fail, the second call finds the first line and puts
    // its own below it.
    m_addMessageView->setText(shown.isEmpty() ? line : shown + QLatin1Char('\n') + line);
    m_addMessageView->show();
}

WallpaperView::~WallpaperView() = default;

void WallpaperView::setViewModel(std::unique_ptr<WallpaperViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    if (!m_viewModel)
        return;
    m_viewModel->setIsDefaultWallpaper(true);
    m_popUp->clear();
    m_popUp->addItem(qrlLocalized(QStringLiteral("Category")));
    m_popUp->addItems(m_viewModel->getWallpaperAllCategory());
    // A catalogue that arrives while the tab is open shows at once.
    if (auto *service = m_viewModel->service())
        connect(service, &WallpaperDownloadService::catalogueDidUpdate, this, [this]() {
            // One entry means that only the heading is there. With categories already listed,
            // adding them at each update would show them twice.
            if (m_popUp->count() <= 1)
                m_popUp->addItems(m_viewModel->getWallpaperAllCategory());
            reloadData();
        });
    reloadData();
}

void WallpaperView::selectSegment(int segment)
{
    // Choosing the segment already shown changes nothing, so the category and the place in the
    // list are kept.
    if (!m_viewModel || (segment == 0) == m_viewModel->isDefaultWallpaper())
        return;
    m_viewModel->setIsDefaultWallpaper(segment == 0);
    const bool store = segment == 0;
    m_addMessageView->hide();
    m_addButton->setVisible(!store);
    m_saveButton->setVisible(!store);
    if (store)
        resetWallpaper();
    else
        m_resetButton->hide();
    reloadData();
}

void WallpaperView::chooseCategory(const QString &title)
{
    // Rewound before the list is narrowed: a change of the value runs layoutItems() at once with
    // the old m_count, and the indexes it binds then must still exist.
    m_scroll->verticalScrollBar()->setValue(0);
    m_viewModel->sortWallpapersByCategory(title);
    m_resetButton->show();
    UsageEvents::log(QStringLiteral("wallpaper.category"), {{QStringLiteral("category"), title}});
    reloadData();
}

void WallpaperView::resetWallpaper()
{
    m_scroll->verticalScrollBar()->setValue(0);
    m_viewModel->sortWallpapersByCategory(QString());
    m_resetButton->hide();
    m_popUp->setCurrentIndex(0);
    UsageEvents::log(QStringLiteral("wallpaper.reset"));
    reloadData();
}

void WallpaperView::resetContent()
{
    m_segment->setSelectedSegment(0);
    // Returns early when the store is already shown, so the reset below is what clears a category
    // and the scroll position in that case.
    selectSegment(0);
    if (m_viewModel)
        resetWallpaper();
}

QList<WallpaperCollectionViewItem *> WallpaperView::items() const
{
    QList<WallpaperCollectionViewItem *> items = m_shown.values();
    // Sorted by index, so the caller gets the items in the order of the list and need not rely on
    // the order within m_shown.
    std::sort(items.begin(), items.end(), [](auto *a, auto *b) { return a->itemIndex < b->itemIndex; });
    return items;
}

// Rebuilds the grid after any change of the list. The widgets are kept as spares and bound anew by
// layoutItems(); the thumbnails stay cached, since their keys hold the path and not the index.
void WallpaperView::reloadData()
{
    m_count = m_viewModel ? m_viewModel->wallpaperCount() : 0;
    const bool store = !m_viewModel || m_viewModel->isDefaultWallpaper();
    // Every index may name another wallpaper now: the items are bound again.
    for (WallpaperCollectionViewItem *item : std::as_const(m_shown)) {
        item->hide();
        m_spare << item;
    }
    m_shown.clear();
    m_asked.clear();
    // Marks the requests still under way as old: their pictures may enter the cache but are not
    // put on an item, because the index they carry may mean another wallpaper now.
    ++m_reload;
    if (m_count == 0 && store) {
        // Without a catalogue address nothing was asked: the connection is not the reason.
        const bool hasCatalogue = m_viewModel && m_viewModel->service() && m_viewModel->service()->assetBase().isValid();
        static_cast<QLabel *>(m_noInternetView)
            ->setText(qrlLocalized(hasCatalogue ? QStringLiteral("No Internet connection")
                                                : QStringLiteral("There is no wallpaper catalogue")));
    }
    m_noInternetView->setVisible(m_count == 0 && store);
    m_emptyView->setVisible(m_count == 0 && !store);
    // An empty store has no categories to offer; "My wallpapers" has no menu.
    m_popUp->setVisible(store && m_count > 0);
    layoutItems();
    // Asks for the pictures as soon as control is back in the event loop, without the pause that
    // scrolling needs.
    m_requestTimer->start(0);
}

// Sizes the grid for the viewport, sets the scroll range and gives each visible index an item. It
// runs at every scroll step, so its work depends on the rows in sight and not on the length of the
// list.
void WallpaperView::layoutItems()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int available = std::max(200, m_scroll->viewport()->width());
    const int viewHeight = m_scroll->viewport()->height();
    // An item is at least 393 / 2 = 196 wide with 24 between two, so n columns need n * 220 - 24.
    // A viewport 1000 wide gives 1024 / 220 = 4 columns, and the least width of 200 still gives
    // one.
    const int columns = std::max(1, (available + 24) / (393 / 2 + 24));
    // The columns share the width left after the gaps: (1000 - 3 * 24) / 4 = 232, which makes h
    // 232 * 248 / 393 = 146 and the row height 170.
    const int w = (available - (columns - 1) * 24) / columns;
    const int h = w * 248 / 393;
    const int rowHeight = h + 24;
    // Rounded up, so a last row that is partly filled counts: 10 items in 4 columns make 3 rows.
    const int rows = int((qint64(m_count) + columns - 1) / columns);
    // Thumbnails are decoded at the size of the items, which the window's
    // width sets; larger items need them made again.
    const qreal ratio = devicePixelRatioF();
    // In device pixels and rounded up, so a fractional ratio leaves no thumbnail a pixel short:
    // 232 x 146 at 1.25 becomes 290 x 183.
    const QSize box(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)));
    if (box.width() > m_thumbnailBox.width() || box.height() > m_thumbnailBox.height()) {
        // The box only grows here, so a window made narrower goes on using the larger thumbnails.
        // Emptying the cache with it keeps a rule that bindItem() relies on: whatever is cached
        // was made for the current box.
        m_thumbnailBox = m_thumbnailBox.expandedTo(box);
        m_thumbnails.clear();
        m_asked.clear();
        if (m_requestTimer)
            m_requestTimer->start(120);
    }
    // About three screens of thumbnails for scrolling back (cost in KiB).
    const qint64 perScreen = qint64(columns) * (viewHeight / rowHeight + 2);
    const qint64 thumbnailKiB = qint64(m_thumbnailBox.width()) * m_thumbnailBox.height() * 4 / 1024;
    // With a box of 232 x 146 a thumbnail takes 132 KiB. A viewport 500 high counts as 4 * (500 /
    // 170 + 2) = 16 items, so the limit is 3 * 16 * 132 = 6336 KiB; it is held between 1 and 64
    // MiB.
    m_thumbnails.setMaxCost(int(std::clamp<qint64>(3 * perScreen * thumbnailKiB, 1024, 64 * 1024)));
    const qint64 contentHeight = 8 + qint64(rows) * rowHeight;
    {
        const QSignalBlocker quiet(bar); // the range change is no scroll of its own
        bar->setRange(0, int(std::clamp<qint64>(contentHeight - viewHeight, 0, INT_MAX)));
        bar->setPageStep(std::max(1, viewHeight));
    }
    // Read after setRange(), which pulls the value back when the list has become shorter.
    const qint64 top = bar->value();
    // The rows that meet the viewport, and nothing else: row r covers
    // [8 + r * rowHeight, 8 + r * rowHeight + h).
    const qint64 below = top - 8 - h; // rows up to this offset end above the viewport
    // With h 146, row height 170 and top 200, below is 46 and the first row 46 / 170 + 1 = 1; row
    // 0 ended at 154. A negative value needs its own case, because the division rounds towards
    // zero and would skip row 0.
    const qint64 firstRow = below < 0 ? 0 : below / rowHeight + 1;
    const qint64 reach = top + viewHeight - 8; // rows from this offset on start below it
    // For the same numbers and a viewport 500 high, reach is 692 and the last row 691 / 170 = 4,
    // which starts at 688, just above the lower edge at 700. A viewport without height gives -1,
    // and then no item is shown.
    const qint64 lastRow = reach <= 0 ? -1 : std::min<qint64>(rows - 1, (reach - 1) / rowHeight);
    const int first = int(std::min<qint64>(firstRow * columns, m_count));
    // In a long list of 4 columns, rows 1 to 4 are the items 4 to 19. The end of the list cuts off
    // a row that is not full, and without a visible row last lies before first, so the loops below
    // retire every item and add none.
    const int last = lastRow < firstRow ? first - 1 : int(std::min<qint64>(m_count - 1, (lastRow + 1) * columns - 1));

    // Items out of sight are retired before new ones are needed, so that the second loop can take
    // them from the spares.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            m_spare << it.value();
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        WallpaperCollectionViewItem *item = m_shown.value(i);
        if (!item) {
            // A new item belongs to the viewport as its child, and a spare keeps that parent.
            item = m_spare.isEmpty() ? new WallpaperCollectionViewItem(m_scroll->viewport()) : m_spare.takeLast();
            bindItem(item, i);
            m_shown.insert(i, item);
        }
        // Relative to the viewport, so it is negative for a row cut off at the top: item 5 of 4
        // columns with top 200 gets 8 + 170 - 200 = -22.
        const qint64 y = 8 + qint64(i / columns) * rowHeight - top;
        item->setGeometry((i % columns) * (w + 24), int(y), w, h);
        item->show();
    }
    // A smaller window needs fewer items: the spares stay about one row.
    while (m_spare.size() > columns)
        delete m_spare.takeLast();
    m_emptyView->setGeometry(m_scroll->geometry());
    m_noInternetView->setGeometry(m_scroll->geometry());
}

// Names a thumbnail by its list and path, so it is found again after a reload or under another
// category, where the index differs. The prefix keeps equal paths of the two lists apart.
QString WallpaperView::thumbnailKey(int index) const
{
    const bool store = !m_viewModel || m_viewModel->isDefaultWallpaper();
    return (store ? QStringLiteral("store:") : QStringLiteral("own:")) + m_viewModel->getWallpaperPath(index);
}

void WallpaperView::bindItem(WallpaperCollectionViewItem *item, int index)
{
    const bool store = !m_viewModel || m_viewModel->isDefaultWallpaper();
    const QImage *recent = m_thumbnails.object(thumbnailKey(index));
    item->itemIndex = index;
    // Whatever the cache holds fits the current box, so that box is noted with it. An empty size
    // marks an item whose picture must still be asked for.
    item->thumbnailBox = recent ? m_thumbnailBox : QSize();
    item->configurateItem(recent ? *recent : QImage(), this, !store, m_viewModel->getIsNewForWallpaperWithIndex(index));
}

// Asks for a picture for each visible item that lacks one of the current size. An index in m_asked
// is passed over, so scrolling back and forth does not repeat a request under way.
void WallpaperView::requestPictures()
{
    if (!m_viewModel)
        return;
    const quint64 reload = m_reload;
    QPointer<WallpaperView> self(this);
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        const int index = it.key();
        // A thumbnail made for smaller items shows until the larger one comes.
        if ((!it.value()->isLoading() && it.value()->thumbnailBox == m_thumbnailBox) || m_asked.contains(index))
            continue;
        // Entered before the request, so that an answer given at once would find the index and
        // take it out again.
        m_asked.insert(index);
        const QString key = thumbnailKey(index);
        const QSize box = m_thumbnailBox;
        m_viewModel->getWallpaperPrewiewForIndex(
            index,
            [self, reload, key, box](const QImage &image, int at) {
                if (!self)
                    return;
                QImage thumbnail = image;
                thumbnail.setDevicePixelRatio(1);
                if (box != self->m_thumbnailBox)
                    return; // made for smaller items: asked again at the new size
                // The cache owns the copy and counts it in KiB, at least 1. It may drop the copy
                // at any insertion, even this one, so the item below gets the local picture and
                // not the cached one.
                self->m_thumbnails.insert(key, new QImage(thumbnail), std::max<qsizetype>(1, thumbnail.sizeInBytes() / 1024));
                if (self->m_reload != reload)
                    return;
                // Asked again should this row come back after the thumbnail left the cache.
                self->m_asked.remove(at);
                // The row may have scrolled away since the request; its thumbnail then just waits
                // in the cache for bindItem().
                if (WallpaperCollectionViewItem *item = self->m_shown.value(at)) {
                    item->thumbnailBox = box;
                    item->setImage(thumbnail);
                }
            },
            box);
    }
}

void WallpaperView::resizeEvent(QResizeEvent *event)
{
    StoreView::resizeEvent(event);
    layoutItems();
}

// Catches what resizeEvent() misses: the viewport also changes when the layout moves things, as
// when the message above the grid appears. The event itself goes on to the base class.
bool WallpaperView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_scroll && watched == m_scroll->viewport())
        layoutItems();
    return StoreView::eventFilter(watched, event);
}

void WallpaperView::selectWallpaper(WallpaperCollectionViewItem *item)
{
    // A window has no handle until its native window exists; the null screen then makes the view
    // model use the primary one.
    QScreen *screen = window()->windowHandle() ? window()->windowHandle()->screen() : nullptr;
    m_viewModel->openWallpaperPreviewWithIndex(item->itemIndex, screen);
}

void WallpaperView::deleteWallpaper(WallpaperCollectionViewItem *item)
{
    m_viewModel->deleteWallpaperPreviewWithIndex(item->itemIndex);
    // The indexes after the deleted entry now name other wallpapers, so all the items are bound
    // again at once.
    reloadData();
}
