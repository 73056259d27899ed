/*
 * Shows a small dark panel in which the user picks how often a network-speed widget updates. A
 * click on a row goes through the row's clicked signal to selectRow, which sets the interval in
 * the view model and then redraws the rows from what the view model reports. The marks therefore
 * follow the view model, and the rows keep no choice of their own. Done hides the panel without
 * destroying it, and showWindow reloads the rows and places the panel again before it reappears.
 */
#include "widgets/networkspeed/EditNetworkSpeedWindowController.h"

#include "platform/ScreenGeometry.h"
#include "uikit/Localization.h"
#include "uikit/WindowShape.h"
#include "widgets/common/NetworkEditWindowPlacement.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The check mark of the selected row.
class CheckMark : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x30, 0x8C, 0xFF), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        // The points are fractions of the widget's size, so the mark scales with it. At 20 by 20
        // it runs from (3.6, 10.4) down to (8.4, 15.2) and up to (16.8, 5.2).
        path.moveTo(width() * 0.18, height() * 0.52);
        path.lineTo(width() * 0.42, height() * 0.76);
        path.lineTo(width() * 0.84, height() * 0.26);
        p.drawPath(path);
    }
};

// The window's panel: rounded and dark, over a clear window background.
class IntervalPanel : public MovableWindow
{
public:
    IntervalPanel()
        : MovableWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        // The corners outside the rounded panel must stay clear. The radius of 12 here and the one
        // in paintEvent have to match, or shape and drawing come apart.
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
        // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
        // window: at a width of 264 it runs from 0.5 to 263.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};
} // namespace

// --- row

EditSpeedCell::EditSpeedCell(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(int(EditNetworkSpeedWindowController::kRowHeight));
    // The children have fixed places inside the 38-point row: the title covers x 16 to 196 and the
    // mark 206 to 226, with 9 points above and below the mark. A new row height needs new numbers
    // here.
    titleLabel = new ValueLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display"), 14));
    titleLabel->setTextColor(Qt::white);
    titleLabel->setTabularFigures(false);
    titleLabel->setGeometry(16, 0, 180, 38);
    selectIcon = new CheckMark(this);
    selectIcon->setObjectName(QStringLiteral("selectIcon"));
    selectIcon->setGeometry(206, 9, 20, 20);
    selectIcon->hide();
}

void EditSpeedCell::configure(const QString &title, bool isSelected)
{
    titleLabel->setText(title);
    selectIcon->setVisible(isSelected);
}

void EditSpeedCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row does not count, so a press can be called off by dragging away.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void EditSpeedCell::paintEvent(QPaintEvent *)
{
    // The highlight is drawn just under the pointer. It relies on the WA_Hover attribute that the
    // window sets on each row, which has Qt repaint the row when the pointer enters or leaves.
    if (!underMouse())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(QRectF(rect()).adjusted(6, 2, -6, -2), 6, 6);
}

// --- window

EditNetworkSpeedWindowController::EditNetworkSpeedWindowController(NetworkSpeedViewModel *viewModel)
    : m_viewModel(viewModel)
{
    m_window = std::make_unique<IntervalPanel>();
    m_window->setObjectName(QStringLiteral("EditNetworkSpeedWindowController"));
    // The fixed parts take 302 of the 356 points: margins 32, title 40, gap 8, five rows of 38 and
    // the button 32. The stretch above the button takes the remaining 54.
    m_window->resize(264, 356);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(0);
    auto *title = new ValueLabel(m_window.get());
    title->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Bold"), 16));
    title->setTextColor(Qt::white);
    title->setTabularFigures(false);
    title->setText(Localization::localized(QStringLiteral("Update Frequency")));
    title->setFixedHeight(40);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addWidget(title);
    layout->addSpacing(8);
    for (int row = 0; row < kRowCount; ++row) {
        auto *cell = new EditSpeedCell(m_window.get());
        cell->setObjectName(QStringLiteral("cell%1").arg(row));
        cell->setAttribute(Qt::WA_Hover);
        // The row number is captured by value, so each cell reports its own index, which is also
        // its place in m_cells and kIntervals.
        connect(cell, &EditSpeedCell::clicked, this, [this, row] { selectRow(row); });
        layout->addWidget(cell);
        // The list holds plain pointers; the cells are children of the window and are deleted with
        // it.
        m_cells << cell;
    }
    layout->addStretch(1);
    auto *done = new QPushButton(Localization::localized(QStringLiteral("Done")), m_window.get());
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFixedHeight(32);
    connect(done, &QPushButton::clicked, this, &EditNetworkSpeedWindowController::doneAction);
    layout->addWidget(done);
    // The cells have no titles until this first reload.
    reloadData();
}

