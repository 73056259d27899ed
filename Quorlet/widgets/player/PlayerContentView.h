#pragma once

#include "engine/WidgetContentView.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/WeakTarget.h"
#include "widgets/player/OMBMusicTrack.h"
#include "widgets/player/PlayerContentViewModel.h"

#include <QList>
#include <QPointer>
#include <optional>

class ScaledImageView;

class BorderScaleImageView;
class NSBackgroundShapeView;
class PlayerSlider;
class PlayerSliderDelegate;
class PlayerTitleLabel;
class QAbstractButton;
class QMenu;
class QRLImageView;
class ScaledButton;
class ValueLabel;

// Button presses of a player content view.
class PlayerContentViewDelegate : public QRLWeakTarget
{
public:
    virtual void playAction() = 0;
    virtual void shuffleAction() = 0;
    virtual void nextTrackAction() = 0;
    virtual void previousTrackAction() = 0;
    virtual void repeatAction() = 0;
    virtual void sourceActionWithIsPreferedSpotify(bool isPreferedSpotify) = 0;
};

class PlayerContentViewDataSource : public QRLWeakTarget
{
public:
    virtual bool isPreferedSpotify() const = 0;
    virtual QList<OMBScriptTrack> tracksInSelectedPlaylist() const = 0;
    virtual int numberOfFont() const = 0;
};

// Base of the player content views (variants 1 to 8). The window controller
// calls the hooks below; the view reads the player only through a
// PlayerContentViewModel and reports presses to its delegate. Each variant
// builds its controls in code at its design size.
class PlayerContentView : public WidgetContentView,
                          public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    PlayerContentView(int variant, const QSize &designSize, QWidget *parent = nullptr);
    ~PlayerContentView() override;

    int variant() const { return m_variant; }

    QPointer<ScaledButton> playButton;
    QPointer<PlayerSlider> playingSlider;
    QPointer<ScaledButton> repeatButton;

    QColor currentColor() const { return m_currentColor; }
    bool isWhite() const { return m_isWhite; }
    QColor colorPlayButton() const { return m_colorPlayButton; }
    void setColorPlayButton(const QColor &color) { m_colorPlayButton = color; }
    // Subtracted from y before a hit test; the window's own layouts need none.
    virtual double bottomConstraintConstant() const { return 0; }
    void setDelegate(PlayerContentViewDelegate *delegate) { m_delegate.reset(delegate); }
    PlayerContentViewDelegate *delegate() const { return m_delegate.get(); }
    void setDataSource(PlayerContentViewDataSource *dataSource) { m_dataSource.reset(dataSource); }
    PlayerContentViewDataSource *dataSource() const { return m_dataSource.get(); }

    void setScale(double scale) override;

    // Hooks of the window controller.
    virtual void configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model);
    virtual void updateAppereanceWithColor(const QColor &color, bool isWhite, bool isPlaying);
    virtual void updatePlayButtonWithColor(const QColor &color);
    // The pause picture while playing, the play picture otherwise.
    virtual void updatePlayingButton(bool isPlaying);
    virtual void addShadowSlider();
    virtual double playerSliderDidChangedValue() const;
    virtual void updateRepeatButtonWithViewModel(const PlayerContentViewModel &model);
    virtual void didUpdateData() {}
    virtual void updateTrackWithTitle(const std::optional<QString> &title) { Q_UNUSED(title) }
    virtual void updateScale(double scale) { Q_UNUSED(scale) }
    virtual void updateShuffleWithAlpha(double alpha) { Q_UNUSED(alpha) }
    virtual void didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model);
    virtual void didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model);
    virtual void didChangedTrackWithViewModel(const PlayerContentViewModel &model) { Q_UNUSED(model) }
    void selectAppleMusic();
    void selectSpotify();
    void playButtonAction();
    void repeatButtonAction();

    // The control under a point of the view (image views excluded), or null.
    QWidget *controllForPoint(const QPointF &point) const;

    // Sample data for previews.
    void makePreviewData() override;

    // "mm:ss", and "h:mm:ss" from one hour on.
    static QString trackTimeText(qint64 seconds);
    // The repeat picture's name for a mode.
    QString repeatImageName(unsigned mode) const;

    // Appearance.
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    bool isInCustomizationWindow() const;

    // Bundle pictures for the buttons, drawn large and redrawn for the scale.
    static QImage buttonImage(const QString &name);

