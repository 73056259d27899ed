#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/player/PlayerContentView.h"
#include "widgets/player/PlayerSlider.h"
#include "widgets/player/PlayerViewModel.h"

#include <QPointer>
#include <memory>

// The player widget's window controller (type 3): joins the variant's content
// view to the view model. Buttons act on release through the content view's
// own controls; a press beside them goes to the engine (drag, editing).
class PlayerWindow : public BaseWindowController,
                     public PlayerViewModelDelegate,
                     public PlayerSliderDelegate,
                     public PlayerContentViewDelegate,
                     public PlayerContentViewDataSource
{
    Q_OBJECT
public:
    PlayerWindow(const QString &nibName, std::unique_ptr<PlayerViewModel> viewModel,
                 BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~PlayerWindow() override;

    static const QStringList &layoutNames();

    PlayerViewModel *viewModel() const { return m_viewModel.get(); }
    PlayerContentView *playerContentView() const { return m_content; }
    bool playerSliderLocked() const { return m_playerSliderLocked; }

    QColor currentColor() const override;
    QColor colorPlayButton() const;
    void updateAppereance() override;
    void setScale(double scale) override;

    // PlayerContentViewDelegate
    void playAction() override;
    void shuffleAction() override;
    void nextTrackAction() override;
    void previousTrackAction() override;
    void repeatAction() override;
    void sourceActionWithIsPreferedSpotify(bool isPreferedSpotify) override;
    // PlayerContentViewDataSource
    bool isPreferedSpotify() const override;
    QList<OMBScriptTrack> tracksInSelectedPlaylist() const override;
    int numberOfFont() const override { return m_numberOfFont; }
    // PlayerViewModelDelegate
    void playerViewModelDidUpdateData() override;
    void playerViewModelDidStartPlaying() override;
    void playerViewModelDidStopPlaying() override;
    void playerViewModelDidChangedPlayingProgress() override;
    void playerViewModelDidChangedTrack() override;
    void playerViewModelDidChangedCurrentPlaylist() override;
    void playerViewModelDidChangedShuffleState() override;
    void playerViewModelDidChangedRepeatModeState() override;
    // PlayerSliderDelegate
    void playerSliderDidStartUserInteraction() override;
    void playerSliderDidChangedValueWithUserInteraction() override;
    void playerSliderDidEndUserInteraction() override;

    void updateShuffleButton();
    void updateRepeatButton();
    void updateCurrentTrackLabel();

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<PlayerViewModel> m_viewModel;
    QPointer<PlayerContentView> m_content;
    bool m_playerSliderLocked = false;
    int m_numberOfFont = 0;
};

// Registers type 3 (and its settings) with the engine. Called once at start,
// before the layout is read.
void registerPlayerWidget();
