/*
 * Runs an editor window that shows a column of element panels on the left and a live preview
 * widget on the right. Panels report edits and hover to the controller, which hands edits to the
 * presenter and dims preview elements for hover. The presenter should be set before windowDidLoad,
 * which builds the panels and the preview from it. A close by the user may first ask about unsaved
 * changes, while closeNow asks nothing; both lead to windowWillClose, which drops the presenter
 * and schedules the controller's deletion. The controller owns the window and deletes it in its
 * destructor.
 */
#include "customization/CustomizationWindowController.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"
#include "customization/CustomizationEvents.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/system/FreedHeap.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/ColorHex.h"
#include "uikit/DarkControls.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/Switches.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kMargin = 16;
constexpr int kTopBar = 56;
constexpr int kBottomBar = 64;
// Least width of the area right of the column. The constructor and showPreview both build the
// window width from it.
constexpr int kMinPreviewArea = 380;

// The rounded area behind the preview.
class PreviewBackground : public QWidget
{
public:
    using QWidget::QWidget;
    // Assigning the colour repaints nothing; reloadElements calls update() after setting it.
    QColor color = Qt::transparent;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

QPushButton *makeButton(const QString &title, bool prominent, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(QRLFont::systemFont(14, QFont::Medium));
    button->setStyleSheet(prominent
                              ? QStringLiteral("QPushButton { color: white; background-color: #0083FA; border: none; "
                                               "border-radius: 8px; padding: 0 16px; }"
                                               "QPushButton:pressed { background-color: #0069C8; }")
                              : QStringLiteral("QPushButton { color: white; background-color: #343434; border: none; "
                                               "border-radius: 8px; padding: 0 16px; }"
                                               "QPushButton:pressed { background-color: #454545; }"));
    return button;
}

const QString kCloseEvent = QStringLiteral("Customizaton_window_close");

} // namespace

// ---------------------------------------------------------------- window

CustomizationWindow::CustomizationWindow(CustomizationWindowController *controller)
    : MovableWindow(nullptr, Qt::Window)
    , m_controller(controller)
{
    setWindowTitle(qrlLocalized(QStringLiteral("Customize widget")));
    // Content views ask for this to know they are the window's preview.
    setProperty("qrlCustomizationWindow", true);
    // Closing just hides the window. The controller's destructor deletes it, so Qt must not do so
    // on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CustomizationWindow::closeNow()
{
    // Set before the controller is told, so a second close that comes while windowClosed is being
    // handled returns here and windowWillClose runs once.
    if (m_closing)
        return;
    m_closing = true;
    // Also when called from inside a close event (a question answered at
    // once), where QWidget::close() would do nothing.
    if (m_controller)
        m_controller->windowWillClose();
    CustomizationEvents::log(kCloseEvent);
    hide();
}

void CustomizationWindow::closeEvent(QCloseEvent *event)
{
    CustomizationWindowController *controller = m_controller;
    // closeNow has already done the shutdown work, so a close event that arrives later is simply
    // accepted.
    if (m_closing) {
        event->accept();
        return;
    }
    // With no presenter there are no edits to ask about, so the window shuts down at once.
    if (!controller || !controller->presenter()) {
        m_closing = true;
        if (controller)
            controller->windowWillClose();
        CustomizationEvents::log(kCloseEvent);
        event->accept();
        return;
    }
    CustomizationPresenter *presenter = controller->presenter();
    if (!presenter->wasChanges()) {
        m_closing = true;
        controller->windowWillClose();
        CustomizationEvents::log(kCloseEvent);
        event->accept();
        return;
    }
    // The answer may come long after this event has returned, so the close is refused now and
    // carried out by discardAndClose if the user agrees. The window may be gone by then, hence the
    // guarded pointer.
    event->ignore();
    QPointer<CustomizationWindow> self(this);
    controller->alertRunner()([self](bool close) {
        if (!self)
            return;
        // Read and cleared for either answer. After a cancelled quit, a later plain close of the
        // window must not end the app.
        const bool quit = std::exchange(self->m_quitAsked, false);
        if (!close)
            return;
        self->discardAndClose();
        // Refusing the close event also stopped the quit, so it is asked for again, queued to run
        // after the current call has returned.
        if (quit)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

// Throws the edits away. The original look is restored first, then the presenter is dropped, and
// only then does the window close: windowWillClose would otherwise find the presenter and flush
// its pending store. The notification goes out after the restore, so listeners meet the original
// look.
void CustomizationWindow::discardAndClose()
{
    CustomizationWindowController *c = m_controller;
    if (c && c->presenter())
        c->presenter()->restoreOriginalAppereance();
    if (c)
        c->clearPresenter();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kNeedUpdateWidgetsNotification));
    closeNow();
}

void CustomizationWindow::showEvent(QShowEvent *event)
{
    MovableWindow::showEvent(event);
    // Watches for the app's Quit only while the window is up (a filter on the
    // application sees every event of the app).
    qApp->installEventFilter(this);
}

void CustomizationWindow::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    MovableWindow::hideEvent(event);
}

bool CustomizationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Quit asks every window to close before the app ends; this one may then
    // ask about unsaved edits and cancel the quit meanwhile.
    if (event->type() == QEvent::Quit && watched == qApp)
        m_quitAsked = true;
    return MovableWindow::eventFilter(watched, event);
}

