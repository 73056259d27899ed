/*
 * Builds the eight player views, each a fixed arrangement of slider, buttons and labels, some with
 * a cover, plus the panels that paint coloured shapes behind them. A constructor creates the
 * children at design coordinates and then connects the controls. Model changes arrive through the
 * didChanged and updateTrackWithTitle overrides, which run the base version first and then refresh
 * the variant's own views, while variantViews maps style keys to the views they cover. Creation
 * order matters: Qt stacks a later child above earlier siblings, so panels are made before what
 * lies on them.
 */
#include "widgets/player/PlayerVariants.h"

#include "uikit/ImageViews.h"
#include "uikit/ScaledControls.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/player/PlayerLooks.h"
#include "widgets/player/PlayerSlider.h"
#include "widgets/player/PlayerTitleLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Both constants include vertical centring, so a label taller than its text keeps the text in the
// middle of its rect.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Center = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

// --- panels --------------------------------------------------------------------

PlayerPanelView::PlayerPanelView(QWidget *parent) : QWidget(parent)
{
    // The panel paints only its path, so whatever lies behind it stays visible outside rounded
    // corners and beside a narrowed line.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlayerPanelView::setFillColor(const QColor &color) { m_fill = color; update(); }
// Zero or less means no limit for this and for the line width: paintEvent narrows the shape only
// when the value is above 0 and smaller than the view.
void PlayerPanelView::setLineHeight(double height) { m_lineHeight = height; update(); }
void PlayerPanelView::setLineWidth(double width) { m_lineWidth = width; update(); }
void PlayerPanelView::setBorderColor(const QColor &color) { m_border = color; update(); }
void PlayerPanelView::setCornerRadius(double radius) { m_corner = radius; update(); }
void PlayerPanelView::setBottomCornersOnly(bool on) { m_bottomOnly = on; update(); }

// NaN, infinite and negative widths are ignored and the former width stays, so paintEvent can
// halve the width for its inset without a check. Zero is accepted and means no border.
void PlayerPanelView::setBorderWidth(double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    m_borderWidth = width;
    update();
}

// The progress colour fills the panel. The border takes its own colour if there is one, otherwise
// the background colour; the border width is not touched, so at width 0 the colour stays unseen.
void PlayerPanelView::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                  const std::optional<QColor> &border)
{
    m_fill = progres;
    m_border = border.value_or(background);
    update();
}

void PlayerPanelView::customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner)
{
    m_fill = fill;
    m_border = stroke;
    // A stroke colour would not show at width 0, so 2 is put in; a width set earlier is kept.
    if (m_borderWidth == 0)
        m_borderWidth = 2;
    m_corner = corner;
    update();
}

// Builds the shape in steps: inset for the border, narrow to a centred line if one is asked for,
// then round the corners. The border and the fill use the same path, so they cannot drift apart.
void PlayerPanelView::paintEvent(QPaintEvent *)
{
    // A border counts only when it has both width and some opacity. With no border and a clear
    // fill nothing would show, so painting ends early.
    const bool stroked = m_borderWidth > 0 && m_border.alpha() > 0;
    if (m_fill.alpha() == 0 && !stroked)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so half its width would fall outside the view and be
    // clipped. With a border of 2 the inset is 1, and a 96 by 32 panel gets a 94 by 30 path.
    const double inset = stroked ? m_borderWidth / 2 : 0;
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A hairline thinner than the view, centred in it.
    if (m_lineHeight > 0 && m_lineHeight < r.height())
        r = QRectF(r.left(), r.center().y() - m_lineHeight / 2, r.width(), m_lineHeight);
    // Works like the height above, across the view: a panel 5 wide with a line width of 3 and no
    // border paints from x 1 to 4. A line width of 5 or more leaves the full width.
    if (m_lineWidth > 0 && m_lineWidth < r.width())
        r = QRectF(r.center().x() - m_lineWidth / 2, r.top(), m_lineWidth, r.height());
    QPainterPath path;
    if (m_bottomOnly && m_corner > 0) {
        // The radius may not pass half the shorter side, or the two bottom arcs would overlap. For
        // a 288 by 52 shape the limit is 26, so a radius of 16 is used as it is.
        const double c = std::min(m_corner, std::min(r.width(), r.height()) / 2);
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - c);
        // Qt measures arc angles counter-clockwise from three o'clock, so a sweep of -90 from 0
        // runs clockwise from the right edge to the bottom edge. The next arc goes on from 270 to
        // 180, ending on the left edge, and closing the path draws the left side up to the square
        // top corner.
        path.arcTo(QRectF(r.right() - 2 * c, r.bottom() - 2 * c, 2 * c, 2 * c), 0, -90);
        path.lineTo(r.left() + c, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * c, 2 * c, 2 * c), 270, -90);
        path.closeSubpath();
    } else {
        path.addRoundedRect(r, m_corner, m_corner);
    }
    p.setPen(stroked ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
    p.setBrush(m_fill);
    p.drawPath(path);
}

