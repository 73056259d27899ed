#include "mainwindow/StoreWindow.h"

#include "core/UsageEvents.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/PluginMark.h"
#include "mainwindow/SkinStoreViewModel.h"
#include "mainwindow/StartInfoWindow.h"
#include "mainwindow/StoreView.h"
#include "mainwindow/WidgetsView.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "platform/system/FreedHeap.h"
#include "themes/OmbrelThemeInfo.h"
#include "uikit/DarkControls.h"
#include "uikit/DrawingCaches.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/Switches.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>

// ---- window ----

StoreWindow::StoreWindow(StoreWindowController *controller)
    : MovableWindow(nullptr, Qt::Window)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("StoreWindow"));
    setWindowTitle(QStringLiteral("Quorlet"));
    setStyleSheet(DarkControls::styleSheet());
    // A normal window with a taskbar entry; place() fits it to its screen.
    resize(kWidth, kHeight);
    setMinimumSize(kMinimumSize);
}

namespace {
// The window manager's frame around the main window, as last seen on screen.
// Until a window has been shown it is unknown (an X window's frame extents
// come after it is mapped): a title bar's height is reserved, so that a
// window as tall as the screen allows keeps its title bar and close button on it.
std::optional<QMargins> seenFrame;
constexpr QMargins kAssumedFrame(4, 40, 4, 8);

QScreen *screenFor(const QRect &previous)
{
    if (previous.isValid())
        if (QScreen *screen = QGuiApplication::screenAt(previous.center()))
            return screen;
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}
} // namespace

QRect StoreWindow::placement(const QRect &available, const QMargins &frame, const QRect &previous)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.isEmpty())
        return previous.isValid() ? previous : QRect(QPoint(), QSize(kWidth, kHeight));
    const QSize size = (previous.isValid() ? previous.size() : QSize(kWidth, kHeight)).boundedTo(room.size());
    QRect placed(QPoint(), size);
    if (previous.isValid()) {
        placed.moveTopLeft(QPoint(std::clamp(previous.left(), room.left(), room.right() - size.width() + 1),
                                  std::clamp(previous.top(), room.top(), room.bottom() - size.height() + 1)));
    } else {
        placed.moveCenter(room.center());
    }
    return placed;
}

void StoreWindow::place(const QRect &previous)
{
    QScreen *screen = screenFor(previous);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = seenFrame.value_or(kAssumedFrame);
    setMinimumSize(kMinimumSize.boundedTo(available.marginsRemoved(frame).size()));
    setGeometry(placement(available, frame, previous));
}

void StoreWindow::noteFrame()
{
    if (!isVisible())
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    seenFrame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
}

QRect StoreWindow::shrinkTarget(const QRect &trayIcon)
{
    if (!trayIcon.isValid() || trayIcon.isEmpty())
        return QRect();
    return QRect(trayIcon.topLeft(), QSize(10, 10));
}

void StoreWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1C, 0x1C, 0x1E));
}

void StoreWindow::showEvent(QShowEvent *event)
{
    MovableWindow::showEvent(event);
    // Later changes of the native window's visibility (minimised, restored,
    // unmapped by the window manager) reach the controller as well.
    if (!m_watchingVisibility && windowHandle()) {
        m_watchingVisibility = true;
        connect(windowHandle(), &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (m_controller)
                m_controller->windowDidChangeOcclusionState(visibility != QWindow::Hidden
                                                            && visibility != QWindow::Minimized);
        });
    }
    if (m_controller)
        m_controller->windowDidChangeOcclusionState(true);
}

void StoreWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_W && (event->modifiers() & Qt::ControlModifier)) {
        userClose();
        return;
    }
    MovableWindow::keyPressEvent(event);
}

void StoreWindow::mousePressEvent(QMouseEvent *event)
{
    MovableWindow::mousePressEvent(event);
    if (m_controller)
        m_controller->closeAllMenus();
}

void StoreWindow::userClose()
{
    m_userClose = true;
    close();
    m_userClose = false;
}

