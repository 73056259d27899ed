/*
 * Sits between the memory view model and the content view as the model's delegate. A new sample
 * arrives as a bare call, on which the window pulls the figures from the model and pushes them on
 * with the unit text. The look travels separately through updateAppereance, and both routes check
 * for a content view first.
 */
#include "widgets/memory/RAMWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "platform/Queues.h"
#include "widgets/memory/RamContentView.h"
#include "widgets/memory/RamFormatting.h"
#include "widgets/memory/RamViews.h"

RAMWindow::RAMWindow(const QString &nibName, std::unique_ptr<RAMViewModel> viewModel,
                     BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

RAMWindow::~RAMWindow()
{
    // Members outlive this body, so without clearing the delegate a late sample could call into a
    // half-destroyed window.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &RAMWindow::layoutNames()
{
    return RamLayouts::table().names();
}

QString RAMWindow::stringWithRAMDisplayUnits(qint64 units)
{
    return RamFormatting::unitsText(units);
}

RamContentView *RAMWindow::ramContentView() const
{
    return qobject_cast<RamContentView *>(widgetContentView());
}

WidgetContentView *RAMWindow::makeContentView()
{
    return RamLayouts::table().make(nibName());
}

void RAMWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (auto *vm = m_viewModel.get())
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    if (auto *content = ramContentView())
        content->configure();
    // The pictures of the cell and tick variants belong to their layouts.
    const QImage picture = RamPictures::pictureForLayout(nibName());
    if (!picture.isNull())
        setRamImage(picture);
    // The model took its first sample in its constructor, before this window was its delegate, so
    // the labels are filled here without waiting for the next one.
    ramViewModelDidUpdateValues();
    QPointer<RAMWindow> self(this);
    // The look is applied later from the main queue; the guarded pointer covers a window deleted
    // before then.
    MainQueue::async([self] {
        if (self)
            self->updateAppereance();
    }, this);
}

void RAMWindow::ramViewModelDidUpdateValues()
{
    RamContentView *content = ramContentView();
    if (!content || !m_viewModel)
        return;
    content->updateWithIsActive(true, double(m_viewModel->totalRAM()), double(m_viewModel->usedRAM()),
                                double(m_viewModel->ramUsage()),
                                stringWithRAMDisplayUnits(m_viewModel->prefferedDisplayUnits()));
    content->updateImage(m_ramImage, currentColor());
}

void RAMWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (auto *content = ramContentView())
        content->updateAppereanceWithIsWhite(isWhite(), currentColor());
}

void RAMWindow::setRamImage(const QImage &image)
{
    m_ramImage = image;
    if (auto *content = ramContentView())
        content->updateImage(m_ramImage, currentColor());
}