// Unlike the base version this ignores the separate border colour: the border is drawn in the
// background colour and the fill in the progress colour. A width already set, such as the one
// PlayerContentView5::setScale derives, is kept; only 0 becomes 2.
void PlayerBackgroundView5::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                        const std::optional<QColor> &)
{
    setFillColor(progres);
    setBorderColor(background);
    if (borderWidth() == 0)
        setBorderWidth(2);
}

PlayerContentBottomView8::PlayerContentBottomView8(QWidget *parent) : PlayerPanelView(parent)
{
    setCornerRadius(16);
    setBottomCornersOnly(true);
}

// The shape of this panel belongs to the layout, so the fill, stroke and radius passed in are all
// ignored. Only the fixed radius of 16 and the square top corners are put back; the colours stay
// as they were.
void PlayerContentBottomView8::customizeBackgroundWithColor(const QColor &, const QColor &, double)
{
    setCornerRadius(16);
    setBottomCornersOnly(true);
}

// --- variant 1 -----------------------------------------------------------------

PlayerContentView1::PlayerContentView1(QWidget *parent)
    : PlayerSourceContentView(1, PlayerLayouts::table().designSize(1), parent)
{
    // The braces hold x, y, width and height in design coordinates, here a 16 by 16 icon at 16,
    // 14.
    sourceButtonImage = placedSourceImage({16, 14, 16, 16});
    sourceButtonTitle = makeValueLabel("sourceButtonTitle", {36, 12, 140, 20}, Left, QStringLiteral("music source"));
    makeSourceButton();
    // Made before the artwork so that it lies beneath it. The panel is 96 square and the artwork
    // 104, both centred on x 124 and both ending at y 140.
    shadowView = placed(new PlayerPanelView(this), "shadowView", {76, 44, 96, 96});
    currentTrackArtwork = placed(new BorderScaleImageView(this), "currentTrackArtwork", {72, 36, 104, 104});
    currentTrackArtwork->setImageScaling(QRLImageScaling::AspectFill);
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {16, 148, 216, 22}, Center, QStringLiteral("track name"));
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {24, 178, 200, 12});
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {28, 206, 20, 20});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {68, 204, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {108, 200, 32, 32});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {156, 204, 24, 24});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {200, 206, 20, 20});
    connectControls();
    // Brings the shadow in line with the artwork's state from the start, before a track or a look
    // has arrived.
    artworkRule();
}

// In this variant the background key leads to the cover, not to the view itself, so a background
// style lands on the artwork. The shadow has no key, because artworkRule colours it.
QList<QWidget *> PlayerContentView1::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"repeat & shuffle", {repeatButton, shuffleButton}},
                             {"player buttons", {playButton, nextButton, previousButton}},
                             {"slider", {playingSlider}},
                             {"music source", {sourceButtonTitle, sourceButtonImage}},
                             {"track name", {currentTrackTitle}},
                             {"background", {currentTrackArtwork}}});
}

// The radius of 2 is set after the base has run, so it holds over one the base may have applied.
// The shadow copies the radius when artworkRule next runs with a cover present.
void PlayerContentView1::configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model)
{
    PlayerSourceContentView::configureWith(sliderDelegate, model);
    if (currentTrackArtwork)
        currentTrackArtwork->setCornerRadius(2);
}

// Passes the scale to the play button and the source icon. The artwork is left out here and gets
// its scale through updateScale.
void PlayerContentView1::setScale(double scale)
{
    PlayerSourceContentView::setScale(scale);
    if (playButton)
        playButton->setScale(scale);
    if (sourceButtonImage)
        sourceButtonImage->setScale(scale);
}