void StoreWindow::closeEvent(QCloseEvent *event)
{
    noteFrame();
    const bool byUser = m_userClose || event->spontaneous();
    if (m_animating && byUser) {
        event->ignore();
        return;
    }
    if (byUser)
        UsageEvents::log(QStringLiteral("skinStore.close"));
    UserDefaults &defaults = UserDefaults::standard();
    if (!byUser || m_closingForGood || defaults.boolForKey(kFirstCloseKey)) {
        m_closingForGood = false;
        MovableWindow::closeEvent(event);
        event->accept();
        MainQueue::async([this]() {
            if (m_controller && !isVisible())
                m_controller->windowDidClose();
        }, this);
        return;
    }
    event->ignore();
    defaults.setBool(kFirstCloseKey, true);
    runFirstClose();
}

void StoreWindow::runFirstClose()
{
    m_animating = true;
    const QRect frame = geometry();
    const QRect target = shrinkTarget(m_controller ? m_controller->trayIconGeometry() : QRect());
    auto *group = new QParallelAnimationGroup(this);
    if (target.isValid()) {
        auto *shrink = new QPropertyAnimation(this, "geometry", group);
        shrink->setDuration(500);
        shrink->setEasingCurve(QEasingCurve::Linear);
        shrink->setEndValue(target);
        group->addAnimation(shrink);
    }
    // Where the icon's place is unknown the window fades where it is.
    auto *fade = new QPropertyAnimation(this, "windowOpacity", group);
    fade->setDuration(500);
    fade->setEasingCurve(QEasingCurve::Linear);
    fade->setEndValue(0.0);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, this, [this, frame]() { finishFirstClose(frame); });
    m_closeAnimation = group;
    m_closeFrame = frame;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void StoreWindow::cancelFirstClose()
{
    if (!m_animating)
        return;
    m_animating = false;
    if (m_closeAnimation) {
        m_closeAnimation->disconnect(this);
        m_closeAnimation->stop();
    }
    setGeometry(m_closeFrame);
    setWindowOpacity(1.0);
}

void StoreWindow::finishFirstClose(const QRect &frame)
{
    m_animating = false;
    m_closingForGood = true;
    close();
    setGeometry(frame);
    setWindowOpacity(1.0);
    if (m_controller)
        m_controller->showStartInfo();
    NotificationCenter::defaultCenter().post(QStringLiteral("autolauch_did_accept"));
}

// ---- controller ----

namespace {
const char *const kTabTitles[] = {"Themes", "Widgets", "Settings", "Wallpapers"};
// The stems of the tab buttons' pictures, by tab number.
const char *const kTabImages[] = {"skins", "widgets", "settings", "wallpaper"};
constexpr int kTabIconSide = 20;
} // namespace

QString StoreWindowController::tabImageName(int tab, int currentTab, bool pluginRunning, bool needShowPluginView,
                                            bool settingOpened)
{
    if (tab < 0 || tab > 3)
        return QString();
    const QString stem = QString::fromLatin1(kTabImages[tab]);
    if (tab == currentTab)
        return stem + QStringLiteral("_on");
    // The same rule as the tray icon's plugin mark.
    if (tab == StoreView::Settings
        && needShowPluginMark(pluginRunning, needShowPluginView, settingOpened))
        return QStringLiteral("settings_off_plugin");
    return stem + QStringLiteral("_off");
}

