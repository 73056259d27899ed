/*
 * Shows one volume's figures in whichever labels, load line and image the chosen row layout has
 * created. The constructor builds the layout, setViewModel stores the model and calls
 * updateInterface, and that turns the model into texts through DiskFigures and writes them to the
 * outlets. The white and limit colour setters only store their value, so they take effect at the
 * next updateInterface.
 */
#include "widgets/disk/DiskInfoView.h"

#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/SystemWidgetText.h"
#include "widgets/disk/DiskFigures.h"

#include <QPalette>

DiskInfoView::DiskInfoView(const QString &xibName, const QSizeF &size, QWidget *parent)
    : QWidget(parent), m_xibName(xibName)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(size.toSize());
    DiskRowLayouts::build(xibName, this, size);
}

void DiskInfoView::setViewModel(std::shared_ptr<DiskInfoViewModel> model)
{
    m_viewModel = std::move(model);
    updateInterface();
}

namespace {
// A null outlet is skipped, which lets updateInterface address every label whatever the skin.
// Unchanged text is not set again, sparing needless label updates.
void setText(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}
void setTextColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}
void setText(BorderedTextField *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}
void setTextColor(BorderedTextField *label, const QColor &color)
{
    if (label && label->textColor() != color)
        label->setTextColor(color);
}
} // namespace

void DiskInfoView::updateInterface()
{
    // Without a model the row keeps whatever it showed before.
    if (!m_viewModel)
        return;
    const DiskInfoViewModel &vm = *m_viewModel;
    DiskFigures::RowInput in;
    in.storageName = vm.storageName();
    in.shortName = vm.shortName();
    in.freeGB = vm.freeGBSpace();
    in.totalGB = vm.totalGBSpace();
    in.usedGB = vm.usedGBSpace();
    in.percentLoad = vm.diskPercentLoad();
    const DiskFigures::RowTexts t = DiskFigures::rowTexts(in, SystemWidgetText::localized);

    setText(diskNameLabel, t.name);
    setText(diskNameLabel7, t.name);
    if (diskLoadLine)
        diskLoadLine->setFillPercentRate(in.percentLoad);
    setText(diskTotalOfLabel, t.totalOf);
    setText(diskUsedOfLabel, t.usedOf);
    setText(diskFreeLabel, t.free);
    setText(diskFreeLabel2, t.free2);
    setText(diskTotalLabel, t.total);
    setText(diskInfoLabel, t.info);
    setText(diskInfoLabel3, t.info3);
    setText(diskInfoLabel6, t.info6);
    setText(diskInfoLabel7, t.info7);
    setText(diskInfoLabel8, t.info8);
    setText(diskPrecentLabel, t.percent);
    setText(diskPrecentLabel7, t.percent);

    // The percent is already rounded up, so the limit colour applies as soon as the load passes 80
    // percent: 0.801 gives 81. Nothing is coloured until a limit colour has been set.
    if (t.usedPercent >= 81 && m_limitColor) {
        setTextColor(diskNameLabel, *m_limitColor);
        setTextColor(diskNameLabel7, *m_limitColor);
        setTextColor(diskPrecentLabel, *m_limitColor);
        setTextColor(diskPrecentLabel7, *m_limitColor);
    }
    if (qobject_cast<DiskInfoLine6 *>(diskLoadLine.data()) && diskImageView6)
        diskImageView6->setValue(t.usedPercent);
    setTextColor(diskFreeLabel2, m_isWhite ? QColor(0xB8B8B8) : QColor(Qt::black));
    // Comes after the limit colour on purpose of order: with this line type the name and percent
    // take the line's own colour, replacing the one set above.
    if (auto *line5 = qobject_cast<DiskInfoLine5 *>(diskLoadLine.data())) {
        setTextColor(diskNameLabel, line5->currentColor());
        setTextColor(diskPrecentLabel, line5->currentColor());
    }
}
