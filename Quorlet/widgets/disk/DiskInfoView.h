#pragma once

#include "uikit/BorderedText.h"
#include "widgets/disk/DiskInfoViewModel.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class DiskInfoLine;
class DiskImageView6;

// One drive's row in the disk widget. The row layout (named by the skin)
// creates only the labels that skin shows; the row fills every outlet that
// exists and skips the others.
class DiskInfoView : public QWidget
{
    Q_OBJECT
public:
    // Builds the named row layout at the given size; an unknown name gives an
    // empty row.
    DiskInfoView(const QString &xibName, const QSizeF &size, QWidget *parent = nullptr);

    QString xibName() const { return m_xibName; }
    const DiskInfoViewModel *viewModel() const { return m_viewModel.get(); }
    void setViewModel(std::shared_ptr<DiskInfoViewModel> model);
    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool white) { m_isWhite = white; }
    void setColor(const QColor &) {}
    std::optional<QColor> limitColor() const { return m_limitColor; }
    void setLimitColor(const QColor &color) { m_limitColor = color; }
    void updateInterface();

    // Outlets (null when the row layout does not have them).
    QPointer<QLabel> diskNameLabel, diskTotalOfLabel, diskUsedOfLabel, diskFreeLabel, diskFreeLabel2,
        diskTotalLabel, diskInfoLabel, diskInfoLabel3, diskInfoLabel6, diskInfoLabel8, diskPrecentLabel;
    // The outlined figures of variant 7: the interface kit's bordered text.
    QPointer<BorderedTextField> diskNameLabel7, diskInfoLabel7, diskPrecentLabel7;
    QPointer<DiskInfoLine> diskLoadLine;
    QPointer<DiskImageView6> diskImageView6;
    QPointer<QWidget> diskImageView, borderView, borderView2, backgroundView8;

private:
    QString m_xibName;
    std::shared_ptr<DiskInfoViewModel> m_viewModel;
    bool m_isWhite = true;
    std::optional<QColor> m_limitColor;
};

namespace DiskRowLayouts {
// "DiskInfoView1" ... "DiskInfoView8".
QString nameForVariant(int variant);
bool build(const QString &name, DiskInfoView *row, const QSizeF &size);
}