void CustomizationWindow::mousePressEvent(QMouseEvent *event)
{
    // Reached by presses that no child widget has accepted, such as one on the bare window ground.
    // The base class still gets the event afterwards.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(CustomizationNames::didDeselectEditorTextField));
    MovableWindow::mousePressEvent(event);
}

void CustomizationWindow::resizeEvent(QResizeEvent *event)
{
    MovableWindow::resizeEvent(event);
    // Child geometry is set by hand rather than by a Qt layout, so each resize has to run
    // layoutWindow.
    if (m_controller)
        m_controller->layoutWindow();
}

void CustomizationWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), colorWithHexValue(0x1E1E1E));
}

// ---------------------------------------------------------------- controller

CustomizationWindowController::CustomizationWindowController()
{
    m_window = new CustomizationWindow(this);
    QWidget *w = m_window;
    // Child widgets without colours of their own inherit this palette.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(0x1E1E1E));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, colorWithHexValue(0x343434));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, colorWithHexValue(0x343434));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, colorWithHexValue(0x0083FA));
    w->setPalette(palette);
    m_titleLabel = new QLabel(qrlLocalized(QStringLiteral("Customize widget")), w);
    m_titleLabel->setFont(QRLFont::systemFont(18, QFont::DemiBold));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_scrollView = new DisablableScrollView(w);
    m_scrollContentView = new EditorScrollContentView();
    m_scrollView->setWidget(m_scrollContentView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollContentView->setAutoFillBackground(false);
    m_scrollView->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_previewBackground = new PreviewBackground(w);
    m_viewPlaceholder = new QWidget(w);
    m_lightSwithcher = new WidgetLightSwitcher(w);
    m_resetButton = makeButton(qrlLocalized(QStringLiteral("Reset")), false, w);
    m_randomButton = makeButton(qrlLocalized(QStringLiteral("Random")), false, w);
    m_saveButton = makeButton(qrlLocalized(QStringLiteral("Save")), true, w);
    m_tutorView = new CustomizationTutorView(w);
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetAppereance(); });
    connect(m_randomButton, &QPushButton::clicked, this, [this] { makeRandomStyle(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveWidget(); });
    connect(m_lightSwithcher, &QAbstractButton::clicked, this, [this] { lighChange(); });
    // Comes last because a resize can lead to layoutWindow, which uses the children made above.
    // The starting width gives the preview area exactly kMinPreviewArea: the column, 380 and three
    // margins of 16.
    m_window->resize(kColumnWidth + kMinPreviewArea + 3 * kMargin, 560);
}

CustomizationWindowController::~CustomizationWindowController()
{
    // The order matters: the presenter goes first, then the preview's view, then the controller
    // that drives that view, and the window last. The view is a child of the window, so deleting
    // the window earlier would take it away ahead of this sequence.
    m_presenter.reset();
    delete m_contentView.data();
    m_preview = {};
    delete m_window.data();
}

void CustomizationWindowController::setPresenter(std::unique_ptr<CustomizationPresenter> presenter)
{
    m_presenter = std::move(presenter);
    // Gives the presenter the same question that the window's own close event uses.
    if (m_presenter)
        m_presenter->setAlertRunner(alertRunner());
}

void CustomizationWindowController::clearPresenter()
{
    m_presenter.reset();
}

