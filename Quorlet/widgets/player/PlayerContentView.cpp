/*
 * Implements the shared behaviour of the player widget's variants. Placing helpers create the
 * controls with their starting look, view-model updates write the player's state into the slider,
 * buttons and labels, and clicks go out through the delegate. The switching, shuffle, source and
 * time classes each extend the updates they inherit by calling the parent's version first. A
 * variant need not have every control, so the updates test a control for null before touching it.
 * The variant number selects the looks used for fonts, colours and appearance keys.
 */
#include "widgets/player/PlayerContentView.h"

#include "appearance/ApplyAppearance.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/QRLButton.h"
#include "uikit/QRLImageView.h"
#include "uikit/ScaledControls.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/player/PlayerButton.h"
#include "widgets/player/PlayerLooks.h"
#include "widgets/player/PlayerSlider.h"
#include "widgets/player/PlayerTitleLabel.h"

#include <QAbstractButton>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <cmath>

PlayerContentView::PlayerContentView(int variant, const QSize &designSize, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    resize(designSize);
}

PlayerContentView::~PlayerContentView() = default;

QImage PlayerContentView::buttonImage(const QString &name)
{
    return QRLImage::named(name, QSize(64, 64));
}

// The button starts white; the colour updates further down retint it. Its click is not connected
// here but in connectControls().
ScaledButton *PlayerContentView::makeButton(const char *name, const QString &image, const QRectF &frame)
{
    auto *button = placed(new PlayerButton(this), name, frame);
    button->setImage(buttonImage(image));
    button->setShapeColor(Qt::white);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Font and light-mode colour come from the variant's looks entry for `key`; without an entry the
// label keeps its own defaults. Tabular figures give digits equal widths, so a running time does
// not shift sideways.
ValueLabel *PlayerContentView::makeValueLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                              const QString &key)
{
    auto *label = placed(new ValueLabel(this), name, frame);
    label->setAlignment(alignment);
    label->setTabularFigures(true);
    if (const auto *e = SystemLooks::find(PlayerLooks::table(m_variant), key)) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
    }
    return label;
}

PlayerTitleLabel *PlayerContentView::makeTitleLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                                    const QString &key)
{
    auto *label = placed(new PlayerTitleLabel(this), name, frame);
    label->setAlignment(alignment);
    if (const auto *e = SystemLooks::find(PlayerLooks::table(m_variant), key)) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
    }
    // The same placeholder that updateTrackTitle() shows for a missing title.
    label->setText(QStringLiteral("-"));
    return label;
}

void PlayerContentView::setScale(double scale)
{
    // Must be read before the base call, which may already store the new scale and so hide the
    // change. The subclasses' setScale() methods follow the same order.
    const bool changed = scale != this->scale();
    WidgetContentView::setScale(scale);
    if (!changed)
        return;
    for (ScaledButton *b : {playButton.data(), repeatButton.data()})
        if (b)
            b->setScale(scale);
}

// Without a slider there is nothing to set up. PlayerTimeContentView adds its time labels to this
// step.
void PlayerContentView::configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model)
{
    if (!playingSlider)
        return;
    playingSlider->setDelegate(sliderDelegate);
    playingSlider->setCurrentValue(model.currentPlayingProgress());
}

// The colour is also remembered: addShadowSlider() and tintWithCurrentColor() use it later, so
// they must run after this to pick up a new colour.
void PlayerContentView::updateAppereanceWithColor(const QColor &color, bool isWhite, bool isPlaying)
{
    Q_UNUSED(isPlaying)
    m_currentColor = color;
    m_isWhite = isWhite;
    if (playingSlider)
        playingSlider->setColor(color);
}

void PlayerContentView::updatePlayButtonWithColor(const QColor &color)
{
    // When the variant has a default look, the play button is not tinted from here;
    // updatePlayingButton() makes the same exception.
    if (defaultAppereance() || !playButton)
        return;
    playButton->setShapeColor(color);
}

void PlayerContentView::updatePlayingButton(bool isPlaying)
{
    // A repeated state returns early, so the picture is fetched again only when playback starts or
    // stops.
    if (!playButton || m_playing == isPlaying)
        return;
    m_playing = isPlaying;
    if (!defaultAppereance())
        playButton->setShapeColor(m_colorPlayButton);
    playButton->setImage(buttonImage(isPlaying ? QStringLiteral("pause") : QStringLiteral("play")));
}

