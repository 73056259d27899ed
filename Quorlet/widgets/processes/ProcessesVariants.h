/*
 * Declares the eight faces of the processes widget and the small painted pieces some of them use.
 * ProcessesLayouts::table makes a face by layout name; the window then configures it, becomes its
 * delegate and data source, and reports refreshes through
 * processViewDidUpdateDataWithIsAvailableCPUData. Cells are pulled one at a time by column
 * identifier and row. Style goes another way: variantViews gives the widgets behind a key, and the
 * painted pieces take colour, and some of them alpha, through their setters. Variants 1 to 4 share
 * a base styled from a label, 5 builds on ProcessesContentView itself, and 6 to 8 on
 * ProcessesWithLabelsContentView.
 */
#pragma once

#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/GradientViews.h"
#include "widgets/processes/ProcessesContentView.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <memory>

class BorderedTextField;
class NSBackgroundShapeView;
class PriceChangeLabel;
class QRGradientFillView;
class QRLAlphaTextField;
class TintShapeImageView;

// Variants 1 to 4: every cell copies the face and colour of one hidden style
// label ("table"); its alpha is the list's.
class ProcessesTableStyleContentView : public ProcessesWithLabelsContentView
{
    Q_OBJECT
public:
    ProcessesTableStyleContentView(int variant, QWidget *parent = nullptr);
    // The field is private, so derived variants reach the label through this accessor and cannot
    // put another in its place.
    QRLAlphaTextField *tableExampleLabel() const { return m_tableExampleLabel; }
    // For a row outside the list the window's data source answers with an empty name, 0 for RAM
    // and -1 for CPU, so -1 has to be read as "no figure" and not as a load.
    ProcessCell cellFor(const QString &identifier, qint64 row) const override;
    // The window calls this on each look change. The empty body means that variants 2 to 4 take
    // nothing from the plain colour; variant 1 overrides it again.
    void updateAppereanceWithColor(const QColor &, bool) override {}

protected:
    // Variants 1 and 2 use this mapping as it is; 3 and 4 override it. An override has to pass the
    // keys it does not handle on to this one, or the shared views are lost for them.
    QList<QWidget *> variantViews(const QString &key) const override;
    // Header labels over the columns, the list and the no-data mark.
    void layOut(const QRectF &header, const QRectF &table, const QList<ProcessTableColumn> &columns);
    // Starts fully opaque; protected so that a derived variant can set its own value.
    double m_cellAlpha = 1.0;

private:
    QRLAlphaTextField *m_tableExampleLabel = nullptr;
};

class ProcessesContentView1 : public ProcessesTableStyleContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView1(QWidget *parent = nullptr);
    // Row height is fixed per variant: 18 here and in 6, 24 in 5, 26 in 8 and 31 in 4. Variants 2,
    // 3 and 7 keep the height they inherit.
    double heightOfRow() const override { return 18; }
    void updateAppereanceWithColor(const QColor &, bool) override;
};

class ProcessesContentView2 : public ProcessesTableStyleContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView2(QWidget *parent = nullptr);
};

// Variants 3 and 4 add the two totals, green up to 80 %, red above.
class ProcessesTotalsContentView : public ProcessesTableStyleContentView
{
    Q_OBJECT
public:
    ProcessesTotalsContentView(int variant, QWidget *parent = nullptr);
    PriceChangeLabel *ramTotalLabel() const { return m_ramTotalLabel; }
    PriceChangeLabel *cpuTotalLabel() const { return m_cpuTotalLabel; }
    // Called once while the window loads, after the delegate and data source are set, and again
    // after each refresh. The flag is false when the first row has no CPU figure, which includes
    // an empty list.
    void processViewDidUpdateDataWithIsAvailableCPUData(bool available) override;

protected:
    // The data source gives RAM as a percent of the machine's memory, but CPU as a sum of percents
    // of one core, which can pass 100: three processes at 60 make 180.
    PriceChangeLabel *m_ramTotalLabel = nullptr;
    PriceChangeLabel *m_cpuTotalLabel = nullptr;
};

class ProcessesContentView3 : public ProcessesTotalsContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView3(QWidget *parent = nullptr);

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class ProcessesContentView4 : public ProcessesTotalsContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView4(QWidget *parent = nullptr);
    // Variant 3 has the same two labels but does not override this, so it keeps the answer of its
    // base.
    bool colorsTotalsByLoad() const override { return true; }
    double heightOfRow() const override { return 31; }
    QRLLabel *aditionalLabel() const { return m_aditionalLabel; }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    QRLLabel *m_aditionalLabel = nullptr;
    QWidget *m_backgroundColoredView = nullptr;
};