void CustomizationWindowController::setAlertRunner(CustomizationPresenter::AlertRunner runner)
{
    // May be called before or after setPresenter, since each hands the current runner on. An empty
    // runner brings back the built-in message box.
    m_alert = std::move(runner);
    if (m_presenter)
        m_presenter->setAlertRunner(alertRunner());
}

CustomizationPresenter::AlertRunner CustomizationWindowController::alertRunner() const
{
    if (m_alert)
        return m_alert;
    // The window can be deleted between the request and the moment the box opens, so the pointer
    // is guarded.
    QPointer<CustomizationWindow> window(m_window);
    return [window](std::function<void(bool)> answer) {
        // The box runs its own event loop in exec(). Queueing it lets the caller, for example a
        // close event, finish first; the answer therefore arrives later, not during the call.
        MainQueue::async([window, answer = std::move(answer)] {
            QMessageBox box(window);
            // The window is dark: so is its alert, as the app's other alerts are.
            box.setStyleSheet(DarkControls::styleSheet());
            box.setText(qrlLocalized(QStringLiteral("customization_alert_title")));
            QPushButton *close = box.addButton(qrlLocalized(QStringLiteral("Close")), QMessageBox::AcceptRole);
            box.addButton(qrlLocalized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
            if (window)
                box.move(window->pos());
            box.exec();
            // True just for a press on Close; Cancel and the Escape key both answer false. The box
            // is still alive here, so the pointers can be compared.
            answer(box.clickedButton() == static_cast<QAbstractButton *>(close));
        });
    };
}

void CustomizationWindowController::windowDidLoad()
{
    reloadElements();
    if (m_presenter)
        m_presenter->reloadPreview();
    // The switch holds the opposite of the presenter's isWhite, and lighChange inverts it back.
    // Changing one side alone would leave the switch out of step with the preview.
    m_lightSwithcher->setIsLight(m_presenter ? !m_presenter->isWhite() : true);
    QPointer<CustomizationWindowController> self(this);
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(CustomizationNames::didSelectFontViewChangeState), this,
        [self](const Notification &n) {
            // The notice carries a bool: false locks the scrolling of the column, true frees it
            // again. A notice without a bool is ignored.
            const QVariant v = n.userInfo.value(QString::fromLatin1(CustomizationNames::selectFontViewState));
            if (!self || v.typeId() != QMetaType::Bool)
                return;
            self->m_scrollContentView->setScrollEnabled(v.toBool());
            // The panels report no hover while the font list is open, so the
            // pointer's leaving went unheard: the preview shows every element again.
            if (v.toBool())
                self->highlightElement(std::nullopt);
        },
        NotificationCenter::Delivery::MainThread);
    // Overlay and preview exclude each other. While the flag is unset the overlay is visible and
    // the placeholder and its background are hidden, until tutorViewDidPressOk swaps them.
    const bool didShow = UserDefaults::standard().boolForKey(QString::fromLatin1(CustomizationNames::customizationDidShowKey));
    m_tutorView->setVisible(!didShow);
    m_tutorView->setDelegate(this);
    m_viewPlaceholder->setVisible(didShow);
    m_previewBackground->setVisible(didShow);
    layoutWindow();
    CustomizationEvents::log(QStringLiteral("Customizaton_window_show"));
}

void CustomizationWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    layoutWindow();
}

QColor CustomizationWindowController::previewBackgroundColor() const
{
    // The cast is unchecked and relies on the constructor having made this widget a
    // PreviewBackground. reloadElements depends on the same rule.
    return static_cast<PreviewBackground *>(m_previewBackground)->color;
}