StoreWindowController::StoreWindowController(SkinStoreViewModel *viewModel, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
{
    makeWindow();
    // Themes lay out on the screen the window is on while it is open.
    ThemeScreen::setMainWindowScreen([this]() -> std::optional<QRectF> {
        const StoreWindow *window = m_window.get();
        if (!window || !window->isVisible() || !window->screen())
            return std::nullopt;
        return ScreenGeometry::fromQt(QRectF(window->screen()->geometry()));
    });
}

void StoreWindowController::makeWindow()
{
    m_window = std::make_unique<StoreWindow>(this);
    // On a screen with less room than the tabs need (a small one at a large
    // scale) the window is smaller than its content: the content scrolls, so
    // that every control can still be reached. Elsewhere it never does.
    auto *frame = new QVBoxLayout(m_window.get());
    frame->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_window.get());
    scroll->setObjectName(QStringLiteral("StoreWindowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#StoreWindowScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    frame->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(content);
    bar->setFixedHeight(56);
    auto *tabs = new QHBoxLayout(bar);
    tabs->setContentsMargins(32, 12, 24, 4);
    tabs->setSpacing(8);
    for (int tab = 0; tab < 4; ++tab) {
        auto *button = new QPushButton(qrlLocalized(QString::fromLatin1(kTabTitles[tab])), bar);
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(true);
        button->setProperty("tab", tab);
        button->setIconSize(QSize(kTabIconSide, kTabIconSide));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: rgba(255,255,255,0.6); background: transparent; border: none;"
            " border-radius: 10px; padding: 8px 16px 8px 12px; font-size: 15px; }"
            "QPushButton:hover { color: white; }"
            "QPushButton:checked { color: white; background: rgba(255,255,255,0.12); }"));
        connect(button, &QPushButton::clicked, this, [this, tab]() { changeView(tab); });
        tabs->addWidget(button);
        m_tabButtons << button;
    }
    tabs->addStretch(1);
    column->addWidget(bar);
    m_mainView = new QWidget(content);
    auto *mainLayout = new QVBoxLayout(m_mainView);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_mainView, 1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    updateTabButtons();
}

StoreWindowController::~StoreWindowController()
{
    ThemeScreen::setMainWindowScreen({});
    if (m_startInfo)
        delete m_startInfo.data();
}

QAbstractButton *StoreWindowController::tabButton(int tab) const
{
    return tab >= 0 && tab < m_tabButtons.size() ? m_tabButtons.at(tab) : nullptr;
}

void StoreWindowController::showStartTab()
{
    // The configuration opens the window on the themes tab.
    changeView(StoreView::Themes);
}

void StoreWindowController::windowDidChangeOcclusionState(bool visible)
{
    if (visible && m_currentTab == -1)
        showStartTab();
}

void StoreWindowController::showWindow()
{
    if (!m_window)
        makeWindow();
    const bool first = m_currentTab == -1;
    if (first) {
        showStartTab();
    } else if (!m_storeView) {
        const int tab = m_currentTab;
        m_currentTab = -1;
        changeView(tab);
    }
    m_window->cancelFirstClose();
    // Not yet on screen: it opens within the screen's free area, centred the
    // first time in a run (the window manager's own placement steers around
    // the widget windows into a corner), then where the user left it.
    if (!m_window->isVisible())
        m_window->place(m_frame);
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    NotificationCenter::defaultCenter().post(QStringLiteral("close_start_info_window"));
}

void StoreWindowController::changeView(int tab)
{
    if (!m_window) {
        // Closed: the tab is made when the window is shown again.
        m_currentTab = tab;
        return;
    }
    if (tab != m_currentTab) {
        StoreView *view = StoreView::make(tab, m_viewModel ? m_viewModel->skinManager() : nullptr,
                                          m_viewModel ? m_viewModel->windowManager() : nullptr);
        if (view || m_currentTab == -1) {
            m_currentTab = tab;
            if (m_storeView)
                delete m_storeView.data();
            m_storeView = view;
            if (view) {
                addView(view);
                view->setDelegate(this);
                auto *widgets = qobject_cast<WidgetsView *>(view);
                if (widgets && !m_widgetsDefaultMode)
                    widgets->showMode(false);
            }
            if (tab == StoreView::Widgets) {
                UsageEvents::log(QStringLiteral("widgetlist.open"));
            } else if (tab == StoreView::Settings) {
                ExtensionDataProvider::setIsSettingOpened(true);
                UsageEvents::log(QStringLiteral("settings.open"));
                NotificationCenter::defaultCenter().post(QStringLiteral("k_qrl_need_update_tray_app_button"));
            } else if (tab == StoreView::Wallpapers) {
                UsageEvents::log(QStringLiteral("wallpaper.open"));
            }
        }
    }
    updateTabButtons();
}

