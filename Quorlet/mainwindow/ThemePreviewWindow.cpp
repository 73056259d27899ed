/*
 * Draws the full-screen theme previews and carries out what the user picks there: step, switch
 * form, toggle the wallpaper, apply or close. A base window owns the controls, the painting and
 * the closing, while two subclasses decide what a step means and fill the controls for the theme
 * shown. Buttons, the window's own keys and the key receiver end in the same step and close
 * methods. setCurrentTheme stores the theme, and configurateTheme then refreshes labels, picture
 * and backdrop. Theme wallpapers are read off the main thread, and a generation counter decides
 * whether a late answer still counts.
 */
#include "mainwindow/ThemePreviewWindow.h"

#include "mainwindow/ThemeViewModel.h"
#include "mainwindow/WallpaperService.h"
#include "measurement/AlignedTimer.h"
#include "platform/LocalFile.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "themes/OmbrelThemeInfo.h"
#include "uikit/DarkControls.h"
#include "uikit/Localization.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Holds the toggle's state while a preview is up: backgroundAction writes it, both
// configurateTheme methods read it back so that the tick survives a change of theme, and needClose
// sets it to false again.
const QString kUseUserWallpaper = QString::fromLatin1(WallpaperService::kUseUserWallpaperKey);

QPushButton *roundButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // A focused button would take the arrow keys to move the focus and the space bar to click;
    // without focus they are left to the window.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.14); border: none; border-radius: 20px;"
        " padding: 10px 22px; font-size: 15px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.24); }"
        "QPushButton:disabled { color: rgba(255,255,255,0.3); }"));
    return button;
}
} // namespace

// Blocks while it reads, so the windows use the async form below. A bundle URL such as
// qrc:/pics/a.png becomes the resource path :/pics/a.png, and a file URL becomes its local path.
// Any other scheme gives an empty path and so a null image.
QImage themeWallpaperImage(const QUrl &url, const QSize &size)
{
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    if (path.isEmpty())
        return {};
    // A theme names its wallpaper: only a picture file is read.
    return LocalFile::readImage(path, {size, Qt::KeepAspectRatioByExpanding});
}

void themeWallpaperImageAsync(const QUrl &url, const QSize &size, QObject *context,
                              std::function<void(const QImage &)> done)
{
    // Watched from here, on the main thread: by the time the picture is read
    // the context may be gone.
    QPointer<QObject> guard(context);
    // The url and size are copied into the task, so the caller's references may end at once. The
    // guard is tested back on the main thread, where the context lives; testing it on the picture
    // thread could race with its deletion. Answers to two requests may arrive in either order, so
    // callers must check that theirs is still wanted.
    PictureQueue::async([url, size, guard, done = std::move(done)]() {
        const QImage image = themeWallpaperImage(url, size);
        MainQueue::async([guard, done, image]() {
            if (guard)
                done(image);
        });
    });
}

// The window has no parent and deletes itself on closing, so nobody else may own it. The controls
// are built here because the subclass constructors already set their text and visibility.
ThemePreviewWindowBase::ThemePreviewWindowBase(ThemeViewModel *delegate)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_delegate(delegate)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qrlLocalized(QStringLiteral("Themes")));
    setStyleSheet(DarkControls::styleSheet());
    buildContent();
}

ThemePreviewWindowBase::~ThemePreviewWindowBase() = default;