void PlayerContentView::addShadowSlider()
{
    if (playingSlider)
        playingSlider->setShadowColor(m_currentColor);
}

// Gives the slider's own value, or 0 when the variant has no slider.
double PlayerContentView::playerSliderDidChangedValue() const
{
    return playingSlider ? playingSlider->currentValue() : 0;
}

QString PlayerContentView::repeatImageName(unsigned mode) const
{
    // Mode 2 repeats all and mode 1 repeats one; any other number counts as off. The suffix then
    // selects the variant's own set of pictures.
    const QString base = mode == 2 ? QStringLiteral("repeat_all")
                         : mode == 1 ? QStringLiteral("repeat_one")
                                     : QStringLiteral("repeat_off");
    return base + repeatSuffix();
}

void PlayerContentView::updateRepeatButtonWithViewModel(const PlayerContentViewModel &model)
{
    if (!repeatButton)
        return;
    const unsigned mode = model.songRepeatMode();
    repeatButton->setAlphaValue(mode == 0 ? 0.5 : 1.0);
    // Polls repeat this every few seconds: redraw the picture only when it changes.
    const QString name = repeatImageName(mode);
    // The name of the picture on show is kept on the button itself. A new button has no such
    // property, so its first update always sets the picture.
    if (repeatButton->property("quorletImageName").toString() != name) {
        repeatButton->setProperty("quorletImageName", name);
        repeatButton->setImage(buttonImage(name));
    }
    repeatButton->update();
}

void PlayerContentView::didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model)
{
    // Only a player that takes a new position lets the slider be dragged.
    if (playingSlider)
        playingSlider->setSliderEnabled(model.canSeek());
}

void PlayerContentView::didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model)
{
    if (playingSlider)
        playingSlider->setCurrentValue(model.currentPlayingProgress());
}

// Like the other actions below, this does nothing while no delegate is set. The view does not
// change its own state on a click; that is left to the update methods.
void PlayerContentView::playButtonAction()
{
    if (auto *d = delegate())
        d->playAction();
}

void PlayerContentView::repeatButtonAction()
{
    if (auto *d = delegate())
        d->repeatAction();
}

void PlayerContentView::selectAppleMusic()
{
    if (auto *d = delegate())
        d->sourceActionWithIsPreferedSpotify(false);
}

void PlayerContentView::selectSpotify()
{
    if (auto *d = delegate())
        d->sourceActionWithIsPreferedSpotify(true);
}

// Finds the button or slider under a point given in this view's coordinates, searching depth
// first. Hidden widgets and image views are skipped with all their children, and a button or
// slider is never searched inside. Where controls overlap, the first in child order wins. Nothing
// is found while the view itself is not visible.
QWidget *PlayerContentView::controllForPoint(const QPointF &point) const
{
    // A std::function, because the lambda has to call itself by name.
    std::function<QWidget *(const QWidget *, const QPointF &)> search = [&](const QWidget *parent,
                                                                          const QPointF &p) -> QWidget * {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || !w->isVisible() || dynamic_cast<QRLImageView *>(w))
                continue;
            // Each level moves the point into the child's coordinates: for a button at (5, 5) in a
            // container at (20, 100), the view's (30, 110) becomes (10, 10) and then (5, 5).
            const QPointF local = p - QPointF(w->pos());
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<PlayerSlider *>(w)) {
                if (QRectF(w->rect()).contains(local))
                    return w;
                continue;
            }
            if (QWidget *hit = search(w, local))
                return hit;
        }
        return nullptr;
    };
    return search(this, point);
}

// Sends a mock model through the ordinary update methods, so a preview is filled the same way as a
// view with a live player.
void PlayerContentView::makePreviewData()
{
    MockPlayerContentViewModel mock;
    updateRepeatButtonWithViewModel(mock);
    updateShuffleWithAlpha(1.0);
    didChangedCurrentPlaylistWithViewModel(mock);
    didChangedPlayingProgressWithViewModel(mock);
    didChangedTrackWithViewModel(mock);
    updateTrackWithTitle(QStringLiteral("Track title"));
}

// Hours appear only when there are any, and without padding: 65 gives 01:05, 3725 gives 1:02:05,
// and a negative time gives 00:00.
QString PlayerContentView::trackTimeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

void PlayerContentView::updateTrackTitle(PlayerTitleLabel *label, const std::optional<QString> &title)
{
    // In the customization window the title is left as it is, whatever track is reported.
    if (!label || isInCustomizationWindow())
        return;
    label->setText(title && !title->isEmpty() ? *title : QStringLiteral("-"));
}