// Scales the cover alone and does not call the base, so the cover can change size while the
// controls keep theirs.
void PlayerContentView1::updateScale(double scale)
{
    if (currentTrackArtwork)
        currentTrackArtwork->setScale(scale);
}

// Keeps the shadow in step with the cover: shown with a matching corner radius while there is an
// image, hidden without one. It reads the image, the radius and isWhite(), so it has to run again
// after a change to the image or the look.
void PlayerContentView1::artworkRule()
{
    if (!currentTrackArtwork || !shadowView)
        return;
    if (!currentTrackArtwork->image().isNull()) {
        shadowView->show();
        // Half transparent black when isWhite() holds, half transparent white otherwise; the three
        // channels share one value, so the shadow stays grey-neutral.
        shadowView->setFillColor(QColor::fromRgbF(isWhite() ? 0 : 1, isWhite() ? 0 : 1, isWhite() ? 0 : 1, 0.5));
        shadowView->setCornerRadius(currentTrackArtwork->cornerRadius());
    } else {
        currentTrackArtwork->setScale(currentTrackArtwork->scale());
        shadowView->hide();
    }
}

void PlayerContentView1::didChangedTrackWithViewModel(const PlayerContentViewModel &model)
{
    PlayerSourceContentView::didChangedTrackWithViewModel(model);
    // The image has to be set before artworkRule, which decides by looking at it. In the other
    // order the shadow would follow the previous track's cover.
    if (currentTrackArtwork)
        currentTrackArtwork->setImage(model.artworkToPlayingTrack());
    artworkRule();
}

void PlayerContentView1::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerSourceContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

// The base takes in the new look first, then artworkRule picks the shadow colour again because
// black or white depends on isWhite(). Preview data is filled in only inside the customization
// window, so a live widget keeps its real track.
void PlayerContentView1::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    PlayerSourceContentView::updateAppereance(appearance, isWhite);
    artworkRule();
    if (isInCustomizationWindow())
        makePreviewData();
}

// --- variant 2 -----------------------------------------------------------------

PlayerContentView2::PlayerContentView2(QWidget *parent)
    : PlayerSourceContentView(2, PlayerLayouts::table().designSize(2), parent)
{
    shadowView = placed(new PlayerPanelView(this), "shadowView", {56, 16, 112, 112});
    shadowView->setCornerRadius(8);
    currentTrackArtwork2 = placed(new QRLImageView(this), "currentTrackArtwork2", {56, 16, 112, 112});
    currentTrackArtwork2->setImageScaling(QRLImageScaling::AspectFill);
    currentTrackArtwork2->setCornerRadius(8);
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {16, 134, 192, 20}, Center, QStringLiteral("track name"));
    sourceButtonImage = placedSourceImage({16, 158, 16, 16});
    sourceButtonTitle = makeValueLabel("sourceButtonTitle", {36, 156, 130, 20}, Left, QStringLiteral("music source"));
    makeSourceButton();
    playlistButton = makeButton("playlistButton", QStringLiteral("playlist"), {188, 156, 20, 20});
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {16, 178, 192, 10});
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {16, 196, 20, 20});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {56, 194, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {96, 190, 32, 32});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {144, 194, 24, 24});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {188, 196, 20, 20});
    // Its playlist menu lists nothing yet but the source.
    connectControls(playlistButton);
}

QList<QWidget *> PlayerContentView2::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"repeat & shuffle", {repeatButton, shuffleButton, playlistButton}},
                             {"player buttons", {playButton, nextButton, previousButton}},
                             {"slider", {playingSlider}},
                             {"music source", {sourceButtonTitle, sourceButtonImage}},
                             {"track name", {currentTrackTitle}},
                             {"background", {shadowView}}});
}

void PlayerContentView2::setScale(double scale)
{
    PlayerSourceContentView::setScale(scale);
    if (playlistButton)
        playlistButton->setScale(scale);
    if (sourceButtonImage)
        sourceButtonImage->setScale(scale);
}