// A sort button of skin 5. Hidden instances are the style holders the look
// paints (fill, title colour, alpha); the visible "RAM" and "CPU" buttons copy
// them.
class ProcessesContentSelectButton5 : public QAbstractButton, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit ProcessesContentSelectButton5(QWidget *parent = nullptr);
    // Defined out of line because destroying a unique_ptr needs the complete type of the label,
    // which this header only declares by name.
    ~ProcessesContentSelectButton5() override;
    QRLAlphaTextField *titleLabel() const { return m_titleLabel.get(); }
    std::function<void(double)> didChangeAlpha() const { return m_didChangeAlpha; }
    void setDidChangeAlpha(std::function<void(double)> f) { m_didChangeAlpha = std::move(f); }

    void setShapeColor(const QColor &color) override;
    // No value means that no background was set, which is a different state from a transparent
    // colour; the shadow works the same way.
    std::optional<QColor> layerBackgroundColor() const { return m_background; }
    void setLayerBackgroundColor(const std::optional<QColor> &c);
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    QColor titleColor() const { return m_titleColor; }
    void setAttributedTitle(const QString &title, const QColor &color);
    std::optional<QColor> shadowColor() const { return m_shadow; }
    void setShadowColor(const std::optional<QColor> &c);

protected:
    // QAbstractButton leaves paintEvent pure virtual, so the class could not be instantiated
    // without this.
    void paintEvent(QPaintEvent *) override;

private:
    // Owned here and not left to Qt's parent alone. Members go before the QWidget base deletes its
    // children, so even a label parented to this button is deleted once.
    std::unique_ptr<QRLAlphaTextField> m_titleLabel;
    // Starts as a function that does nothing, so it can be called without a test. Passing an empty
    // function to setDidChangeAlpha would take that guarantee away.
    std::function<void(double)> m_didChangeAlpha = [](double) {};
    std::optional<QColor> m_background;
    std::optional<QColor> m_shadow;
    QColor m_titleColor = Qt::white;
    // Kept as a number of its own, apart from the colours, so that alphaValue can give back
    // exactly what a copying button needs.
    double m_alpha = 1.0;
};

// Skin 5's rule under the title: one colour at its own alpha, drawn without
// a graphics effect.
class ProcessesSeparateLine5 : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit ProcessesSeparateLine5(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // QColor takes no alpha from a plain RGB number, so this starts as an opaque 19, 236, 0;
    // transparency is held apart, in m_alpha.
    QColor m_color = QColor(0x13EC00);
    double m_alpha = 1.0;
};

class ProcessesContentView5 : public ProcessesContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView5(QWidget *parent = nullptr);
    ~ProcessesContentView5() override;

    QRLLabel *titleLabel() const { return m_titleLabel; }
    ProcessesContentSelectButton5 *ramButton() const { return m_ramButton; }
    ProcessesContentSelectButton5 *cpuButton() const { return m_cpuButton; }
    ProcessesSeparateLine5 *separateLine() const { return m_separateLine; }
    ProcessesContentSelectButton5 *selectButton() const { return m_selectButton; }
    ProcessesContentSelectButton5 *notSelectButton() const { return m_notSelectButton; }

    double heightOfRow() const override { return 24; }
    ProcessCell cellFor(const QString &identifier, qint64 row) const override;
    // ProcessesWindow::updateAppereance calls this after the base controller's own update, so what
    // is set here comes on top of that.
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void processViewDidUpdateDataWithIsAvailableCPUData(bool available) override;
    // The one variant declared here with preview data of its own; the others keep what their base
    // makes.
    void makePreviewData() override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    // The sender tells which button was pressed, so one handler can serve both RAM and CPU.
    void changeSortAction(QAbstractButton *sender);
    // The sort can also be changed from the window's menu, which does not tell the view directly.
    // The data update that follows is the moment when the buttons can be brought in line with the
    // data source's isSortedByCPU.
    void updateSortButtons();

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void configureSortButton(ProcessesContentSelectButton5 *button, const QString &key, bool isSelected);

    QRLLabel *m_titleLabel = nullptr;
    NSBackgroundShapeView *m_backgroundColoredView = nullptr;
    ProcessesContentSelectButton5 *m_ramButton = nullptr;
    ProcessesContentSelectButton5 *m_cpuButton = nullptr;
    ProcessesSeparateLine5 *m_separateLine = nullptr;
    QRLAlphaTextField *m_countTextField = nullptr;
    QRLAlphaTextField *m_valueTextField = nullptr;
    // Style holders for the two states of a sort button. A new look has to reach these two, since
    // the visible buttons only copy from them.
    ProcessesContentSelectButton5 *m_selectButton = nullptr;
    ProcessesContentSelectButton5 *m_notSelectButton = nullptr;
};