EditNetworkSpeedWindowController::~EditNetworkSpeedWindowController() = default;

std::unique_ptr<EditNetworkSpeedWindowController>
EditNetworkSpeedWindowController::showWithViewModel(NetworkSpeedViewModel *viewModel, QWidget *widgetWindow)
{
    // The caller owns the controller, and through it the window: dropping the result takes the
    // window off the screen.
    auto controller = std::make_unique<EditNetworkSpeedWindowController>(viewModel);
    if (!controller->window())
        return nullptr;
    controller->showWindow(widgetWindow);
    return controller;
}

QString EditNetworkSpeedWindowController::rowTitle(int row)
{
    // The key carries the row number, not the seconds: row 3 uses "sec.3" and stands for
    // kIntervals[3], which is 5.
    return Localization::localized(QStringLiteral("sec.") + QString::number(row));
}

EditSpeedCell *EditNetworkSpeedWindowController::cell(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells[row] : nullptr;
}

void EditNetworkSpeedWindowController::reloadData()
{
    // Without a view model the interval is -1, which equals no entry, so no row is marked. The
    // exact comparison works for values that selectRow took from the same table; an interval of 4
    // would mark nothing.
    const double interval = m_viewModel ? m_viewModel->interval() : -1;
    for (int row = 0; row < m_cells.size(); ++row)
        m_cells[row]->configure(rowTitle(row), row < kRowCount && interval == kIntervals[row]);
}

void EditNetworkSpeedWindowController::selectRow(int row)
{
    if (row < 0)
        return;
    if (row < kRowCount && m_viewModel)
        m_viewModel->setInterval(kIntervals[row]);
    // Reloading after the change moves the mark from the old row to the new one.
    reloadData();
}

void EditNetworkSpeedWindowController::doneAction()
{
    close();
}

void EditNetworkSpeedWindowController::close()
{
    if (m_window)
        m_window->hide();
}

QRectF EditNetworkSpeedWindowController::placement(const QRectF &widget, const QSizeF &own, const QRectF &visible,
                                                   const QRectF &full)
{
    return networkEditWindowPlacement(widget, own, visible, full);
}

void EditNetworkSpeedWindowController::showWindow(QWidget *sender)
{
    if (!m_window)
        return;
    // The interval may have changed while the window was hidden, so the marks are read anew on
    // each showing.
    reloadData();
    // If the sender is missing or is not a top-level window, there is no screen to place against
    // and the window keeps its last position.
    QScreen *screen = sender && sender->isWindow() ? sender->screen() : nullptr;
    if (sender && sender->isWindow() && screen) {
        // y-up throughout: a QRectF's top() is its lowest y there.
        const QRectF widget = ScreenGeometry::fromQt(QRectF(sender->frameGeometry()));
        const QRectF visible = ScreenGeometry::fromQt(QRectF(screen->availableGeometry()));
        const QRectF full = ScreenGeometry::fromQt(QRectF(screen->geometry()));
        const QRectF frame = placement(widget, QSizeF(m_window->size()), visible, full);
        // The frame is turned back to Qt's y-down coordinates and rounded to whole pixels. This
        // comes before show, so the window does not appear at its old place first.
        m_window->setGeometry(ScreenGeometry::toQt(frame).toRect());
    }
    m_window->show();
    m_window->raise();
}