void PlayerContentView2::didChangedTrackWithViewModel(const PlayerContentViewModel &model)
{
    PlayerSourceContentView::didChangedTrackWithViewModel(model);
    const QImage artwork = model.artworkToPlayingTrack();
    if (currentTrackArtwork2)
        currentTrackArtwork2->setImage(artwork);
    if (shadowView) {
        shadowView->show();
        // This call settles the visibility: a null cover leaves the panel shown, a real one hides
        // it.
        shadowView->setVisible(artwork.isNull());
    }
}

void PlayerContentView2::didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model)
{
    PlayerSourceContentView::didChangedCurrentPlaylistWithViewModel(model);
    // Decided anew on each playlist change, so the button comes back when the selected source is
    // no longer Spotify.
    if (playlistButton)
        playlistButton->setHidden(model.isSelectedSpotify());
}

void PlayerContentView2::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerSourceContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

void PlayerContentView2::makePreviewData()
{
    PlayerSourceContentView::makePreviewData();
    // Hidden after the base has filled in its preview data, so the preview has no playlist button
    // whatever the source.
    if (playlistButton)
        playlistButton->hide();
}

// --- variant 3 -----------------------------------------------------------------

PlayerContentView3::PlayerContentView3(QWidget *parent)
    : PlayerSourceContentView(3, PlayerLayouts::table().designSize(3), parent)
{
    // This variant has no title label and no cover: its top row holds the source icon and name
    // with the playlist button at the right, above the slider and the buttons.
    sourceButtonImage = placedSourceImage({16, 12, 16, 16});
    sourceButtonTitle = makeValueLabel("sourceButtonTitle", {36, 10, 180, 20}, Left, QStringLiteral("music source"));
    makeSourceButton();
    playlistButton = makeButton("playlistButton", QStringLiteral("playlist"), {260, 10, 20, 20});
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {16, 34, 264, 12});
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {16, 58, 20, 20});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {88, 56, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {132, 52, 32, 32});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {184, 56, 24, 24});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {260, 58, 20, 20});
    connectControls(playlistButton);
}

// The background key returns this view itself. The list holds non-const pointers and the method is
// const, hence the cast. The playlist button follows the music source style here, not repeat and
// shuffle as in variant 2.
QList<QWidget *> PlayerContentView3::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"repeat & shuffle", {repeatButton, shuffleButton}},
                             {"player buttons", {playButton, nextButton, previousButton}},
                             {"slider", {playingSlider}},
                             {"music source", {sourceButtonTitle, sourceButtonImage, playlistButton}},
                             {"background", {const_cast<PlayerContentView3 *>(this)}}});
}

// The playlist button and the source icon belong to this layout, so they are given the scale here,
// after the base has done its part.
void PlayerContentView3::setScale(double scale)
{
    PlayerSourceContentView::setScale(scale);
    if (playlistButton)
        playlistButton->setScale(scale);
    if (sourceButtonImage)
        sourceButtonImage->setScale(scale);
}

// --- variant 4 -----------------------------------------------------------------

PlayerContentView4::PlayerContentView4(QWidget *parent)
    : PlayerShuffleContentView(4, PlayerLayouts::table().designSize(4), parent)
{
    currentTrackArtwork3 = placed(new ScaledImageView(this), "currentTrackArtwork3", {8, 8, 88, 88});
    currentTrackArtwork3->setImageScaling(QRLImageScaling::AspectFill);
    currentTrackArtwork3->setCornerRadius(8);
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {112, 10, 240, 28}, Left, QStringLiteral("track name"));
    // Lies under the slider and the buttons, so it is made before them. It spans x 104 to 360 and
    // y 44 to 96, and the controls stay inside: the slider runs from 116 to 348 and the play
    // button ends at y 92. A control moved out of that range would leave its backdrop.
    backgroundAlphaView = placed(new PlayerPanelView(this), "backgroundAlphaView", {104, 44, 256, 52});
    backgroundAlphaView->setCornerRadius(12);
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {116, 48, 232, 10});
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {116, 66, 20, 20});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {160, 64, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {196, 60, 32, 32});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {240, 64, 24, 24});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {288, 66, 20, 20});
    playlistButton = makeButton("playlistButton", QStringLiteral("music_source"), {328, 66, 20, 20});
    connectControls(playlistButton);
    // Runs the track update once with a mock model, so the cover view has an image, either the
    // model's artwork or the placeholder, before a real track arrives. It comes last because the
    // views it fills must exist. Inside a constructor the call reaches this class's version, not
    // one of a subclass.
    didChangedTrackWithViewModel(MockPlayerContentViewModel());
}