void ThemePreviewWindowBase::buildContent()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 32, 48, 32);
    auto *top = new QHBoxLayout();
    // The subclasses fill the title, the NEW tag and the page label in configurateTheme; until
    // then they hold no theme data.
    m_titleLabel = new QLabel(this);
    // Theme titles are the user's or a theme file's text: never markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 600;"));
    m_newField = new QLabel(qrlLocalized(QStringLiteral("NEW")), this);
    m_newField->setStyleSheet(QStringLiteral(
        "color: white; background: rgb(0,131,250); border-radius: 6px; padding: 2px 8px; font-size: 12px;"));
    m_closeButton = roundButton(qrlLocalized(QStringLiteral("Close")), this);
    connect(m_closeButton, &QPushButton::clicked, this, [this]() { close(); });
    top->addWidget(m_titleLabel);
    top->addWidget(m_newField);
    top->addStretch(1);
    top->addWidget(m_closeButton);
    column->addLayout(top);
    column->addStretch(1);

    auto *row = new QHBoxLayout();
    m_prevButton = roundButton(QStringLiteral("‹"), this);
    m_nextButton = roundButton(QStringLiteral("›"), this);
    // The steps are pure virtual in this class. The lambdas call them on a click, which comes
    // after the subclass is fully constructed, so the right override runs.
    connect(m_prevButton, &QPushButton::clicked, this, [this]() { stepBack(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this]() { stepForward(); });
    row->addWidget(m_prevButton);
    row->addStretch(1);
    row->addWidget(m_nextButton);
    column->addLayout(row);
    column->addStretch(1);

    m_settingView = new QWidget(this);
    // The style sheet selects by this name, so that the rounded dark background goes to the panel
    // alone and not to the widgets inside it.
    m_settingView->setObjectName(QStringLiteral("settingView"));
    m_settingView->setStyleSheet(QStringLiteral(
        "#settingView { background: rgba(20,20,20,0.85); border-radius: 16px; }"
        "QCheckBox { color: white; font-size: 14px; } QLabel { color: rgba(255,255,255,0.7); }"));
    auto *bottom = new QHBoxLayout(m_settingView);
    bottom->setContentsMargins(20, 12, 20, 12);
    m_pageLabel = new QLabel(m_settingView);
    // Left without text or a click handler: the built-in preview supplies both, and the user theme
    // preview hides the button.
    m_darkThemeButton = roundButton(QString(), m_settingView);
    m_wallpaperButton = new QCheckBox(qrlLocalized(QStringLiteral("save wallpaper button")), m_settingView);
    m_wallpaperButton->setFocusPolicy(Qt::NoFocus);
    // Uses clicked and not toggled: setChecked in configurateTheme does not emit clicked, so
    // restoring the tick there does not run backgroundAction or start another wallpaper read.
    connect(m_wallpaperButton, &QCheckBox::clicked, this, [this](bool on) { backgroundAction(on); });
    m_applyButton = roundButton(qrlLocalized(QStringLiteral("Apply")), m_settingView);
    // Recolours the common style by replacing its exact background text. If that text changes in
    // roundButton, nothing matches here and Apply silently looks like the other buttons.
    m_applyButton->setStyleSheet(m_applyButton->styleSheet().replace(QStringLiteral("rgba(255,255,255,0.14)"),
                                                                     QStringLiteral("rgb(0,131,250)")));
    connect(m_applyButton, &QPushButton::clicked, this, [this]() { applyTheme(); });
    bottom->addWidget(m_pageLabel);
    bottom->addWidget(m_darkThemeButton);
    bottom->addStretch(1);
    bottom->addWidget(m_wallpaperButton);
    bottom->addWidget(m_applyButton);
    column->addWidget(m_settingView, 0, Qt::AlignHCenter);
    m_settingView->setMinimumWidth(640);
}

void ThemePreviewWindowBase::showOnScreen(QScreen *screen)
{
    // With a null screen the window keeps the geometry it has. Otherwise the new size leads to
    // resizeEvent, which asks for the wallpaper again at that size.
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    // The three keys come through an invisible key receiver while the preview is up.
    m_targetWindowController = std::make_unique<ActionReceiverWindowController>(this);
    m_targetWindowController->showWindow();
}

// Receives key numbers from the key receiver: 0 closes, 1 steps back, 2 steps forward, and other
// numbers are ignored. keyReleaseEvent maps the real keys to the same three actions.
void ThemePreviewWindowBase::didPress(unsigned key)
{
    switch (key) {
    case 0:
        close();
        break;
    case 1:
        stepBack();
        break;
    case 2:
        stepForward();
        break;
    default:
        break;
    }
}

void ThemePreviewWindowBase::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Left:
        stepBack();
        return;
    case Qt::Key_Right:
        stepForward();
        return;
    default:
        // Other keys go to the base class, which leaves the event unaccepted so that it can travel
        // on.
        QWidget::keyReleaseEvent(event);
    }
}

void ThemePreviewWindowBase::backgroundAction(bool on)
{
    m_isWallpaperSave = on;
    UserDefaults::standard().setBool(kUseUserWallpaper, on);
    setBackgroundImage();
}

void ThemePreviewWindowBase::setBackgroundImage()
{
    // Counted up in every branch, so that a switch to the desktop picture or to no picture also
    // cancels a read still under way. For example, a theme's read starts as 4, the user ticks the
    // toggle and the count becomes 5; when the answer for 4 arrives it no longer matches and is
    // dropped.
    const quint64 generation = ++m_backgroundGeneration;
    if (m_isWallpaperSave) {
        m_background = WallpaperService::desktopPicture(screen());
    } else if (m_currentTheme) {
        // A theme's wallpaper is whatever its file names: read on the picture
        // threads, the window meanwhile keeps drawing (and answering).
        QPointer<ThemePreviewWindowBase> self(this);
        themeWallpaperImageAsync(m_currentTheme->wallpaperURL(), size(), this, [self, generation](const QImage &image) {
            if (self && self->m_backgroundGeneration == generation) {
                self->m_background = image;
                self->update();
            }
        });
        // No repaint yet: the old backdrop stays until the callback puts the new one in place.
        return;
    } else {
        m_background = QImage();
    }
    update();
}

