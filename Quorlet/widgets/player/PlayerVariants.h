#pragma once

#include "engine/WidgetLayoutTable.h"
#include "widgets/player/PlayerContentView.h"

class QRImageView;
class ScaledImageView;

// A flat panel painted by the look: fill, border and corners. Used for the
// artwork placeholder, the controls' backdrops, separators and slider tracks.
class PlayerPanelView : public QWidget,
                        public WidgetShapeColorView,
                        public WidgetProgressShapeColorView,
                        public WidgetCustomizableBackgroundView
{
    Q_OBJECT
public:
    explicit PlayerPanelView(QWidget *parent = nullptr);
    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }
    double borderWidth() const { return m_borderWidth; }
    double cornerRadius() const { return m_corner; }
    void setFillColor(const QColor &color);
    void setBorderColor(const QColor &color);
    void setBorderWidth(double width);
    void setCornerRadius(double radius);
    // Round only the two lower corners (a panel along a widget's bottom edge).
    void setBottomCornersOnly(bool on);
    // Draw only a horizontal (or vertical) line of this thickness, centred; 0: the whole view.
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double height);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    void setShapeColor(const QColor &color) override { setFillColor(color); }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    double m_borderWidth = 0;
    double m_corner = 0;
    bool m_bottomOnly = false;
    double m_lineHeight = 0;
    double m_lineWidth = 0;
};

// The framed backdrop of variant 5's buttons: filled with the progress colour,
// framed 2 points wide in the background colour.
class PlayerBackgroundView5 : public PlayerPanelView
{
    Q_OBJECT
public:
    using PlayerPanelView::PlayerPanelView;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
};

// Variant 8's lower panel: a shape colour, the two lower corners rounded 16.
class PlayerContentBottomView8 : public PlayerPanelView
{
    Q_OBJECT
public:
    explicit PlayerContentBottomView8(QWidget *parent = nullptr);
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;
};

// Artwork over a title, controls below (248 x 248).
class PlayerContentView1 : public PlayerSourceContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView1(QWidget *parent = nullptr);
    QPointer<BorderScaleImageView> currentTrackArtwork;
    QPointer<PlayerPanelView> shadowView;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    void configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model) override;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;
    void updateScale(double scale) override;
    void didChangedTrackWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void artworkRule();
};

// Artwork in a tinted panel, title, source and a playlist button (224 x 224).
class PlayerContentView2 : public PlayerSourceContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView2(QWidget *parent = nullptr);
    QPointer<QRLImageView> currentTrackArtwork2;
    QPointer<PlayerPanelView> shadowView;
    QPointer<ScaledButton> playlistButton;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;
    void didChangedTrackWithViewModel(const PlayerContentViewModel &model) override;
    void didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;
    void makePreviewData() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Source, slider and controls only (296 x 88).
class PlayerContentView3 : public PlayerSourceContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView3(QWidget *parent = nullptr);
    QPointer<ScaledButton> playlistButton;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Cover on the left, title and a panel of controls on the right (368 x 104).
class PlayerContentView4 : public PlayerShuffleContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView4(QWidget *parent = nullptr);
    QPointer<ScaledImageView> currentTrackArtwork3;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    QPointer<PlayerPanelView> backgroundAlphaView;
    QPointer<ScaledButton> playlistButton;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;
    void didChangedTrackWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A terminal-like line: title, times, a framed button block (328 x 96).
class PlayerContentView5 : public PlayerTimeContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView5(QWidget *parent = nullptr);
    QPointer<ValueLabel> slashLabel;
    QPointer<PlayerBackgroundView5> controlButtonsView;
    QPointer<ScaledButton> sourceButton;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// One slim bar (488 x 48).
class PlayerContentView6 : public PlayerShuffleContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView6(QWidget *parent = nullptr);
    QPointer<PlayerPanelView> sliderLine;
    QPointer<ScaledButton> playlistButton;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    QPointer<ValueLabel> currentTimeLabel;
    QPointer<ValueLabel> durationLabel;
    QPointer<PlayerPanelView> separatorView;
    double sliderHeight = 2;
    double separatorHeight = 3;
    void updateAppereanceWithColor(const QColor &, bool, bool) override {}
    void setScale(double scale) override;
    void configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model) override;
    void didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// The cover fills the widget; outlined title and time over it (296 x 176).
class PlayerContentView7 : public PlayerSwitchingContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView7(QWidget *parent = nullptr);
    QPointer<QRImageView> currentTrackArtwork7;
    QPointer<PlayerPanelView> emptyArtwork;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    QPointer<ValueLabel> currentTimeLabel;
    QPointer<ScaledButton> playlistButton;
    void updateAppereanceWithColor(const QColor &color, bool isWhite, bool isPlaying) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void setScale(double scale) override;
    void configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model) override;
    void didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model) override;
    void didChangedTrackWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;

protected:
    QString repeatSuffix() const override { return QStringLiteral("_7"); }
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void fixedImages();
};

// Title over a lower panel with a gradient slider and the controls (288 x 88).
class PlayerContentView8 : public PlayerShuffleContentView
{
    Q_OBJECT
public:
    explicit PlayerContentView8(QWidget *parent = nullptr);
    QPointer<PlayerContentBottomView8> playerBottomView8;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    QPointer<ScaledButton> playlistButton;
    QPointer<QWidget> sliderView;
    void updateAppereanceWithColor(const QColor &, bool, bool) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// The variants by layout name: "PlayerWindow" (1) and "PlayerWindow2" ... "PlayerWindow8".
namespace PlayerLayouts {
// "PlayerWindow", "PlayerWindow2" ... "PlayerWindow8".
const WidgetLayoutTable<PlayerContentView> &table();
} // namespace PlayerLayouts