QList<QWidget *> PlayerContentView4::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"cover back", {currentTrackArtwork3}},
                             {"repeat & shuffle", {repeatButton, shuffleButton}},
                             {"player buttons", {playButton, nextButton, previousButton}},
                             {"music source icon", {playlistButton}},
                             {"slider", {playingSlider}},
                             {"controls background", {backgroundAlphaView}},
                             {"track name", {currentTrackTitle}},
                             {"background", {const_cast<PlayerContentView4 *>(this)}}});
}

// The cover is scaled along with the controls here, unlike variant 1, which scales its cover in
// updateScale.
void PlayerContentView4::setScale(double scale)
{
    PlayerShuffleContentView::setScale(scale);
    if (playlistButton)
        playlistButton->setScale(scale);
    if (currentTrackArtwork3)
        currentTrackArtwork3->setScale(scale);
}

// Sets the image and both template flags from one test, whether the artwork is null. A real cover
// clears the flags so it keeps its own colours; the placeholder sets them so it can take the
// style's colour. Changing one without the other could tint a cover or leave the placeholder
// untinted.
void PlayerContentView4::didChangedTrackWithViewModel(const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::didChangedTrackWithViewModel(model);
    if (!currentTrackArtwork3)
        return;
    const QImage artwork = model.artworkToPlayingTrack();
    // Without a cover a placeholder in the "cover back" colour stands in.
    currentTrackArtwork3->setIsTemplate(artwork.isNull());
    currentTrackArtwork3->setImage(artwork.isNull() ? buttonImage(QStringLiteral("no_artwork3")) : artwork);
    currentTrackArtwork3->setImageIsTemplate(artwork.isNull());
}

void PlayerContentView4::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerShuffleContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

// --- variant 5 -----------------------------------------------------------------

PlayerContentView5::PlayerContentView5(QWidget *parent)
    : PlayerTimeContentView(5, PlayerLayouts::table().designSize(5), parent)
{
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {16, 10, 192, 28}, Left, QStringLiteral("track name"));
    // The frame is made before the three buttons so that they lie on it. It covers x 216 to 312,
    // and the buttons run from 224 to 304, which leaves 8 on either side.
    controlButtonsView = placed(new PlayerBackgroundView5(this), "controlButtonsView", {216, 8, 96, 32});
    // Holds until setScale puts in a width derived from the scale.
    controlButtonsView->setBorderWidth(2);
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {224, 12, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {252, 12, 24, 24});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {280, 12, 24, 24});
    // The two times meet at the slash.
    currentTimeLabel = makeValueLabel("currentTimeLabel", {16, 44, 64, 20}, Qt::AlignRight | Qt::AlignVCenter,
                                      QStringLiteral("current time"));
    // The slash fills the gap exactly: the current time ends at 16 + 64 = 80, the slash runs from
    // 80 to 96 and the duration starts at 96. It is styled as part of the track name, here and in
    // variantViews, so its colour follows the title and not the times.
    slashLabel = makeValueLabel("slashLabel", {80, 44, 16, 20}, Center, QStringLiteral("track name"));
    slashLabel->setText(QStringLiteral("/"));
    durationLabel = makeValueLabel("durationLabel", {96, 44, 64, 20}, Left, QStringLiteral("duration time"));
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {236, 46, 18, 18});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {264, 46, 18, 18});
    sourceButton = makeButton("sourceButton", QStringLiteral("music_source"), {292, 46, 18, 18});
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {16, 72, 296, 12});
    playingSlider->setLineHeight(4);
    connectControls(sourceButton);
}

QList<QWidget *> PlayerContentView5::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"repeat & shuffle", {repeatButton, shuffleButton}},
                             {"music source icon", {sourceButton}},
                             {"slider", {playingSlider}},
                             {"player buttons", {playButton, nextButton, previousButton}},
                             {"background player buttons", {controlButtonsView}},
                             {"track name", {currentTrackTitle, slashLabel}},
                             {"current time", {currentTimeLabel}},
                             {"duration time", {durationLabel}},
                             {"background", {const_cast<PlayerContentView5 *>(this)}}});
}