// Places each child from the current window size. It is safe to repeat, and has to run after
// anything that changes the window's or the placeholder's size.
void CustomizationWindowController::layoutWindow()
{
    if (!m_window)
        return;
    const int W = m_window->width(), H = m_window->height();
    m_titleLabel->setGeometry(kMargin + 4, kMargin, kColumnWidth, 28);
    m_scrollView->setGeometry(kMargin, kTopBar, kColumnWidth, std::max(0, H - kTopBar - kMargin));
    const int areaX = kMargin * 2 + kColumnWidth;
    const int areaW = std::max(0, W - areaX - kMargin);
    m_lightSwithcher->setGeometry(areaX + areaW - 70, kMargin, 70, 34);
    // In a window 560 high the area is 560 - 56 - 64 = 440 high. The lower bound of zero keeps a
    // very small window from giving a negative size.
    const QRect area(areaX, kTopBar, areaW, std::max(0, H - kTopBar - kBottomBar));
    m_previewBackground->setGeometry(area);
    const QSize holder = m_viewPlaceholder->size();
    // The placeholder keeps the size showPreview gave it and is just centred. One larger than the
    // area sticks out equally on both sides.
    m_viewPlaceholder->move(area.x() + (area.width() - holder.width()) / 2, area.y() + (area.height() - holder.height()) / 2);
    // Centres the 36-high buttons in the bottom bar: at a height of 560 they start at 560 - 64 +
    // 14 = 510.
    const int by = H - kBottomBar + (kBottomBar - 36) / 2;
    m_resetButton->setGeometry(areaX, by, 96, 36);
    m_randomButton->setGeometry(areaX + 104, by, 96, 36);
    m_saveButton->setGeometry(areaX + areaW - 96, by, 96, 36);
    // The overlay spans the whole window so that it also catches presses over the panels, while
    // its content is confined to the preview area. It is raised to stay above its siblings.
    m_tutorView->setGeometry(m_window->rect());
    m_tutorView->setContentArea(area);
    m_tutorView->raise();
    m_scrollContentView->relayout();
}

void CustomizationWindowController::reloadElements()
{
    reloadElementPanels(m_scrollContentView);
    auto *background = static_cast<PreviewBackground *>(m_previewBackground);
    // The white form gets no backing. The other form, and a window without a presenter, get a
    // light fill.
    background->color = (m_presenter && m_presenter->isWhite()) ? QColor(Qt::transparent) : colorWithHexValue(0xD9E1E6);
    background->update();
}

WidgetBaseCustomizationView *
CustomizationWindowController::makeElementPanel(const std::shared_ptr<WidgetElementAppereanceConfig> &config, bool isWhite)
{
    auto *panel = new WidgetBaseCustomizationView();
    panel->setMaxHeight(220);
    // The panel's style flag is the opposite of isWhite.
    panel->setStyle(!isWhite);
    panel->setConfig(config);
    panel->setDelegate(this);
    return panel;
}

void CustomizationWindowController::reloadElementPanels(EditorScrollContentView *container)
{
    // Remembers which panels are open before they are removed, so that a reload does not fold up
    // what the user has opened.
    QList<bool> openStates;
    for (WidgetBaseCustomizationView *panel : container->elementViews())
        openStates.append(panel->isOpen());
    for (QObject *child : container->children())
        if (auto *w = qobject_cast<QWidget *>(child)) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
    // Without a presenter the column is left empty.
    if (!m_presenter) {
        container->relayout();
        return;
    }
    const auto configs = m_presenter->elements();
    QList<WidgetBaseCustomizationView *> panels;
    for (const auto &config : configs)
        panels.append(makeElementPanel(config, m_presenter->isWhite()));
    // States are matched by position, so they are restored only when the number of panels is
    // unchanged. If two old panels become three new ones, the new ones keep their initial state.
    if (!openStates.isEmpty() && openStates.size() == panels.size())
        for (int i = 0; i < panels.size(); ++i)
            panels[i]->setIsOpen(openStates[i]);
    for (WidgetBaseCustomizationView *panel : std::as_const(panels)) {
        panel->setParent(container);
        panel->buildRows();
        // Qt leaves a widget hidden after it gets a new parent, so each panel needs an explicit
        // show.
        panel->show();
    }
    container->relayout();
}

