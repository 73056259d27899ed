/*
 * Connects one processes view model with the content view of its widget window. When the model
 * reports new rows, the window works out whether CPU figures exist and passes that to the view,
 * which can read names, loads and totals back through the data source methods here. Sort requests
 * from the menu or the view go the other way, to the model, and are logged. The content view is
 * missing until windowDidLoad, so the methods test for it.
 */
#include "widgets/processes/ProcessesWindow.h"

#include "core/AnalityManager.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "uikit/Localization.h"
#include "widgets/processes/ProcessesVariants.h"

#include <QAction>
#include "engine/BaseWidgetWindow.h"
#include <QTextDocument>
#include <QToolTip>

namespace {
// A process may call itself anything: a name that a tooltip would take for
// markup is shown as typed.
QString processToolTip(const QString &name)
{
    if (!Qt::mightBeRichText(name))
        return name;
    // Escaped text must be shown as rich text, or the reader would see the entities; the paragraph
    // ensures that, and its style keeps the spaces of the name. Plain names skip this, as they
    // need no escaping.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(name.toHtmlEscaped());
}
} // namespace

ProcessesWindow::ProcessesWindow(const QString &nibName, std::unique_ptr<ProcessesViewModel> viewModel,
                                 BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    // This asks for a refresh at once, before there is a content view. The update callback returns
    // early in that case, and windowDidLoad calls it again.
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

ProcessesWindow::~ProcessesWindow()
{
    // A preview may keep the content view after this controller is gone.
    if (m_content) {
        m_content->setDataSource(nullptr);
        m_content->setDelegate(nullptr);
    }
    // The model is destroyed after this body has run; detached, it cannot call back into a
    // controller that is already half gone.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &ProcessesWindow::layoutNames()
{
    return ProcessesLayouts::table().names();
}

ProcessesContentView *ProcessesWindow::processesContentView() const
{
    return m_content;
}

WidgetContentView *ProcessesWindow::makeContentView()
{
    return ProcessesLayouts::table().make(nibName());
}

QList<QAction *> ProcessesWindow::widgetMenuItems()
{
    const bool byCPU = m_viewModel && m_viewModel->isSortedByCPU();
    // The text names the order a click leads to, so a list sorted by CPU offers RAM.
    auto *item = new QAction(Localization::localized(byCPU ? QStringLiteral("Sort by RAM") : QStringLiteral("Sort by CPU")));
    connect(item, &QAction::triggered, this, [this] { changeSort(); });
    m_sortItem = item;
    return {item};
}

void ProcessesWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    // A desktop widget is never the active window, and Qt shows tooltips
    // only in active windows unless told otherwise.
    if (QWidget *window = widgetWindow())
        window->setAttribute(Qt::WA_AlwaysShowToolTips);
    if (auto *vm = m_viewModel.get())
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    // Null if the view is of another class; the window then works without content, which the tests
    // for m_content allow for.
    m_content = qobject_cast<ProcessesContentView *>(widgetContentView());
    if (m_content) {
        // The view is configured and given its delegate and data source before the first update,
        // since it may ask for rows in answer to it.
        m_content->configure();
        m_content->setDelegate(this);
        m_content->setDataSource(this);
        m_content->processViewDidUpdateDataWithIsAvailableCPUData(m_isAvailableCPUData);
    }
    // Hands over rows the model may have finished before the view was there.
    processViewewModelDidUpdateData();
}

void ProcessesWindow::willShowMenu()
{
    BaseWindowController::willShowMenu();
    // The sort or the CPU data may have changed since the menu was built, so the item is brought
    // up to date each time it opens.
    updateMenuSortItem();
}

void ProcessesWindow::updateMenuSortItem()
{
    if (!m_sortItem || !m_viewModel)
        return;
    const float x = m_viewModel->cpuLoadToProcessAtIndex(0);
    // Without a CPU figure in the first row the item reads "Sort by CPU" and is disabled below, as
    // there is nothing to switch to.
    const QString key = x != -1 && m_viewModel->isSortedByCPU() ? QStringLiteral("Sort by RAM")
                                                                 : QStringLiteral("Sort by CPU");
    m_sortItem->setText(Localization::localized(key));
    m_sortItem->setEnabled(x != -1);
}

void ProcessesWindow::logSortEvent(bool byCPU)
{
    AnalityManager::logEvent(QStringLiteral("processes.changeSort"),
                             {{QStringLiteral("type"), byCPU ? QStringLiteral("CPU") : QStringLiteral("RAM")}});
}

void ProcessesWindow::changeSort()
{
    if (!m_viewModel || !m_viewModel->cpuSortingAvailable())
        return;
    m_viewModel->changeSort(!m_viewModel->isSortedByCPU());
    // Asks the model again instead of logging the request, so the entry holds the order that
    // resulted.
    logSortEvent(m_viewModel->isSortedByCPU());
    updateMenuSortItem();
}

void ProcessesWindow::updateSortWithIsSortedByCPU(bool byCPU)
{
    if (!m_viewModel || !m_viewModel->cpuSortingAvailable())
        return;
    // Sets the given order where changeSort toggles: choosing the order already in use keeps it,
    // but still refreshes and logs.
    m_viewModel->changeSort(byCPU);
    logSortEvent(m_viewModel->isSortedByCPU());
    updateMenuSortItem();
}

void ProcessesWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_content)
        m_content->updateAppereanceWithColor(currentColor(), isWhite());
}