// The frame's border is 1 / scale, so scale 2 gives 0.5. A scale of 0 gives infinity, which is
// skipped and leaves the former width; a negative one is turned away by setBorderWidth.
void PlayerContentView5::setScale(double scale)
{
    PlayerTimeContentView::setScale(scale);
    if (sourceButton)
        sourceButton->setScale(scale);
    // One device pixel at any scale.
    const double width = 1.0 / scale;
    if (std::isfinite(width) && controlButtonsView)
        controlButtonsView->setBorderWidth(width);
}

// --- variant 6 -----------------------------------------------------------------

PlayerContentView6::PlayerContentView6(QWidget *parent)
    : PlayerShuffleContentView(6, PlayerLayouts::table().designSize(6), parent)
{
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {12, 14, 20, 20});
    playButton = makeButton("playButton", QStringLiteral("play"), {40, 10, 28, 28});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {76, 14, 20, 20});
    // The view is 5 wide but the visible line is narrower: setLineWidth centres it, which leaves
    // room for it to grow at small scales without moving the view.
    separatorView = placed(new PlayerPanelView(this), "separatorView", {105, 12, 5, 24});
    separatorView->setCornerRadius(1.5);
    // The field's name says height, but it is used as the width of this upright line.
    separatorView->setLineWidth(separatorHeight);
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {120, 6, 220, 20}, Left, QStringLiteral("track name"));
    // Serves as the slider's track and lies beneath it. Both are centred on y 33: the line from 31
    // to 35, the slider from 27 to 39. They have to move together or the played part would leave
    // its track.
    sliderLine = placed(new PlayerPanelView(this), "sliderLine", {120, 31, 220, 4});
    playingSlider = placed(new PlayerSlider(this), "playingSlider", {120, 27, 220, 12});
    // The slider leaves out its own track because sliderLine draws it, which lets the track be
    // styled under its own key, slider background.
    playingSlider->setHideBackground(true);
    sliderLine->setLineHeight(sliderHeight);
    currentTimeLabel = makeValueLabel("currentTimeLabel", {346, 14, 38, 20}, Center, QStringLiteral("current time"));
    durationLabel = makeValueLabel("durationLabel", {386, 14, 38, 20}, Center, QStringLiteral("duration time"));
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {428, 16, 16, 16});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {448, 16, 16, 16});
    playlistButton = makeButton("playlistButton", QStringLiteral("music_source"), {468, 16, 16, 16});
    connectControls(playlistButton);
}

QList<QWidget *> PlayerContentView6::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"player buttons", {playButton, nextButton, previousButton}},
                             {"slider", {playingSlider}},
                             {"slider background", {sliderLine}},
                             {"separator", {separatorView}},
                             {"repeat & shuffle", {repeatButton, shuffleButton}},
                             {"music source icon", {playlistButton}},
                             {"track name", {currentTrackTitle}},
                             {"current time", {currentTimeLabel}},
                             {"duration time", {durationLabel}},
                             {"background", {const_cast<PlayerContentView6 *>(this)}}});
}

// Derives three thicknesses from 1 / scale and hands them to the views, so they must be set again
// on each scale change. At scale 2, k is 0.5: the track and the slider line become 1 and the
// separator 1.5. At scale 0.5 the separator would be 6, more than its view, so the panel paints at
// its full width of 5.
void PlayerContentView6::setScale(double scale)
{
    PlayerShuffleContentView::setScale(scale);
    if (playlistButton)
        playlistButton->setScale(scale);
    // Hairlines stay one device pixel thin or thicker at any scale.
    double k = 1.0 / scale;
    // A scale of 0 would give an infinite thickness; 1 stands in, so the lines are 2 and 3.
    if (!std::isfinite(k))
        k = 1;
    sliderHeight = 2 * k;
    separatorHeight = 3 * k;
    if (sliderLine)
        sliderLine->setLineHeight(sliderHeight);
    if (separatorView)
        separatorView->setLineWidth(separatorHeight);
    if (playingSlider)
        playingSlider->setLineHeight(2 * k);
}

// Fills the time labels at once, so they are right before the first progress update. The same
// helper runs again on each progress change.
void PlayerContentView6::configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::configureWith(sliderDelegate, model);
    updateTimeLabels(currentTimeLabel, durationLabel, model);
}