void CustomizationWindowController::showPreview(const QString &nibName, int type, WidgetManager *widgetManager)
{
    // The edited look is passed only when the presenter has a state; otherwise the factory is
    // called without one.
    std::optional<PreviewWidgetFactory::Look> look;
    if (m_presenter && m_presenter->state())
        look = PreviewWidgetFactory::Look{m_presenter->isWhite(), nullptr};
    PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(type, nibName, widgetManager, nullptr, look);
    // These checks come before anything of the current preview is touched, so a failed build
    // leaves it in place.
    if (!preview.contentView || !preview.controller || !preview.controller->widgetWindow())
        return; // the old preview stays
    // Takes the view out of the window that the factory built, to be put into this window's
    // placeholder instead.
    WidgetContentView *view = preview.controller->widgetWindow()->takeContentView();
    if (!view)
        return;
    // The old preview goes: its view first, then the controller that drove it.
    delete m_contentView.data();
    m_preview = std::move(preview);
    m_contentView = view;
    const QSize size = view->size();
    view->setParent(m_viewPlaceholder);
    view->move(8, 8);
    // Leaves 8 free on each side: a view of 200 by 100 gives a placeholder of 216 by 116.
    m_viewPlaceholder->resize(size.width() + 16, size.height() + 16);
    // The opacity element dims the whole content: the preview draws it as the
    // widget window does.
    auto *effect = new QGraphicsOpacityEffect(m_viewPlaceholder);
    effect->setOpacity(view->alphaValue());
    m_viewPlaceholder->setGraphicsEffect(effect);
    // The effect is the connection's context. Setting a new effect on the placeholder deletes the
    // old one, which also ends the old connection.
    connect(view, &WidgetContentView::alphaValueChanged, effect, [effect](double a) { effect->setOpacity(a); });
    view->show();
    // The window grows so that the preview always fits.
    const int needW = kColumnWidth + 3 * kMargin + std::max(kMinPreviewArea, size.width() + 16 + 2 * kMargin);
    // A view 400 high needs 56 + 64 + 400 + 16 + 32 = 568, while one 360 high needs 528 and the
    // minimum of 560 holds.
    const int needH = std::max(560, kTopBar + kBottomBar + size.height() + 16 + 2 * kMargin);
    // The window only grows here. A smaller preview does not shrink it, nor undo a size the user
    // has chosen.
    if (m_window->width() < needW || m_window->height() < needH)
        m_window->resize(std::max(m_window->width(), needW), std::max(m_window->height(), needH));
    // Needed even when the window kept its size, because the placeholder's new size has to be
    // centred again.
    layoutWindow();
}

// Closes without asking about unsaved changes; the question belongs to the window's close event.
void CustomizationWindowController::close()
{
    if (m_window)
        m_window->closeNow();
}

void CustomizationWindowController::windowWillClose()
{
    // Pending changes are flushed while the presenter still exists. After discardAndClose it is
    // already gone, so nothing is flushed.
    if (m_presenter)
        m_presenter->flushPendingStore();
    clearPresenter();
    // The colour panel is shared by the whole process and would otherwise stay open after the
    // editor has closed.
    if (QuorletCustomizationColorView::colorPanelTarget())
        QuorletCustomizationColorView::sharedColorPanel()->hide();
    Q_EMIT windowClosed();
    // Its panels, previews and font lists go back to the system, not only to the heap.
    connect(this, &QObject::destroyed, [] { releaseFreedHeapSoon(); });
    // Deletion has to wait: the caller is usually a method of the window, which the destructor
    // deletes, and closeNow still logs and hides after this returns.
    deleteLater();
}

// Brings panels that carry an opacity effect back to full opacity; panels without one are left
// alone.
void CustomizationWindowController::setPanelsOpacity()
{
    for (WidgetBaseCustomizationView *panel : m_scrollContentView->elementViews())
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect()))
            effect->setOpacity(1.0);
}

void CustomizationWindowController::resetAppereance()
{
    if (m_presenter)
        m_presenter->resetToDefault();
    setPanelsOpacity();
    // Clears any dimming left by hover, so the preview shows the reset look in full.
    highlightElement(std::nullopt);
    CustomizationEvents::log(QStringLiteral("Reset_custom_tap"));
}

void CustomizationWindowController::makeRandomStyle()
{
    if (m_presenter)
        m_presenter->randomize();
    setPanelsOpacity();
    highlightElement(std::nullopt);
    CustomizationEvents::log(QStringLiteral("Random_custom_tap"));
}

void CustomizationWindowController::lighChange()
{
    if (m_presenter) {
        // The switch state is inverted here for the same reason as in windowDidLoad.
        const bool white = !m_lightSwithcher->isLight();
        // The preview's own controller draws its form; the edited look follows.
        PreviewWidgetFactory::setIsWhite(m_preview, white);
        m_presenter->setIsWhite(white);
    }
    // The form now shown.
    const bool lightShown = !m_presenter || m_presenter->isWhite();
    CustomizationEvents::log(QStringLiteral("Parameters_change"),
                             {{QStringLiteral("theme"), lightShown ? QStringLiteral("Light") : QStringLiteral("Dark")}});
}