// A vertical fade of one colour: full at the top edge, clear at the bottom.
class ProcessesGradientView6 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ProcessesGradientView6(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    std::optional<QColor> color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Empty until setShapeColor gives a colour, so "not painted yet" can be told from a colour
    // that is transparent.
    std::optional<QColor> m_color;
};

class ProcessesContentView6 : public ProcessesWithLabelsContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView6(QWidget *parent = nullptr);
    double heightOfRow() const override { return 18; }
    ProcessCell cellFor(const QString &identifier, qint64 row) const override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    TintShapeImageView *backgroundImageView() const { return m_backgroundImageView; }
    QString backgroundImageName() const { return m_backgroundImageName; }
    QRLAlphaTextField *valueTextField() const { return m_valueTextField; }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    // Both look hooks of this class carry the same isWhite flag that this takes.
    void setBackgroundPicture(bool isWhite);
    ProcessesGradientView6 *m_gradientView = nullptr;
    TintShapeImageView *m_backgroundImageView = nullptr;
    QString m_backgroundImageName;
    QRLAlphaTextField *m_applicationTextField = nullptr;
    QRLAlphaTextField *m_valueTextField = nullptr;
};

// Paints skin 7's header band into the gradient view it was made for: clear
// at both ends, the colour in the middle.
class ProcessesContentView7Heaeder : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit ProcessesContentView7Heaeder(QRGradientFillView *gradientBackgroundView, QWidget *parent = nullptr);
    QRGradientFillView *gradientBackgroundView() const { return m_gradientBackgroundView; }
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;

private:
    // A guarded pointer, because the view is not owned here: it turns null if the view is
    // destroyed first, so gradientBackgroundView can return null.
    QPointer<QRGradientFillView> m_gradientBackgroundView;
};

class ProcessesContentView7 : public ProcessesWithLabelsContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView7(QWidget *parent = nullptr);
    ProcessCell cellFor(const QString &identifier, qint64 row) const override;
    // Nothing follows the plain colour in this variant; the header band gets its colour through
    // setShapeColor instead.
    void updateAppereanceWithColor(const QColor &, bool) override {}
    QRGradientFillView *gradientBackgroundView() const { return m_gradientBackgroundView; }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    QRGradientFillView *m_gradientBackgroundView = nullptr;
    BorderedTextField *m_tableExampleLabel = nullptr;
    // Its constructor takes the gradient view to paint into, so m_gradientBackgroundView has to be
    // made before it.
    ProcessesContentView7Heaeder *m_header = nullptr;
};

class ProcessesSeparatorView8 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ProcessesSeparatorView8(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // White at alpha 38 of 255, about 15 percent. The transparency sits in the colour itself, as
    // this class has no alpha setter.
    QColor m_color = QColor(255, 255, 255, 38);
};

class ProcessesContentView8 : public ProcessesWithLabelsContentView
{
    Q_OBJECT
public:
    explicit ProcessesContentView8(QWidget *parent = nullptr);
    double heightOfRow() const override { return 26; }
    ProcessCell cellFor(const QString &identifier, qint64 row) const override;
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    // A scale change alters how thick a line comes out: one unit at scale 0.5 covers half a pixel
    // on a display with one pixel per unit. The thickness therefore has to be worked out anew for
    // each scale.
    void setScale(double scale) override;
    void updateLineWidths();
    // Separator thickness for a widget scale: at least one pixel on screen.
    static double lineWidthForScale(double scale);
    double lineWidth() const { return m_lineWidth; }
    ProcessesSeparatorView8 *separator1() const { return m_separator1; }
    ProcessesSeparatorView8 *separator2() const { return m_separator2; }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void resizeEvent(QResizeEvent *) override;

private:
    // The positions depend on the size of the view and on m_lineWidth, so a change of either calls
    // for placing both lines again.
    void placeSeparators();
    ProcessesSeparatorView8 *m_separator1 = nullptr;
    ProcessesSeparatorView8 *m_separator2 = nullptr;
    QRLAlphaTextField *m_aplicationRowExampleLabel = nullptr;
    QRLAlphaTextField *m_cpuRamRowExampleLabel = nullptr;
    double m_lineWidth = 1;
};

namespace ProcessesLayouts {
// "ProcessesWindow", "ProcessesWindow2" ... "ProcessesWindow8".
const WidgetLayoutTable<ProcessesContentView> &table();
} // namespace ProcessesLayouts