void PlayerContentView6::didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model)
{
    PlayerShuffleContentView::didChangedPlayingProgressWithViewModel(model);
    updateTimeLabels(currentTimeLabel, durationLabel, model);
}

void PlayerContentView6::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerShuffleContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

// --- variant 7 -----------------------------------------------------------------

PlayerContentView7::PlayerContentView7(QWidget *parent)
    : PlayerSwitchingContentView(7, PlayerLayouts::table().designSize(7), parent)
{
    // Panel and cover fill the same 296 by 176 rect. The panel comes first and lies beneath, so
    // the cover hides it wherever it paints opaque pixels; the labels and buttons are made later
    // and stay on top of both.
    emptyArtwork = placed(new PlayerPanelView(this), "emptyArtwork", {0, 0, 296, 176});
    currentTrackArtwork7 = placed(new QRImageView(this), "currentTrackArtwork7", {0, 0, 296, 176});
    currentTrackArtwork7->setImageScaling(QRLImageScaling::AspectFill);
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {16, 12, 264, 28}, Left, QStringLiteral("track name"));
    currentTimeLabel = makeValueLabel("currentTimeLabel", {16, 40, 96, 26}, Left, QStringLiteral("current time"));
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off_7"), {16, 92, 24, 24});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track_7"), {76, 88, 32, 32});
    playButton = makeButton("playButton", QStringLiteral("play"), {124, 80, 48, 48});
    nextButton = makeButton("nextButton", QStringLiteral("next_track_7"), {188, 88, 32, 32});
    playlistButton = makeButton("playlistButton", QStringLiteral("music_source"), {256, 92, 24, 24});
    playingSlider = placed(new PlayerSlider7(this), "playingSlider", {16, 140, 264, 20});
    connectControls(playlistButton);
}

// All five buttons share one key here, and the background key styles the panel beneath the cover,
// not the view itself.
QList<QWidget *> PlayerContentView7::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"current time", {currentTimeLabel}},
                             {"slider", {playingSlider}},
                             {"track name", {currentTrackTitle}},
                             {"buttons", {playButton, nextButton, previousButton, repeatButton, playlistButton}},
                             {"background", {emptyArtwork}}});
}

// Puts this variant's own previous and next icons back. Play and repeat are left alone, so their
// current images are not overwritten.
void PlayerContentView7::fixedImages()
{
    if (previousButton)
        previousButton->setImage(buttonImage(QStringLiteral("prev_track_7")));
    if (nextButton)
        nextButton->setImage(buttonImage(QStringLiteral("next_track_7")));
}

// Ignores the colour and both flags and does not call the base: whatever look is applied, the only
// step here is to restore the two icons.
void PlayerContentView7::updateAppereanceWithColor(const QColor &, bool, bool)
{
    fixedImages();
}

void PlayerContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    PlayerSwitchingContentView::updateAppereance(appearance, isWhite);
    // Has to follow the base call, since applying a look may replace button images; run earlier,
    // the variant's icons could be lost again.
    fixedImages();
}

void PlayerContentView7::setScale(double scale)
{
    PlayerSwitchingContentView::setScale(scale);
    if (playlistButton)
        playlistButton->setScale(scale);
}

void PlayerContentView7::configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model)
{
    PlayerSwitchingContentView::configureWith(sliderDelegate, model);
    // There is no duration label in this layout, so a null pointer goes in its place and only the
    // current time is shown.
    updateTimeLabels(currentTimeLabel, nullptr, model);
}

void PlayerContentView7::didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model)
{
    PlayerSwitchingContentView::didChangedPlayingProgressWithViewModel(model);
    updateTimeLabels(currentTimeLabel, nullptr, model);
}

void PlayerContentView7::didChangedTrackWithViewModel(const PlayerContentViewModel &model)
{
    PlayerSwitchingContentView::didChangedTrackWithViewModel(model);
    // A track without artwork passes on a null image, which removes the previous cover. The panel
    // beneath is not switched, unlike in variant 2.
    if (currentTrackArtwork7)
        currentTrackArtwork7->setImage(model.artworkToPlayingTrack());
}

void PlayerContentView7::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerSwitchingContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

