/*
 * Connects one battery view model to the content view picked by nib name. The factory creator at
 * the end builds the view model and the window around it, and windowDidLoad then draws once and
 * starts following the window's visibility. That visibility drives both the sampling and the
 * loader animation. Later changes arrive through the delegate call and go through updateInterface,
 * which reads the derived values afresh.
 */
#include "widgets/battery/BatteryWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "widgets/battery/BatteryContentView.h"
#include "widgets/common/SharedSampling.h"


BatteryWindow::BatteryWindow(const QString &nibName, std::unique_ptr<BatteryViewModel> viewModel,
                             BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

BatteryWindow::~BatteryWindow()
{
    // The view model is a member and outlives this body, so it drops its pointer to the window
    // before the window's parts are destroyed.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &BatteryWindow::layoutNames()
{
    return BatteryLayouts::table().names();
}

WidgetContentView *BatteryWindow::makeContentView()
{
    // The typed pointer is kept for later updates and turns null by itself when the view is
    // destroyed.
    m_content = BatteryLayouts::table().make(nibName());
    return m_content;
}

void BatteryWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    // The view model's first sample was taken before this window became its delegate. Without this
    // call the view would show nothing of it until the next change.
    updateInterface();
    if (m_content)
        m_content->startAnimationLoader();
    // The service samples for shown widgets only, and the loader's spinner
    // turns only while it can be seen.
    SharedSampler::followWindow(widgetWindow(), this, [this](bool shown) {
        if (m_viewModel)
            m_viewModel->setShown(shown);
        if (m_content) {
            if (shown)
                m_content->startAnimationLoader();
            else
                m_content->stopAnimationLoader();
        }
    });
}

void BatteryWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    // Layout 6 alone sets the flag, and a missing view counts as false.
    editing.setIsGoBeyond(m_content && m_content->variant() == 6);
}

void BatteryWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_content)
        m_content->updateAppereanceWithColor(currentColor(), isWhite());
}

void BatteryWindow::batteryViewModelDidUpdateData()
{
    updateInterface();
}

void BatteryWindow::updateInterface()
{
    if (!m_content || !m_viewModel)
        return;
    const bool connected = m_viewModel->isMainBatteryConnectedToAC();
    const bool critical = m_viewModel->isBatteryCriticalLevel();
    const float fraction = m_viewModel->percentCapacityToMainBattery();
    const qint64 seconds = m_viewModel->mainBatteryEstimatedSeconds();
    // With no battery the values read above are unplugged, critical, 0 and 0. This flag lets the
    // view tell that case from a battery that is really empty.
    m_content->setHasPowerSource(m_viewModel->mainBatteryInfo().has_value());
    m_content->updateInterfaceWithConnectedToAC(connected, critical, fraction, seconds);
}

void registerBatteryWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Battery),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // An unknown layout name is turned down before anything is built.
        if (!BatteryWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // The facade may be null here. The view model accepts that and simply has no sample.
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        auto viewModel = std::make_unique<BatteryViewModel>(facade);
        return std::make_unique<BatteryWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