protected:
    virtual QList<QWidget *> variantViews(const QString &key) const
    {
        Q_UNUSED(key)
        return {};
    }
    virtual QString repeatSuffix() const { return {}; }

    // Shared helpers of the variants.
    void updateTrackTitle(PlayerTitleLabel *label, const std::optional<QString> &title);
    void tintWithCurrentColor(ScaledButton *button);
    void showPlaylistMenu(QWidget *anchor);
    void showSourceMenu(QWidget *anchor);
    ScaledButton *makeButton(const char *name, const QString &image, const QRectF &frame);
    ValueLabel *makeValueLabel(const char *name, const QRectF &frame, Qt::Alignment alignment, const QString &key);
    PlayerTitleLabel *makeTitleLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                     const QString &key);
    template<class T>
    T *placed(T *w, const char *name, const QRectF &frame)
    {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(frame.toRect());
        return w;
    }
    void updateTimeLabels(ValueLabel *current, ValueLabel *duration, const PlayerContentViewModel &model);
    // A variant's views by look key, from its table of keys and views.
    using ViewsByKey = std::initializer_list<std::pair<const char *, QList<QWidget *>>>;
    static QList<QWidget *> viewsForKey(const QString &key, ViewsByKey table);

private:
    int m_variant;
    QColor m_currentColor = Qt::white;
    bool m_isWhite = false;
    QColor m_colorPlayButton = Qt::white;
    QRLWeakRef<PlayerContentViewDelegate> m_delegate;
    QRLWeakRef<PlayerContentViewDataSource> m_dataSource;
    std::optional<bool> m_playing;
};

// Previous and next buttons.
class PlayerSwitchingContentView : public PlayerContentView
{
    Q_OBJECT
public:
    using PlayerContentView::PlayerContentView;
    QPointer<ScaledButton> nextButton;
    QPointer<ScaledButton> previousButton;
    void nextButtonAction();
    void previousButtonAction();
    // The play, repeat, previous and next buttons, and the button that opens
    // the playlist or source menu (where the variant has one), to their actions.
    void connectControls(QAbstractButton *menuButton = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite, bool isPlaying) override;
    void setScale(double scale) override;
};

// The shuffle button.
class PlayerShuffleContentView : public PlayerSwitchingContentView
{
    Q_OBJECT
public:
    using PlayerSwitchingContentView::PlayerSwitchingContentView;
    QPointer<ScaledButton> shuffleButton;
    void shuffleButtonAction();
    // The controls of the variants before, and the shuffle button.
    void connectControls(QAbstractButton *menuButton = nullptr);
    void updateShuffleWithAlpha(double alpha) override;
    void setScale(double scale) override;
};

// The source label ("Spotify" or "Music") with its menu.
class PlayerSourceContentView : public PlayerShuffleContentView
{
    Q_OBJECT
public:
    using PlayerShuffleContentView::PlayerShuffleContentView;
    QPointer<ValueLabel> sourceButtonTitle;
    QPointer<ScaledImageView> sourceButtonImage;
    // An invisible button over the picture and the title: a click opens the source menu.
    QPointer<QAbstractButton> sourceButton;
    void sourceButtonAction();
    void didChangedCurrentPlaylistWithViewModel(const PlayerContentViewModel &model) override;
    void updateSourceWithSourceButtonTitle(ValueLabel *label, const PlayerContentViewModel &model);
    QString sourceTitle() const;
    // The source's picture at a frame, drawn in the form's colour.
    ScaledImageView *placedSourceImage(const QRectF &frame);
    // Lays the source button over the picture and the title (called by each variant after placing them).
    void makeSourceButton();
    void setScale(double scale) override;
};

// The title and the two time labels.
class PlayerTimeContentView : public PlayerShuffleContentView
{
    Q_OBJECT
public:
    using PlayerShuffleContentView::PlayerShuffleContentView;
    QPointer<PlayerTitleLabel> currentTrackTitle;
    QPointer<ValueLabel> currentTimeLabel;
    QPointer<ValueLabel> durationLabel;
    void configureWith(PlayerSliderDelegate *sliderDelegate, const PlayerContentViewModel &model) override;
    void didChangedPlayingProgressWithViewModel(const PlayerContentViewModel &model) override;
    void updateTrackWithTitle(const std::optional<QString> &title) override;
};