void ThemePreviewWindowBase::applyTheme()
{
    // The question is asked only when this flag is set; otherwise the theme is applied at once.
    if (!UserDefaults::standard().boolForKey(QStringLiteral("didSkinChange"))) {
        applyCurrentTheme();
        return;
    }
    auto *alert = new QMessageBox(QMessageBox::Information, QString(), qrlLocalized(QStringLiteral("save.alert")),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("saveAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *save = alert->addButton(qrlLocalized(QStringLiteral("Save")), QMessageBox::AcceptRole);
    QPushButton *dontSave = alert->addButton(qrlLocalized(QStringLiteral("Don't save")), QMessageBox::DestructiveRole);
    alert->addButton(qrlLocalized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    QPointer<ThemePreviewWindowBase> self(this);
    // The alert is shown with open(), so applyTheme returns before an answer comes and the rest
    // happens here. Cancel matches neither button and leaves both the preview and the desktop as
    // they were. Esc counts as Cancel, the one button with the reject role.
    connect(alert, &QMessageBox::buttonClicked, this, [self, save, dontSave](QAbstractButton *button) {
        if (!self)
            return;
        if (button == save) {
            // The request to save goes out before the new theme is applied; the other way round,
            // the desktop to be saved would already have been replaced.
            NotificationCenter::defaultCenter().post(QStringLiteral("need_save_current_theme"));
            self->applyCurrentTheme();
        } else if (button == dontSave) {
            self->applyCurrentTheme();
        }
    });
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void ThemePreviewWindowBase::applyCurrentTheme()
{
    // The toggle's state goes with the call: nothing stored decides it.
    if (m_delegate)
        m_delegate->applyTheme(m_currentTheme, screen(), m_isWallpaperSave);
    // Closing comes last, because the call above still needs this window's screen and theme. The
    // view model thus gets applyTheme first and fullScreenDidClose after it.
    needClose();
}

// Hides QWidget::close, so that the buttons and keys run the clean-up in needClose. The receiver
// is closed but kept until the window is destroyed, as this call may come from one of its own key
// presses through didPress.
void ThemePreviewWindowBase::close()
{
    if (m_targetWindowController)
        m_targetWindowController->close();
    needClose();
}

void ThemePreviewWindowBase::needClose()
{
    // Several ways lead here, for example Apply followed by Esc. The flag lets the first one
    // through, so the view model is told of the closing once.
    if (m_closed)
        return;
    m_closed = true;
    UserDefaults::standard().setBool(kUseUserWallpaper, false);
    if (m_targetWindowController)
        m_targetWindowController->close();
    // Copied to a local because QWidget::close sets off the deletion of this window, after which
    // members must not be relied on. The pointer becomes null by itself if the view model goes
    // away during the close.
    QPointer<ThemeViewModel> delegate = m_delegate;
    QWidget::close();
    if (delegate)
        delegate->fullScreenDidClose();
}

void ThemePreviewWindowBase::showShownImage(const QImage &image)
{
    m_shown = image;
    update();
}

void ThemePreviewWindowBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The constructors ask for the wallpaper before the window has its screen size, so it is read
    // again here once the real size is known. Remembering the size asked for stops repeated reads
    // at one size when the picture stays null or comes back with other dimensions. With the user's
    // own wallpaper on, nothing is read here.
    if (!m_isWallpaperSave && m_currentTheme && (m_background.isNull() || m_background.size() != size())
        && m_requestedBackgroundSize != size()) {
        m_requestedBackgroundSize = size();
        setBackgroundImage();
    }
}

void ThemePreviewWindowBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0.07f, 0.07f, 0.07f, 0.9f));
    // The wallpaper, filling the window and dimmed, then the picture framed over it.
    if (!m_background.isNull()) {
        // Scales to cover the window and centres the overflow: a 1600x1000 picture in a 1920x1080
        // window becomes 1920x1200, drawn from y = -60.
        const QSize fill = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill);
        painter.setOpacity(0.55);
        painter.drawImage(target, m_background);
        painter.setOpacity(1.0);
    }
    if (!m_shown.isNull()) {
        // Leaves an eighth free at the left, right and top and a fifth at the bottom, where the
        // settings panel sits. A 1920x1080 window gives an area of 1440x729, into which the
        // picture is fitted whole.
        const QRect area = rect().adjusted(width() / 8, height() / 8, -width() / 8, -height() / 5);
        const QSize fit = m_shown.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.center() - QPoint(fit.width() / 2, fit.height() / 2), fit);
        QPainterPath clip;
        clip.addRoundedRect(target, 16, 16);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, m_shown);
        // The clip must be lifted before the outline is drawn, or the outer half of its stroke
        // along the rounded edge would be cut away.
        painter.restore();
        painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
        painter.drawPath(clip);
    }
}