void PlayerContentView::tintWithCurrentColor(ScaledButton *button)
{
    if (button)
        button->setShapeColor(m_currentColor);
}

// popup() returns at once, so the menu lives on the heap and deletes itself on closing. It opens
// at the cursor, not at the anchor. The submenu is titled with the current source, which is Music
// when there is no data source.
void PlayerContentView::showPlaylistMenu(QWidget *anchor)
{
    Q_UNUSED(anchor)
    auto *menu = new QMenu(Localization::localized(QStringLiteral("Playlist")));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool spotify = dataSource() && dataSource()->isPreferedSpotify();
    QMenu *source = menu->addMenu(spotify ? QStringLiteral("Spotify") : QStringLiteral("Music"));
    source->addAction(QStringLiteral(" Music"), this, &PlayerContentView::selectAppleMusic);
    source->addAction(QStringLiteral(" Spotify"), this, &PlayerContentView::selectSpotify);
    menu->popup(QCursor::pos());
}

// Offers the two sources directly, without the submenu of showPlaylistMenu(); lifetime and
// position are handled as there.
void PlayerContentView::showSourceMenu(QWidget *anchor)
{
    Q_UNUSED(anchor)
    auto *menu = new QMenu(Localization::localized(QStringLiteral("Source")));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral(" Music"), this, &PlayerContentView::selectAppleMusic);
    menu->addAction(QStringLiteral(" Spotify"), this, &PlayerContentView::selectSpotify);
    menu->popup(QCursor::pos());
}

void PlayerContentView::updateTimeLabels(ValueLabel *current, ValueLabel *duration, const PlayerContentViewModel &model)
{
    if (current)
        current->setText(trackTimeText(model.currentTime()));
    if (duration)
        duration->setText(trackTimeText(model.duration()));
}

// --- appearance ----------------------------------------------------------------

std::shared_ptr<WidgetAppereanceInfo> PlayerContentView::defaultAppereance() const
{
    return PlayerLooks::build(m_variant);
}

QStringList PlayerContentView::sortTitles() const
{
    return PlayerLooks::sortTitles(m_variant);
}

QList<QWidget *> PlayerContentView::viewsforAppereanceKey(const QString &key) const
{
    // Opacity belongs to the view as a whole; other keys go to the variant. The cast is needed
    // because the list holds non-const widgets while this lookup is const.
    if (key == QLatin1String("opacity"))
        return {const_cast<PlayerContentView *>(this)};
    QList<QWidget *> out;
    for (QWidget *w : variantViews(key))
        if (w)
            out << w;
    return out;
}

// The leading :: calls the free function that applies the look; without it the name would resolve
// to this class's own methods.
void PlayerContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    m_isWhite = isWhite;
    ::updateAppereance(this, appearance, isWhite);
}

// Reads a mark on the top-level window each time, so the answer follows the view when it moves to
// another window.
bool PlayerContentView::isInCustomizationWindow() const
{
    const QWidget *top = window();
    return top && top->property("quorletCustomizationWindow").toBool();
}

// --- intermediates -------------------------------------------------------------

QList<QWidget *> PlayerContentView::viewsForKey(const QString &key, ViewsByKey table)
{
    // The first entry with the name wins, and an unknown key gives an empty list.
    for (const auto &[name, views] : table)
        if (key == QLatin1String(name))
            return views;
    return {};
}

ScaledImageView *PlayerSourceContentView::placedSourceImage(const QRectF &frame)
{
    auto *image = placed(new ScaledImageView(this), "sourceButtonImage", frame);
    image->setImage(buttonImage(QStringLiteral("music_source")));
    image->setImageIsTemplate(true);
    return image;
}

// Call once, after the buttons are placed: a null button cannot be connected, and a second call
// would make each click act twice. The menu button is optional.
void PlayerSwitchingContentView::connectControls(QAbstractButton *menuButton)
{
    connect(playButton, &QAbstractButton::clicked, this, &PlayerContentView::playButtonAction);
    connect(repeatButton, &QAbstractButton::clicked, this, &PlayerContentView::repeatButtonAction);
    connect(nextButton, &QAbstractButton::clicked, this, &PlayerSwitchingContentView::nextButtonAction);
    connect(previousButton, &QAbstractButton::clicked, this, &PlayerSwitchingContentView::previousButtonAction);
    if (menuButton)
        connect(menuButton, &QAbstractButton::clicked, this, [this, menuButton] { showPlaylistMenu(menuButton); });
}

