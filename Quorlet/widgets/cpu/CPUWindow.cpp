/*
 * Drives the CPU widget's window: it picks the content view for the skin, ties temperature
 * sampling to the window's visibility and passes figures from the view model to the view. The
 * controller owns the view model and is its delegate, so a CPU update arrives in
 * cpuViewModelDidUpdateData and ends in updateStats. The content view is held weakly, which is why
 * the methods check it before use.
 */
#include "widgets/cpu/CPUWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "measurement/CPUService.h"
#include "platform/Queues.h"
#include "widgets/cpu/CPUContentView.h"
#include "widgets/cpu/CPUViewModel.h"

CPUWindow::CPUWindow(const QString &nibName, std::unique_ptr<CPUViewModel> viewModel,
                     BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

CPUWindow::~CPUWindow()
{
    // The view model may outlive nothing that calls back into a dying controller.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

QStringList CPUWindow::layoutNames()
{
    return CPULayouts::table().names();
}

int CPUWindow::variant2Height(int cores)
{
    return cores < 9 ? 88 : 104;
}

WidgetContentView *CPUWindow::makeContentView()
{
    CPUContentView *view = CPULayouts::table().make(nibName());
    if (!view)
        return nullptr;
    // Only this skin changes its height with the core count: 8 cores give 88, 9 give 104.
    if (nibName() == QLatin1String("CPUWindow2"))
        view->resize(view->width(), variant2Height(CPUService::numOfCPU()));
    m_cpuContentView = view;
    return view;
}

void CPUWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (auto *vm = m_viewModel.get())
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    if (m_cpuContentView)
        m_cpuContentView->configure();
    updateAppereance();
    // The load line is set up 100 ms after loading. The view can be gone by then, so the weak
    // pointer is tested again inside the callback.
    MainQueue::after(100, [this] {
        if (m_cpuContentView)
            m_cpuContentView->configureLoadLine();
    }, this);
}

void CPUWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_cpuContentView)
        m_cpuContentView->updateAppereanceWithColor(currentColor(), isWhite());
}

void CPUWindow::updateStats()
{
    CPUContentView *view = m_cpuContentView;
    // An update can come while there is no content view, and is then dropped; the next one brings
    // current figures anyway.
    if (!view || !m_viewModel)
        return;
    const unsigned long cores = m_viewModel->coresCount();
    // The core count goes first so that the view knows how many bars it has before loads are
    // addressed by index.
    view->configureLoadWithCoresCount(unsigned(cores));
    for (unsigned long i = 0; i < m_viewModel->coresCount(); ++i)
        view->updateProgressLoad(m_viewModel->loadToCore(i), unsigned(i));
    view->updateStatsWithIsActive(true, m_showNonExistValues, m_viewModel->temperatureSensorValue());
    view->updateTotalLoad(m_viewModel->totalCPULoad(), m_aditionalText, true);
}

void CPUWindow::cpuViewModelDidUpdateData()
{
    updateStats();
}