// ---- built-in themes ----

NewFullScreenThemePreviewWindow::NewFullScreenThemePreviewWindow(std::shared_ptr<OmbrelThemeCollection> collection,
                                                                 std::shared_ptr<OmbrelThemeInfo> fallback,
                                                                 ThemeViewModel *delegate)
    : ThemePreviewWindowBase(delegate)
    , m_collection(std::move(collection))
{
    connect(m_darkThemeButton, &QPushButton::clicked, this, [this]() { setLightTheme(); });
    std::shared_ptr<OmbrelThemeInfo> first = fallback;
    if (m_collection) {
        // The form the card shows: Apply sets the form on screen, so starting
        // on the collection's other form applied a wallpaper and looks the
        // user never picked. The card's theme is one of the two, or else has
        // the same shade as one of them.
        const auto &light = m_collection->lightTheme;
        const auto &dark = m_collection->darkTheme;
        auto shows = [&](const std::shared_ptr<OmbrelThemeInfo> &form) {
            return form && fallback && form->isDefaultWhite() == fallback->isDefaultWhite();
        };
        // With no better clue the dark form is taken, or the light one if there is no dark. A
        // fallback that is one of the two forms decides by identity; otherwise its shade decides,
        // but only when exactly one form shares it. For example, a separate white theme, beside a
        // white light form and a dark form that is not white, starts on light.
        bool onLight = !dark;
        if (fallback && (fallback == light || fallback == dark))
            onLight = fallback == light;
        else if (shows(light) != shows(dark))
            onLight = shows(light);
        // If the chosen form is null, the fallback stays as the first theme.
        if (const auto &form = onLight ? light : dark)
            first = form;
        m_isLightTheme = onLight;
    }
    m_prevButton->hide();
    // Must follow the choice above: configurateTheme reads m_isLightTheme for the text of the
    // switch button.
    setCurrentTheme(first);
    // The pictures' clocks move on with each minute.
    auto *minutes = new AlignedTimer(this);
    connect(minutes, &AlignedTimer::fired, this, [this]() {
        // Replaces only the pictures and keeps the page the user is on. Calling configurateTheme
        // instead would jump back to the first page and read the wallpaper again every minute.
        if (auto theme = std::dynamic_pointer_cast<OmbrelThemeInfo>(m_currentTheme)) {
            m_promoImages = theme->promoImages();
            showPage();
        }
    });
    // The origin lies one second past a whole minute and the step is 60 seconds, so the timer is
    // aimed at second 01 of each minute, just after the clocks have turned.
    minutes->start(AlignedTimer::firstStepNotBefore(QDateTime::fromSecsSinceEpoch(1, Qt::UTC), 60,
                                                    QDateTime::currentDateTimeUtc()),
                   60000);
}

void NewFullScreenThemePreviewWindow::setCurrentTheme(const std::shared_ptr<OmbrelThemeInfo> &theme)
{
    m_currentTheme = theme;
    configurateTheme();
}

void NewFullScreenThemePreviewWindow::configurateTheme()
{
    // A null theme, or one of another type, gives an empty title, no pictures and no switch
    // button.
    auto theme = std::dynamic_pointer_cast<OmbrelThemeInfo>(m_currentTheme);
    m_promoImages = theme ? theme->promoImages() : QList<QImage>();
    m_titleLabel->setText(theme ? theme->title() : QString());
    m_newField->setVisible(theme && theme->isNew());
    setBackgroundImage();
    m_indexOfPreview = 0;
    const bool several = m_promoImages.size() >= 2;
    m_pageLabel->setVisible(several);
    // The switch needs the theme's permission and both forms present, so a click always has
    // another form to go to.
    const bool switchable = theme && theme->isAllowColorSwitch() && m_collection && m_collection->lightTheme
        && m_collection->darkTheme;
    m_darkThemeButton->setText(
        qrlLocalized(m_isLightTheme ? QStringLiteral("switch theme to dark") : QStringLiteral("switch theme to light")));
    m_darkThemeButton->setVisible(switchable);
    m_prevButton->setVisible(false);
    m_nextButton->setVisible(several);
    m_settingView->show();
    m_wallpaperButton->setChecked(UserDefaults::standard().boolForKey(kUseUserWallpaper));
    showPage();
}

