/*
 * Builds a small frameless settings window with two lists of choices and a row of two buttons, and
 * passes each choice on to a view model. A click carries the button's tag to an action, which
 * turns the tag into a value, hands it to the view model and then sets the check marks from what
 * the view model reports, so the marks follow the model and not the click. Tags, periods and reset
 * intervals sit in parallel tables joined by index. The controller owns the window, while the view
 * model is only watched and may go away first, so it is tested before each use.
 */
#include "widgets/networkdata/EditNetworkDataWindowController.h"

#include "platform/ScreenGeometry.h"
#include "uikit/Localization.h"
#include "uikit/MovableWindows.h"
#include "uikit/WindowShape.h"
#include "widgets/common/NetworkEditWindowPlacement.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/networkdata/NetworkDataViewModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// With the translucent background Qt paints nothing behind the widget, so paintEvent supplies the
// whole visible panel. The radius 12 given to followRounded has to match the one drawn there, or
// shape and outline part at the corners.
class SettingsPanel : public MovableWindow
{
public:
    SettingsPanel() : MovableWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        WindowShape::followRounded(this, 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(QColor(0x24, 0x24, 0x28, 245));
        // The half-pixel inset puts the 1-pixel outline on pixel centres: at a width of 280 it
        // runs from 0.5 to 279.5, so the stroke fills whole pixels and is not cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QLabel *heading(const QString &key, QWidget *parent)
{
    auto *l = new QLabel(Localization::localized(key), parent);
    l->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Bold"), 13));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}
} // namespace

// The tag also goes into the object name, so tag 103 is found as "choice103". WA_Hover asks Qt for
// a repaint when the mouse enters or leaves, which paintEvent needs to draw and clear its
// highlight.
NetworkDataChoiceButton::NetworkDataChoiceButton(int tag, const QString &title, QWidget *parent)
    : QPushButton(title, parent), m_tag(tag)
{
    setObjectName(QStringLiteral("choice%1").arg(tag));
    setFixedHeight(30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// The controller sets the image on a whole list after a click; the early return limits the repaint
// to the buttons whose mark really changed.
void NetworkDataChoiceButton::setImageName(const QString &name)
{
    if (name == m_image)
        return;
    m_image = name;
    update();
}

// Replaces the button's styled painting completely, so no pressed, disabled or focus look appears
// unless it is added here. An image name other than "done_network_data" draws no mark.
void NetworkDataChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
    }
    p.setPen(Qt::white);
    p.setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display"), 13));
    // The right margin of 32 keeps the title clear of the mark, whose box starts 28 from the right
    // edge.
    p.drawText(QRectF(rect()).adjusted(12, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_image == QLatin1String("done_network_data")) {
        p.setPen(QPen(QColor(0x30, 0x8C, 0xFF), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF m(width() - 28, (height() - 16) / 2.0, 16, 16);
        QPainterPath path;
        path.moveTo(m.left() + m.width() * 0.15, m.top() + m.height() * 0.52);
        path.lineTo(m.left() + m.width() * 0.42, m.top() + m.height() * 0.78);
        path.lineTo(m.left() + m.width() * 0.88, m.top() + m.height() * 0.24);
        p.drawPath(path);
    }
}

// Everything is created under m_window, so deleting the window frees it all. The marks are set
// last because button() finds the choices by searching the window's children.
EditNetworkDataWindowController::EditNetworkDataWindowController(NetworkDataViewModel *viewModel)
    : m_viewModel(viewModel)
{
    m_window = std::make_unique<SettingsPanel>();
    m_window->setObjectName(QStringLiteral("EditNetworkDataWindowController"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(heading(QStringLiteral("Period on the chart"), m_window.get()));
    m_chartView = new QWidget(m_window.get());
    m_chartView->setObjectName(QStringLiteral("chartView"));
    auto *chart = new QVBoxLayout(m_chartView);
    chart->setContentsMargins(0, 0, 0, 0);
    chart->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        // The index ties the tables together: i = 2 gives tag 102, the title key "period.2" and,
        // through kPeriods, 3600 seconds. A reordered table needs its titles reordered too.
        auto *b = new NetworkDataChoiceButton(kPeriodTags[i],
                                              Localization::localized(QStringLiteral("period.%1").arg(i)), m_chartView);
        const int tag = kPeriodTags[i];
        connect(b, &QPushButton::clicked, this, [this, tag] { periodChartAction(tag); });
        chart->addWidget(b);
    }
    layout->addWidget(m_chartView);
    layout->addSpacing(8);
    layout->addWidget(heading(QStringLiteral("Total download counter reset"), m_window.get()));
    m_totalView = new QWidget(m_window.get());
    m_totalView->setObjectName(QStringLiteral("totalView"));
    auto *total = new QVBoxLayout(m_totalView);
    total->setContentsMargins(0, 0, 0, 0);
    total->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        auto *b = new NetworkDataChoiceButton(kResetTags[i], Localization::localized(QStringLiteral("reset.%1").arg(i)),
                                              m_totalView);
        const int tag = kResetTags[i];
        connect(b, &QPushButton::clicked, this, [this, tag] { totalDownloadResetAction(tag); });
        total->addWidget(b);
    }
    layout->addWidget(m_totalView);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    auto *reset = new QPushButton(Localization::localized(QStringLiteral("Reset total")), m_window.get());
    reset->setObjectName(QStringLiteral("resetButton"));
    connect(reset, &QPushButton::clicked, this, &EditNetworkDataWindowController::resetAction);
    auto *done = new QPushButton(Localization::localized(QStringLiteral("Done")), m_window.get());
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, &EditNetworkDataWindowController::doneAction);
    buttons->addWidget(reset);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    // The width is fixed and the height comes from the finished layout, so this follows the last
    // row. showWindow uses this size to place the window.
    m_window->resize(280, m_window->sizeHint().height());
    updateResetIntervalMarks();
    updateChartPeriodMarks();
}

EditNetworkDataWindowController::~EditNetworkDataWindowController() = default;

// The caller must keep the returned pointer: the controller owns the window, and dropping it
// destroys the window at once. widgetWindow only serves to place the window.
std::unique_ptr<EditNetworkDataWindowController>
EditNetworkDataWindowController::showWithViewModel(NetworkDataViewModel *viewModel, QWidget *widgetWindow)
{
    auto controller = std::make_unique<EditNetworkDataWindowController>(viewModel);
    if (!controller->window())
        return nullptr;
    controller->showWindow(widgetWindow);
    return controller;
}

// The search is recursive, which it must be, as the choices lie inside m_chartView and
// m_totalView. One lookup serves both lists because their tags do not overlap; an unknown tag
// gives nullptr.
NetworkDataChoiceButton *EditNetworkDataWindowController::button(int tag) const
{
    for (auto *b : m_window->findChildren<NetworkDataChoiceButton *>())
        if (b->tag() == tag)
            return b;
    return nullptr;
}

// Tag 102 gives kPeriods[2] = 3600. Tag 106 lies outside the tested range but still gets its own
// table value, since the fallback is 1 as well.
double EditNetworkDataWindowController::periodForTag(int tag)
{
    return tag >= 100 && tag <= 105 ? kPeriods[tag - 100] : 1;
}

// Tag 203 gives kResets[3] = 14400. Tag 200 takes the fallback 0, which equals its table entry.
double EditNetworkDataWindowController::resetForTag(int tag)
{
    return tag >= 201 && tag <= 204 ? kResets[tag - 200] : 0;
}

// The comparison is exact, so a period that is not in kPeriods leaves the whole list unmarked.
// Without a view model -1 matches no entry and clears the marks.
void EditNetworkDataWindowController::updateChartPeriodMarks()
{
    const double period = m_viewModel ? m_viewModel->chartPeriod() : -1;
    for (int i = 0; i < 7; ++i)
        if (auto *b = button(kPeriodTags[i]))
            b->setImageName(kPeriods[i] == period ? QStringLiteral("done_network_data") : QString());
}

// Here 0 is a real choice, so a missing view model has to be told apart by -1; with 0 the first
// entry would be marked.
void EditNetworkDataWindowController::updateResetIntervalMarks()
{
    const double reset = m_viewModel ? m_viewModel->resetInterval() : -1;
    for (int i = 0; i < 5; ++i)
        if (auto *b = button(kResetTags[i]))
            b->setImageName(kResets[i] == reset ? QStringLiteral("done_network_data") : QString());
}

void EditNetworkDataWindowController::periodChartAction(int tag)
{
    if (m_viewModel)
        m_viewModel->setChartPeriod(periodForTag(tag));
    updateChartPeriodMarks();
}

void EditNetworkDataWindowController::totalDownloadResetAction(int tag)
{
    if (m_viewModel)
        m_viewModel->setResetInterval(resetForTag(tag));
    updateResetIntervalMarks();
}

// Acts at once and leaves the window open. The marks need no refresh, because they show the
// interval and not the total.
void EditNetworkDataWindowController::resetAction()
{
    if (m_viewModel)
        m_viewModel->resetTotalDownload();
}

void EditNetworkDataWindowController::doneAction()
{
    close();
}

void EditNetworkDataWindowController::close()
{
    if (m_window)
        m_window->hide();
}

// Only a top-level sender gives a position; with a null sender or a child widget the window is
// shown wherever it was.
void EditNetworkDataWindowController::showWindow(QWidget *sender)
{
    if (!m_window)
        return;
    QScreen *screen = sender && sender->isWindow() ? sender->screen() : nullptr;
    if (sender && sender->isWindow() && screen) {
        // The three rectangles are converted together because the placement compares them with
        // each other; its result has to go back through toQt before Qt may use it.
        const QRectF widget = ScreenGeometry::fromQt(QRectF(sender->frameGeometry()));
        const QRectF visible = ScreenGeometry::fromQt(QRectF(screen->availableGeometry()));
        const QRectF full = ScreenGeometry::fromQt(QRectF(screen->geometry()));
        // The same placement as the other widgets' settings windows.
        const QRectF frame = networkEditWindowPlacement(widget, QSizeF(m_window->size()), visible, full);
        m_window->setGeometry(ScreenGeometry::toQt(frame).toRect());
    }
    m_window->show();
    // show() does nothing for a window that is already visible, so raise() is what brings it to
    // the front then.
    m_window->raise();
}