// --- variant 8 -----------------------------------------------------------------

PlayerContentView8::PlayerContentView8(QWidget *parent)
    : PlayerShuffleContentView(8, PlayerLayouts::table().designSize(8), parent)
{
    currentTrackTitle = makeTitleLabel("currentTrackTitle", {16, 8, 256, 24}, Center, QStringLiteral("track name"));
    // Made before the slider and the buttons, which lie on it. Its top edge is at y 36, while the
    // slider runs from 30 to 44, so the bar sits across the edge between the title and the panel.
    playerBottomView8 = placed(new PlayerContentBottomView8(this), "playerBottomView8", {0, 36, 288, 52});
    // Points at the same panel and does not create a second view, so a change made through either
    // name shows in both.
    sliderView = playerBottomView8.data();
    playingSlider = placed(new PlayerSlider8New(this), "playingSlider", {16, 30, 256, 14});
    shuffleButton = makeButton("shuffleButton", QStringLiteral("shuffle"), {20, 56, 20, 20});
    previousButton = makeButton("previousButton", QStringLiteral("prev_track"), {84, 54, 24, 24});
    playButton = makeButton("playButton", QStringLiteral("play"), {128, 50, 32, 32});
    nextButton = makeButton("nextButton", QStringLiteral("next_track"), {180, 54, 24, 24});
    repeatButton = makeButton("repeatButton", QStringLiteral("repeat_off"), {220, 56, 20, 20});
    playlistButton = makeButton("playlistButton", QStringLiteral("music_source"), {248, 56, 20, 20});
    connectControls(playlistButton);
}

// Repeat, shuffle and source share one key in this variant, and the bottom panel has a key of its
// own, apart from the background, which is this view.
QList<QWidget *> PlayerContentView8::variantViews(const QString &key) const
{
    return viewsForKey(key, {{"player buttons", {playButton, nextButton, previousButton}},
                             {"repeat, shuffle & source", {repeatButton, shuffleButton, playlistButton}},
                             {"slider", {playingSlider}},
                             {"bottom", {playerBottomView8}},
                             {"track name", {currentTrackTitle}},
                             {"background", {const_cast<PlayerContentView8 *>(this)}}});
}

// Does not use the colour or the flags and does not call the base. It only fixes the panel's shape
// again: radius 16 with square top corners, so the panel meets the area above it in a straight
// line.
void PlayerContentView8::updateAppereanceWithColor(const QColor &, bool, bool)
{
    if (playerBottomView8) {
        playerBottomView8->setCornerRadius(16);
        playerBottomView8->setBottomCornersOnly(true);
    }
}

void PlayerContentView8::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    PlayerShuffleContentView::updateAppereance(appearance, isWhite);
    // Comes after the base, so a radius the look may have given the panel is set back to 16. The
    // arguments carry no meaning here, as the method ignores them.
    updateAppereanceWithColor(QColor(), isWhite, false);
}

void PlayerContentView8::updateTrackWithTitle(const std::optional<QString> &title)
{
    PlayerShuffleContentView::updateTrackWithTitle(title);
    updateTrackTitle(currentTrackTitle, title);
}

// --- layouts -------------------------------------------------------------------

namespace PlayerLayouts {

// The views' constructors call this for their design size, so the table must be complete before a
// view is built. The entries are build functions, not views, which keeps that true: building a
// view while the table is being initialised would enter this function again, which C++ does not
// allow for a local static.
const WidgetLayoutTable<PlayerContentView> &table()
{
    using T = WidgetLayoutTable<PlayerContentView>;
    // Created on the first call and shared from then on; C++ makes that initialisation
    // thread-safe. Each number has to match the one the view passes to its base and to designSize,
    // as in 4 for PlayerContentView4, so a new variant needs its number in both places.
    static const T t(3,
                     {{1, T::build<PlayerContentView1>}, {2, T::build<PlayerContentView2>},
                      {3, T::build<PlayerContentView3>}, {4, T::build<PlayerContentView4>},
                      {5, T::build<PlayerContentView5>}, {6, T::build<PlayerContentView6>},
                      {7, T::build<PlayerContentView7>}, {8, T::build<PlayerContentView8>}});
    return t;
}

} // namespace PlayerLayouts