void NewFullScreenThemePreviewWindow::showPage()
{
    // An index past the end gives a null image, which clears the picture. This covers an empty
    // list and a refreshed list shorter than before.
    showShownImage(m_indexOfPreview < m_promoImages.size() ? m_promoImages.at(m_indexOfPreview) : QImage());
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_indexOfPreview + 1).arg(m_promoImages.size()));
}

void NewFullScreenThemePreviewWindow::nextImage()
{
    // The arrow keys get here even while the buttons are hidden, so the limits are checked here
    // and not left to the buttons' visibility. The index stays put at the last picture; there is
    // no wrapping around.
    if (m_promoImages.size() <= 1)
        return;
    if (m_indexOfPreview < m_promoImages.size() - 1)
        ++m_indexOfPreview;
    else
        m_nextButton->hide();
    m_prevButton->show();
    showPage();
}

void NewFullScreenThemePreviewWindow::prevImage()
{
    if (m_promoImages.size() <= 1)
        return;
    if (m_indexOfPreview > 0)
        --m_indexOfPreview;
    else
        m_prevButton->hide();
    m_nextButton->show();
    showPage();
}

void NewFullScreenThemePreviewWindow::setLightTheme()
{
    if (!m_collection)
        return;
    // Flipped before setCurrentTheme, so that the button then offers the opposite form. The new
    // form starts at its first picture.
    m_isLightTheme = !m_isLightTheme;
    auto next = m_isLightTheme ? m_collection->lightTheme : m_collection->darkTheme;
    if (next)
        setCurrentTheme(next);
}

// ---- user themes ----

FullScreenThemePreviewWindow::FullScreenThemePreviewWindow(QList<std::shared_ptr<OMSkinItem>> allThemes,
                                                           std::shared_ptr<OMSkinItem> current,
                                                           ThemeViewModel *delegate)
    : ThemePreviewWindowBase(delegate)
    , m_allThemes(std::move(allThemes))
{
    // User themes have no light and dark pair and a single picture each, so the switch button and
    // the page count are not used. Stepping moves between themes here, and the arrows appear when
    // there are at least two.
    m_darkThemeButton->hide();
    m_pageLabel->hide();
    const bool several = m_allThemes.size() > 1;
    m_prevButton->setVisible(several);
    m_nextButton->setVisible(several);
    setCurrentTheme(std::move(current));
}

void FullScreenThemePreviewWindow::setCurrentTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    m_currentTheme = theme;
    configurateTheme();
}

void FullScreenThemePreviewWindow::configurateTheme()
{
    m_wallpaperButton->setChecked(UserDefaults::standard().boolForKey(kUseUserWallpaper));
    // For this type of theme, isNewTheme decides whether the wallpaper toggle is offered.
    if (auto older = std::dynamic_pointer_cast<OmbrelThemeInfoCustom>(m_currentTheme))
        m_wallpaperButton->setVisible(older->isNewTheme());
    m_titleLabel->setText(m_currentTheme ? m_currentTheme->title() : QString());
    m_newField->setVisible(m_currentTheme && m_currentTheme->isNew());
    showShownImage(m_currentTheme ? m_currentTheme->previewImage() : QImage());
    setBackgroundImage();
}

void FullScreenThemePreviewWindow::rotateTheme(bool forward)
{
    if (m_allThemes.size() < 2)
        return;
    // Compares pointers, so two themes with the same title stay distinct. If the current theme is
    // not in the list, position remains -1: a step forward gives 0, the first theme, and a step
    // back gives -2, which wraps to the last. In a list of four, forward from 3 gives 4 and wraps
    // to 0, and back from 0 gives -1 and wraps to 3.
    int position = -1;
    for (int i = 0; i < m_allThemes.size(); ++i) {
        if (m_allThemes.at(i) == m_currentTheme)
            position = i;
    }
    position += forward ? 1 : -1;
    if (position < 0)
        position = int(m_allThemes.size()) - 1;
    else if (position >= m_allThemes.size())
        position = 0;
    setCurrentTheme(m_allThemes.at(position));
}