void CustomizationWindowController::saveWidget()
{
    // Without a presenter there is nothing to save and the button just closes the window. After a
    // save this method does not close it itself.
    if (m_presenter)
        m_presenter->save();
    else
        close();
}

// Dims the preview's elements to 0.3 except those of the given title; no title brings them all
// back to 1.0. It works in two passes, first setting the common level and then raising the
// matching views. In a single pass, a view listed under two keys could be dimmed again by the
// later key.
void CustomizationWindowController::highlightElement(const std::optional<QString> &title)
{
    // The cast also yields null when there is no preview, so that case ends here as well.
    auto *customizable = dynamic_cast<CustomizableWidgetContentView *>(m_contentView.data());
    if (!customizable || !m_presenter)
        return;
    std::optional<QString> name = title;
    // These two concern the widget as a whole and have no element to single out, so they count as
    // no title and the preview is shown undimmed.
    if (name && (*name == QLatin1String("background") || *name == QLatin1String("opacity")))
        name.reset();
    auto setAlpha = [](QWidget *view, double alpha) {
        // A view that manages its own alpha is told directly; others get a graphics effect, made
        // on first use.
        if (auto *a = dynamic_cast<WidgetAlphaView *>(view)) {
            a->setAlphaValue(alpha);
            return;
        }
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        if (alpha >= 1.0) {
            // Drawn whole again without the effect: a view whose bars are
            // child widgets (the CPU bars) stayed blank under an effect
            // brought back to full opacity.
            if (effect)
                view->setGraphicsEffect(nullptr);
            return;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(view);
            view->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    };
    const QStringList keys = m_presenter->appereanceKeys();
    for (const QString &key : keys) {
        if (key == QLatin1String("background") || key == QLatin1String("opacity"))
            continue;
        for (QWidget *view : customizable->viewsforAppereanceKey(key))
            if (view && view != m_contentView)
                setAlpha(view, name ? 0.3 : 1.0);
    }
    if (name) {
        // Panels carry element titles; the content view knows element names.
        for (const QString &key : keys) {
            const auto config = m_presenter->appearance() ? m_presenter->appearance()->config(key) : nullptr;
            // Accepts a key as well as a title. Hover passes the config's title, which may differ
            // from its key.
            if (key == *name || (config && config->title() == *name))
                for (QWidget *view : customizable->viewsforAppereanceKey(key))
                    if (view && view != m_contentView)
                        setAlpha(view, 1.0);
        }
    }
}

void CustomizationWindowController::elementConfigDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &)
{
    // The presenter is told that something changed, but not which config.
    if (m_presenter)
        m_presenter->elementDidChange();
}

void CustomizationWindowController::elementHoverDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &config)
{
    // A null config means that the pointer is over no element, which lifts the dimming.
    highlightElement(config ? std::optional<QString>(config->title()) : std::nullopt);
}

// Looks up the counterpart of a config among the defaults of the previewed widget. Configs are
// matched by title and the first match wins. The result is null without a preview, without
// defaults or without a match, so callers have to allow for that.
std::shared_ptr<WidgetElementAppereanceConfig>
CustomizationWindowController::defaultConfig(const std::shared_ptr<WidgetElementAppereanceConfig> &config)
{
    if (!config || !m_contentView)
        return nullptr;
    const auto defaults = m_contentView->defaultAppereance();
    if (!defaults)
        return nullptr;
    for (const auto &c : defaults->configs())
        if (c->title() == config->title())
            return c;
    return nullptr;
}

void CustomizationWindowController::elementKeyDidChange(ElementKey key)
{
    if (m_presenter)
        m_presenter->noteChangedKey(key);
}

void CustomizationWindowController::elementEditDidEnd()
{
    // Does at the end of an edit what windowWillClose does at closing, so the change does not wait
    // until then.
    if (m_presenter)
        m_presenter->flushPendingStore();
}

void CustomizationWindowController::tutorViewDidPressOk(CustomizationTutorView *)
{
    // Stored at once, so the next windowDidLoad skips the overlay and shows the preview directly.
    UserDefaults::standard().setBool(QString::fromLatin1(CustomizationNames::customizationDidShowKey), true);
    m_tutorView->hide();
    m_viewPlaceholder->show();
    m_previewBackground->show();
}