void StoreWindowController::addView(StoreView *view)
{
    // Adding a view never changes the window's size or place.
    const QRect frame = m_window->geometry();
    m_mainView->layout()->addWidget(view);
    view->show();
    if (m_window->isVisible())
        m_window->setGeometry(frame);
}

void StoreWindowController::updateTabButtons()
{
    // Set again at every press, also of the tab already shown: the plugin's
    // state may have changed in between.
    const bool running = ExtensionDataProvider::isHelperRunned();
    const bool hint = m_viewModel && m_viewModel->needShowPluginView();
    const bool opened = ExtensionDataProvider::isSettingOpened();
    const qreal ratio = m_window->devicePixelRatioF();
    for (QAbstractButton *button : m_tabButtons) {
        const int tab = button->property("tab").toInt();
        button->setChecked(tab == m_currentTab);
        const QString name = tabImageName(tab, m_currentTab, running, hint, opened);
        button->setProperty("imageName", name);
        const QImage image = QRLImage::named(name, QSize(kTabIconSide, kTabIconSide), false, ratio);
        button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    }
}

void StoreWindowController::close()
{
    if (m_window)
        m_window->userClose();
}

void StoreWindowController::resetCurrentTab()
{
    if (m_storeView) {
        if (auto *widgets = qobject_cast<WidgetsView *>(m_storeView.data()))
            m_widgetsDefaultMode = !widgets->viewModel() || widgets->viewModel()->isDefaultWidgets();
        m_storeView->resetContent();
        // The tab and its previews are made again at the next show. What they
        // held (tens of megabytes after a look through the wallpapers) goes
        // back to the system, not only to the heap.
        connect(m_storeView, &QObject::destroyed, [] { releaseFreedHeapSoon(); });
        m_storeView->deleteLater();
        m_storeView = nullptr;
    }
}

void StoreWindowController::windowDidClose()
{
    if (!m_window || m_window->isVisible())
        return;
    resetCurrentTab();
    // Hidden, the window would keep its backing store and Qt's buffers for
    // the X server (880 x 680 pixels, several copies) and every widget of its
    // tab bar for the rest of the day: it goes, and comes back where it was.
    m_frame = m_window->geometry();
    m_tabButtons.clear();
    m_mainView = nullptr;
    StoreWindow *closed = m_window.release();
    connect(closed, &QObject::destroyed, [] {
        // The previews it drew filled the drawing caches for nobody.
        DrawingCaches::drop();
        releaseFreedHeapSoon();
    });
    closed->deleteLater();
}

void StoreWindowController::closeAllMenus()
{
    if (m_storeView)
        m_storeView->closeAllMenus();
}

void StoreWindowController::showStartInfo()
{
    if (m_startInfo)
        m_startInfo->closeWindow();
    QPointer<StoreWindowController> self(this);
    auto *hint = new StartInfoWindow([self]() { return self ? self->trayIconGeometry() : QRect(); });
    hint->setHasTray(hasTray());
    AppWindowManager *manager = m_viewModel ? m_viewModel->windowManager() : nullptr;
    QPointer<AppWindowManager> weakManager(manager);
    QPointer<StartInfoWindow> weakHint(hint);
    hint->showLaunchAtLogin(true, [weakManager, weakHint](bool on) {
        if (!weakManager)
            return;
        // A change that could not be made leaves the switch as it is on disk.
        if (!weakManager->setAppAutorunEnabled(on).isEmpty() && weakHint)
            weakHint->launchAtLoginSwitch()->setIsOn(weakManager->appAutorunEnabled(), true);
    });
    m_startInfo = hint;
    hint->show();
}