void ProcessesWindow::processViewewModelDidUpdateData()
{
    if (!m_content || !m_viewModel)
        return;
    // Row 0 speaks for the whole list: in CPU order it has the largest figure, so -1 there means
    // that no row has one. An empty list gives -1 too.
    m_isAvailableCPUData = m_viewModel->cpuLoadToProcessAtIndex(0) != -1;
    m_content->processViewDidUpdateDataWithIsAvailableCPUData(m_isAvailableCPUData);
    // The rows moved: the tooltip names whoever is in the stored row now.
    if (!m_content->processesTable()->toolTip().isEmpty())
        m_content->processesTable()->setToolTip(
            processToolTip(m_viewModel->nameToProcessAtIndex(m_viewModel->rowForTooltip())));
}

qint64 ProcessesWindow::numberOfRows() const
{
    return m_viewModel ? qint64(m_viewModel->runningProcesesCount()) : 0;
}

QString ProcessesWindow::nameToProcessAt(qint64 row) const
{
    return m_viewModel ? m_viewModel->nameToProcessAtIndex(row) : QString();
}

float ProcessesWindow::ramLoadToProcessAt(qint64 row) const
{
    // The model holds a fraction and the view gets a percent: 0.25 becomes 25. CPU is a percent
    // already and is passed on unchanged, with its -1.
    return m_viewModel ? m_viewModel->ramLoadToProcessAtIndex(row) * 100.0f : 0.0f;
}

float ProcessesWindow::cpuLoadToProcessAt(qint64 row) const
{
    return m_viewModel ? m_viewModel->cpuLoadToProcessAtIndex(row) : -1.0f;
}

bool ProcessesWindow::isSortedByCPU() const
{
    return m_viewModel && m_viewModel->isSortedByCPU();
}

float ProcessesWindow::totalRAMLoad() const
{
    return m_viewModel ? m_viewModel->totalRAMLoad() : 0.0f;
}

float ProcessesWindow::totalCPULoad() const
{
    return m_viewModel ? m_viewModel->totalCPULoad() : 0.0f;
}

void ProcessesWindow::updateRowForTooltip(qint64 row, const QSizeF &)
{
    if (!m_viewModel || !m_content)
        return;
    // Stored even when no such row exists, so that the next data update looks up the same position
    // again.
    m_viewModel->setRowForTooltip(row);
    // One tooltip on the list, its text replaced: the name of the row under
    // the pointer, none between or below rows.
    const QString name = m_viewModel->nameToProcessAtIndex(row);
    m_content->processesTable()->setToolTip(processToolTip(name));
    // Clearing the text does not close a tooltip that is already on screen, so it is hidden here.
    if (name.isEmpty())
        QToolTip::hideText();
}

void registerProcessesWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Processes),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // An unknown layout name is refused before a model or a window is made for it.
        if (!ProcessesWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // Without a manager the facade is null: the figures then give -1 for CPU and 0 for memory,
        // so the rows keep the order of the listing.
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        auto viewModel = std::make_unique<ProcessesViewModel>(facade);
        return std::make_unique<ProcessesWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