// Works out the top-left corner for a window of the given outer size next to the widget frame F,
// within the screen area V. It starts centred on the widget. Without V it stays there.
QPoint CustomizationWindowController::placedOrigin(const QSize &size, const QRect &F, const std::optional<QRect> &V)
{
    const double W = size.width(), H = size.height();
    // QRectF puts the right edge at x + width, whereas QRect's right() is one less, so the
    // comparisons below work on true edges.
    const QRectF f(F);
    double x = f.center().x() - W * 0.5;
    double y = f.center().y() - H * 0.5;
    // Beside the widget, so the live edit stays in sight: on its right when
    // the window fits there, else on its left, else below or above it (a wide
    // widget at the top or bottom of the screen); over it only when none fits.
    constexpr double gap = 16;
    // Each choice moves one axis and leaves the other centred. For a window 800 wide on a screen
    // 1920 wide, a widget from 100 to 300 gives x = 316. A widget from 1600 to 1800 has no room on
    // its right, so x = 1600 - 16 - 800 = 784.
    if (V) {
        const QRectF v(*V);
        if (f.right() + gap + W <= v.right())
            x = f.right() + gap;
        else if (f.left() - gap - W >= v.left())
            x = f.left() - gap - W;
        else if (f.bottom() + gap + H <= v.bottom())
            y = f.bottom() + gap;
        else if (f.top() - gap - H >= v.top())
            y = f.top() - gap - H;
    }
    // Shifts the window back when the centred axis runs off the screen. A window 600 high beside a
    // widget centred at y = 200 would start at -100 and is moved to 0.
    if (V) {
        const QRectF v(*V);
        if (v.left() > x)
            x = v.left();
        else if (v.right() < x + W)
            x = v.right() - W;
        if (v.top() > y)
            y = v.top();
        else if (v.bottom() < y + H)
            y = v.bottom() - H;
    }
    return QPoint(qRound(x), qRound(y));
}

void CustomizationWindowController::placeOver(WidgetRouter *router)
{
    if (!m_window || !router || !router->widget() || !router->widget()->widgetWindow())
        return;
    QWidget *widgetWindow = router->widget()->widgetWindow();
    std::optional<QRect> visible;
    if (QScreen *screen = widgetWindow->screen())
        visible = screen->availableGeometry();
    // Outer frames are used on both sides, so title bar and borders count in the placement once
    // they are known.
    m_window->move(placedOrigin(m_window->frameGeometry().size(), widgetWindow->frameGeometry(), visible));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // A window the window manager has not framed yet is placed once more when
    // its title bar and borders are known, so that they stay on the screen too
    // (looked for a few times: a busy window manager frames it late); not when
    // it was moved meanwhile (a late second placement put it back over the
    // widget it had been moved off).
    if (m_window->frameGeometry().size() == m_window->size())
        placeOnceFramed(router, visible, m_window->geometry().topLeft(), 8);
}

void CustomizationWindowController::placeOnceFramed(WidgetRouter *router, const std::optional<QRect> &visible,
                                                    const QPoint &placed, int triesLeft)
{
    // The editor or the widget may be closed during the wait, so both are held by guarded pointers
    // and checked again afterwards.
    QPointer<CustomizationWindowController> self(this);
    QPointer<WidgetRouter> target(router);
    MainQueue::after(250, [self, target, visible, placed, triesLeft] {
        if (!self || !self->m_window || !target || !target->widget() || !target->widget()->widgetWindow())
            return;
        if (self->m_window->geometry().topLeft() != placed)
            return;
        if (self->m_window->frameGeometry().size() == self->m_window->size()) {
            // Starting from 8 there are at most eight looks, 250 ms apart, so the last comes after
            // about two seconds. A window that never gets a frame stays where it is.
            if (triesLeft > 1)
                self->placeOnceFramed(target, visible, placed, triesLeft - 1);
            return;
        }
        // The widget's frame is read afresh, in case it has moved, while the screen area is the
        // one found at the first placement.
        self->m_window->move(placedOrigin(self->m_window->frameGeometry().size(),
                                          target->widget()->widgetWindow()->frameGeometry(), visible));
    }, this);
}

void CustomizationWindowController::centreOver(const QRect &frame)
{
    if (!m_window)
        return;
    const QSize size = m_window->frameGeometry().size();
    // Centres on the given frame without keeping the window on the screen, unlike placedOrigin.
    // The sums are in whole numbers: a frame 200 wide at 0 has its centre at 99, so a window 100
    // wide starts at 49.
    m_window->move(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2);
}