void PlayerShuffleContentView::connectControls(QAbstractButton *menuButton)
{
    PlayerSwitchingContentView::connectControls(menuButton);
    connect(shuffleButton, &QAbstractButton::clicked, this, &PlayerShuffleContentView::shuffleButtonAction);
}

void PlayerSwitchingContentView::nextButtonAction()
{
    if (auto *d = delegate())
        d->nextTrackAction();
}

void PlayerSwitchingContentView::previousButtonAction()
{
    if (auto *d = delegate())
        d->previousTrackAction();
}

// Tints only the next and previous buttons on top of the slider; the play button has its own
// updatePlayButtonWithColor().
void PlayerSwitchingContentView::updateAppereanceWithColor(const QColor &color, bool isWhite, bool isPlaying)
{
    PlayerContentView::updateAppereanceWithColor(color, isWhite, isPlaying);
    for (ScaledButton *b : {nextButton.data(), previousButton.data()})
        if (b)
            b->setShapeColor(color);
}

void PlayerSwitchingContentView::setScale(double scale)
{
    const bool changed = scale != this->scale();
    PlayerContentView::setScale(scale);
    if (!changed)
        return;
    for (ScaledButton *b : {nextButton.data(), previousButton.data()})
        if (b)
            b->setScale(scale);
}

void PlayerShuffleContentView::shuffleButtonAction()
{
    if (auto *d = delegate())
        d->shuffleAction();
}

// The alpha is the whole shuffle display: it dims the button, and the picture stays the same.
void PlayerShuffleContentView::updateShuffleWithAlpha(double alpha)
{
    PlayerSwitchingContentView::updateShuffleWithAlpha(alpha);
    if (shuffleButton) {
        shuffleButton->setAlphaValue(alpha);
        shuffleButton->update();
    }
}

void PlayerShuffleContentView::setScale(double scale)
{
    const bool changed = scale != this->scale();
    PlayerSwitchingContentView::setScale(scale);
    if (changed && shuffleButton)
        shuffleButton->setScale(scale);
}

void PlayerSourceContentView::sourceButtonAction()
{
    showSourceMenu(sourceButtonTitle);
}

// Lays one clickable button over the source icon and its title, so both must be in place first.
// With an icon at (10, 10) sized 16 x 16 and a title at (30, 8) sized 60 x 20, it covers 80 x 20
// from (10, 8).
void PlayerSourceContentView::makeSourceButton()
{
    if (!sourceButtonTitle || !sourceButtonImage)
        return;
    const QRect area = sourceButtonImage->geometry().united(sourceButtonTitle->geometry());
    auto *button = placed(new QRLButton(this), "sourceButton", QRectF(area));
    button->setCursor(Qt::PointingHandCursor);
    // Keeps the button above the icon and title, so that it receives the clicks.
    button->raise();
    sourceButton = button;
    connect(button, &QAbstractButton::clicked, this, &PlayerSourceContentView::sourceButtonAction);
}

QString PlayerSourceContentView::sourceTitle() const
{
    return sourceButtonTitle ? sourceButtonTitle->text() : QString();
}

// The source name is refreshed along with the slider's seek permission, as both can change with
// the player.
void PlayerSourceContentView::didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::didChangedCurrentPlaylistWithViewModel(model);
    updateSourceWithSourceButtonTitle(sourceButtonTitle, model);
}

void PlayerSourceContentView::updateSourceWithSourceButtonTitle(ValueLabel *label, const PlayerContentViewModel &model)
{
    if (label)
        label->setText(model.isPreferedSpotify() ? QStringLiteral("Spotify") : QStringLiteral("Music"));
}

void PlayerSourceContentView::setScale(double scale)
{
    PlayerShuffleContentView::setScale(scale);
}

// Fills the times at once, so the labels need not wait for the first progress update.
void PlayerTimeContentView::configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::configureWith(sliderDelegate, model);
    updateTimeLabels(currentTimeLabel, durationLabel, model);
}

// Slider and labels are updated from the same model, which keeps them in step.
void PlayerTimeContentView::didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::didChangedPlayingProgressWithViewModel(model);
    updateTimeLabels(currentTimeLabel, durationLabel, model);
}

void PlayerTimeContentView::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerShuffleContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}
