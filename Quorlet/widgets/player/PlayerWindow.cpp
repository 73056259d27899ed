/*
 * Sits between a player view model and the layout that draws it. Button presses come from the
 * content view and become view model commands; the view model's callbacks push state back to the
 * view. Either side may be null, so both are tested before use. While the user drags the slider, a
 * lock holds back progress pushes. registerPlayerWidget() decides whether a real player or demo
 * data stands behind the window.
 */
#include "widgets/player/PlayerWindow.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "widgets/player/PlayerVariants.h"
#include "widgets/player/PlayerWidgetSettings.h"

PlayerWindow::PlayerWindow(const QString &nibName, std::unique_ptr<PlayerViewModel> viewModel,
                           BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
    // Updates end when the window closes; the destructor stops them again for a window destroyed
    // without closing.
    connect(this, &BaseWindowController::closed, this, [this] {
        if (m_viewModel)
            m_viewModel->stopUpdates();
    });
}

PlayerWindow::~PlayerWindow()
{
    // The view model is a member and outlives this body, so it must let go of the window before
    // the overrides here are gone.
    if (m_viewModel) {
        m_viewModel->stopUpdates();
        m_viewModel->setDelegate(nullptr);
    }
}

const QStringList &PlayerWindow::layoutNames()
{
    return PlayerLayouts::table().names();
}

WidgetContentView *PlayerWindow::makeContentView()
{
    // The QPointer turns null by itself if the view is deleted elsewhere, hence the tests in the
    // other methods.
    m_content = PlayerLayouts::table().make(nibName());
    return m_content;
}

void PlayerWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (!m_content || !m_viewModel)
        return;
    // Delegate and data source go in before configureWith(), so the view can use them during its
    // setup. The calls after it push the whole present state, because callbacks raised before the
    // view existed were ignored.
    m_content->setDelegate(this);
    m_content->setDataSource(this);
    m_content->configureWith(this, *m_viewModel);
    m_content->updatePlayingButton(m_viewModel->isPlaying());
    m_content->didChangedCurrentPlaylistWithViewModel(*m_viewModel);
    updateShuffleButton();
    playerViewModelDidChangedRepeatModeState();
    playerViewModelDidChangedTrack();
}

QColor PlayerWindow::currentColor() const
{
    return BaseWindowController::currentColor();
}

QColor PlayerWindow::colorPlayButton() const
{
    return BaseWindowController::currentColor();
}

void PlayerWindow::updateAppereance()
{
    if (m_content && m_viewModel) {
        m_content->setColorPlayButton(colorPlayButton());
        m_content->didUpdateData();
        m_content->updateAppereanceWithColor(currentColor(), isWhite(), m_viewModel->isPlaying());
        // This layout skips the extra colouring but still gets its colour through
        // setColorPlayButton() above.
        if (nibName() != QLatin1String("PlayerWindow7"))
            m_content->updatePlayButtonWithColor(colorPlayButton());
        updateRepeatButton();
        // The callbacks serve as plain refreshes here: the player has not changed, but texts,
        // slider and buttons are pushed again.
        playerViewModelDidChangedTrack();
        playerViewModelDidChangedCurrentPlaylist();
    }
    BaseWindowController::updateAppereance();
}

void PlayerWindow::setScale(double scale)
{
    BaseWindowController::setScale(scale);
    if (m_content)
        m_content->updateScale(scale);
}

// --- content view ----------------------------------------------------------------

void PlayerWindow::playAction()
{
    if (m_viewModel)
        m_viewModel->playPause();
}

void PlayerWindow::shuffleAction()
{
    if (m_viewModel)
        m_viewModel->toogleShuffleState();
    updateShuffleButton();
}

void PlayerWindow::nextTrackAction()
{
    if (m_viewModel)
        m_viewModel->nextTrack();
}

void PlayerWindow::previousTrackAction()
{
    if (m_viewModel)
        m_viewModel->prevTrack();
}

void PlayerWindow::repeatAction()
{
    if (m_viewModel)
        m_viewModel->toogleRepeatState();
}

void PlayerWindow::sourceActionWithIsPreferedSpotify(bool isPreferedSpotify)
{
    if (m_viewModel)
        m_viewModel->setIsPreferedSpotify(isPreferedSpotify);
}

bool PlayerWindow::isPreferedSpotify() const
{
    return m_viewModel && m_viewModel->isPreferedSpotify();
}

QList<OMBScriptTrack> PlayerWindow::tracksInSelectedPlaylist() const
{
    return m_viewModel ? m_viewModel->tracksInSelectedPlaylist() : QList<OMBScriptTrack>();
}

// --- view model ----------------------------------------------------------------

void PlayerWindow::playerViewModelDidUpdateData()
{
    if (m_content)
        m_content->didUpdateData();
}

void PlayerWindow::playerViewModelDidStartPlaying()
{
    if (m_content)
        m_content->updatePlayingButton(true);
    updateCurrentTrackLabel();
}

void PlayerWindow::playerViewModelDidStopPlaying()
{
    if (m_content)
        m_content->updatePlayingButton(false);
}

void PlayerWindow::playerViewModelDidChangedPlayingProgress()
{
    // Paused: nothing moves, nothing repaints.
    if (m_playerSliderLocked || !m_content || !m_viewModel || !m_viewModel->isPlaying())
        return;
    // During a drag this push would pull the slider back to the playing position under the user's
    // hand.
    m_content->didChangedPlayingProgressWithViewModel(*m_viewModel);
}

// Also the full refresh after loading and recolouring. A track change during a drag still updates
// everything except the progress.
void PlayerWindow::playerViewModelDidChangedTrack()
{
    if (!m_content || !m_viewModel)
        return;
    m_content->didChangedTrackWithViewModel(*m_viewModel);
    m_content->didUpdateData();
    // Whether the slider can seek belongs to the track the player reports.
    m_content->didChangedCurrentPlaylistWithViewModel(*m_viewModel);
    // A new track (or the player gone) shows its own position at once, and
    // the player's shuffle and repeat (off once it quit).
    if (!m_playerSliderLocked)
        m_content->didChangedPlayingProgressWithViewModel(*m_viewModel);
    updateRepeatButton();
    updateShuffleButton();
    updateCurrentTrackLabel();
}

void PlayerWindow::playerViewModelDidChangedCurrentPlaylist()
{
    if (!m_content || !m_viewModel)
        return;
    m_content->didChangedCurrentPlaylistWithViewModel(*m_viewModel);
    updateRepeatButton();
    updateShuffleButton();
    updateCurrentTrackLabel();
}

void PlayerWindow::playerViewModelDidChangedShuffleState()
{
    updateShuffleButton();
}

void PlayerWindow::playerViewModelDidChangedRepeatModeState()
{
    updateRepeatButton();
}

// --- slider --------------------------------------------------------------------

void PlayerWindow::playerSliderDidStartUserInteraction()
{
    m_playerSliderLocked = true;
}

void PlayerWindow::playerSliderDidChangedValueWithUserInteraction()
{
    // The position is sent once, when the slider is let go.
}

void PlayerWindow::playerSliderDidEndUserInteraction()
{
    // The value is sent before unlocking, so a progress callback raised during the call cannot
    // move the slider. The lock is dropped even without a view or view model, or progress would
    // stay frozen.
    if (m_content && m_viewModel)
        m_viewModel->setCurrentPlayingProgress(float(m_content->playerSliderDidChangedValue()));
    m_playerSliderLocked = false;
}

// --- refreshes -----------------------------------------------------------------

void PlayerWindow::updateShuffleButton()
{
    if (m_content && m_viewModel)
        m_content->updateShuffleWithAlpha(m_viewModel->isShuffleOn() ? 1.0 : 0.5);
}

void PlayerWindow::updateRepeatButton()
{
    if (m_content && m_viewModel)
        m_content->updateRepeatButtonWithViewModel(*m_viewModel);
}

void PlayerWindow::updateCurrentTrackLabel()
{
    if (!m_content || !m_viewModel)
        return;
    // The label shows the first entry. An empty list passes nullopt, which differs from a track
    // with an empty name.
    const QList<OMBScriptTrack> tracks = m_viewModel->tracksInSelectedPlaylist();
    m_content->updateTrackWithTitle(tracks.isEmpty() ? std::nullopt : std::optional<QString>(tracks.first().name()));
}

void registerPlayerWidget()
{
    registerPlayerSettings();
    WidgetFactory::registerKind(kindNumber(WidgetKind::Player),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // Unknown layout names end here, before any player is built and starts its timers.
        if (!PlayerWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        std::unique_ptr<PlayerViewModel> viewModel;
        if (ctx.manager) {
            // The cast gives null for missing settings or another type; ScriptPlayer accepts that
            // and follows target 0. It starts without a delegate and tests for one before each
            // callback.
            auto settings = std::dynamic_pointer_cast<PlayerWidgetSettings>(ctx.settings);
            viewModel = std::make_unique<PlayerViewModel>(std::make_unique<ScriptPlayer>(nullptr, settings));
        } else {
            // Previews: sample data, no player.
            viewModel = std::make_unique<PlayerViewModel>();
            viewModel->setIsDemo(true);
        }
        return std::make_unique<PlayerWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
