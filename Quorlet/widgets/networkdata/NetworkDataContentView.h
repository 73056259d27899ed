/*
 * Declares the view classes of the network-data widget and the helpers they share. A root class
 * defines the hooks for scale, colours, total and series, two intermediate classes bind them to a
 * bar chart or a line graph, and eight variants supply sizes, accents and their own widgets. The
 * owner constructs a variant, sets the delegate, configures the chart with a count and then sends
 * data through updateTotalTitle. Hooks are empty or neutral by default, so a variant overrides
 * just what differs.
 */
#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

class NetworkDataGraph;
class NetworkDataLoad;
class NetworkDataLoadDelegate;
class NetworkDataViewModel;
class ShapeView;
class ValueLabel;
class QPainter;

// The refresh arrow of the total button and the total pop-up, drawn in code.
void drawRefreshGlyph(QPainter &p, const QRectF &r, const QColor &color);

// The button that shows the running total; a click opens (or closes) the
// total pop-up. Once the pop-up was opened it also shows the refresh arrow.
// Its look's font and colour are applied to every title it gets.
class InternetTraficTotalButton : public QPushButton, public QuorletEditedLabel, public WidgetAlphaView
{
    Q_OBJECT
public:
    // Starts with a placeholder title, a white colour and no arrow; the arrow appears once an
    // image name is set.
    explicit InternetTraficTotalButton(QWidget *parent = nullptr);

    // An empty title keeps the button's present font and colour.
    void setTitle(const QString &text);
    QString title() const { return m_title; }
    QFont titleFont() const { return m_font; }
    QColor titleColor() const { return m_color; }
    QString refreshButtonImageName() const { return m_imageName; }
    void setRefreshButtonImageName(const QString &name);
    // Lays the title out again at once, even when the alignment is unchanged.
    void setAlignment(Qt::Alignment a)
    {
        m_alignment = a;
        layoutTitle();
    }
    double scale() const { return m_scale; }
    // Just stored for readers of scale(): neither layout nor painting in this class uses it.
    void setScale(double s) { m_scale = s; }

    void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) override;
    void setAlphaValue(double alpha) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTitle();

    // A child of the button that draws the title; the button itself paints nothing but the arrow.
    QPointer<ValueLabel> m_label;
    QString m_title;
    QFont m_font;
    QColor m_color = Qt::white;
    // Empty means no arrow. The text is not used to load an image.
    QString m_imageName;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double m_scale = 1;
    double m_alpha = 1;
    // Arrow rectangle in button coordinates, computed by layoutTitle and read by paintEvent. It is
    // empty while there is no image name, which also stops the painting.
    QRectF m_icon;
};

// A hidden stand-in that receives a look element for a part of a chart that
// is no view of its own (a grid, caption templates) and passes it on.
class ChartColorTap : public QWidget, public WidgetShapeColorView, public QuorletEditedLabel
{
    Q_OBJECT
public:
    // Either callback may be empty, and the matching setter then does nothing. The callbacks can
    // run as long as the tap lives, so they should hold chart pointers that notice deletion, such
    // as QPointer.
    ChartColorTap(QWidget *parent, std::function<void(const QColor &)> onColor,
                  std::function<void(const std::optional<QFont> &, const std::optional<QColor> &)> onLabel = {});
    void setShapeColor(const QColor &color) override;
    void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) override;

private:
    std::function<void(const QColor &)> m_onColor;
    std::function<void(const std::optional<QFont> &, const std::optional<QColor> &)> m_onLabel;
};

// The dotted separator of variant 6, along its bottom edge.
class SeparatorDataLine6 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit SeparatorDataLine6(QWidget *parent = nullptr);
    QColor dotsColor() const { return m_dots; }
    // Repaints just when the colour really changes.
    void setDotsColor(const QColor &c);
    // Lets the look system, which knows widgets by the shape-colour interface, reach the dots
    // colour.
    void setShapeColor(const QColor &color) override { setDotsColor(color); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_dots = Qt::white;
};

// Receives the request to show the total. The source is the widget that was clicked, and
// upsideDown is true for variant 6 alone.
class NetworkDataContentViewDelegate
{
public:
    virtual ~NetworkDataContentViewDelegate() = default;
    virtual void showTotalData(QWidget *source, bool upsideDown) = 0;
};

// Root of the network-data variants: the total's caption and button and the
// hooks through which the window hands over scale, colours and data.
class NetworkDataContentView : public WidgetContentView,
                               public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    NetworkDataContentView(int variant, QWidget *parent = nullptr);
    ~NetworkDataContentView() override;

    int variant() const { return m_variant; }

    // Filled in by the variant's constructor and null before that. The base methods therefore test
    // these two pointers and work for a variant that lacks either widget.
    QPointer<ValueLabel> totalDownloadTitleLabel;
    QPointer<InternetTraficTotalButton> totalButton;
    // Not owned: the view never deletes it, so the owner has to keep it alive or reset it to null
    // before it goes. While null, clicks on the total have no effect.
    NetworkDataContentViewDelegate *delegate = nullptr;

    // Number of samples the layout has room for. Preview data is made to this length, and chart
    // width and bar spacing in a constructor are chosen to suit it, as with 40 columns of 8 points
    // in variant 5.
    virtual int countOfValues() const;
    // Used as the refresh tint when the total pop-up opens, and by some variants as the colour of
    // the active bar.
    virtual QColor accentColor() const { return Qt::black; }
    virtual double chartVerticalOffset() const { return 0; }
    void showTotalDataWindow(QWidget *sender);
    virtual void setChartScale(double scale) { Q_UNUSED(scale) }
    virtual void configureChart(int count, NetworkDataLoadDelegate *delegate);
    virtual bool isPointerOverLine(const QPointF &globalPos) const;
    virtual void updateActiveLine() {}
    virtual void updateTotalColor(const QColor &color, bool isWhite);
    // The total and the chart from one read of the model's series.
    virtual void updateTotalTitle(NetworkDataViewModel *viewModel);
    virtual void totalWindowDidOpen(const QColor &color, bool isWhite);
    // Empty hook that the colour and pop-up methods call, so a variant can tint its refresh sign
    // without overriding them.
    virtual void updateRefreshTint(const QColor &, bool) {}
    // Text of the total as the variant shows it.
    virtual QString totalText(const QString &text) const { return text; }

    void setScale(double scale) override;
    void makePreviewData() override;
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

    // Chart hooks the two bases fill in: the series delivered once per update.
    virtual void setChartData(const QList<QDateTime> &dates, const QList<double> &values, double chartPeriod)
    {
        Q_UNUSED(dates) Q_UNUSED(values) Q_UNUSED(chartPeriod)
    }

protected:
    // A variant lists here the widgets that show a look element. An unknown key has to give an
    // empty list, and the keys must match the names used in the variant's look table.
    virtual QList<QWidget *> variantViews(const QString &key) const
    {
        Q_UNUSED(key)
        return {};
    }
    // Both helpers create children of this view and take starting values from the look table for
    // variant(), so m_variant has to be set before a constructor calls them.
    ValueLabel *makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment, const char *lookKey);
    InternetTraficTotalButton *makeTotalButton(const QRectF &frame, Qt::Alignment alignment);
    QList<double> previewValues() const;

private:
    // Picks the look table, the design size and the pop-up's orientation; set once in the
    // constructor.
    int m_variant;
};

// Variants drawing a bar chart.
class NetworkDataLoadContentView : public NetworkDataContentView
{
    Q_OBJECT
public:
    using NetworkDataContentView::NetworkDataContentView;
    // Held by its base type although variants store subclasses. Code that needs a subclass
    // feature, such as the dates of variant 2, has to cast. It is null until the variant's
    // constructor assigns it.
    QPointer<NetworkDataLoad> networkDataLoad;

    void setChartScale(double scale) override;
    void configureChart(int count, NetworkDataLoadDelegate *delegate) override;
    bool isPointerOverLine(const QPointF &globalPos) const override;
    void updateActiveLine() override;
    void updateTotalColor(const QColor &color, bool isWhite) override;
    void setChartData(const QList<QDateTime> &dates, const QList<double> &values, double chartPeriod) override;
    void makePreviewData() override;
};

// Variants drawing a line graph.
class NetworkDataGraphContentView : public NetworkDataContentView
{
    Q_OBJECT
public:
    using NetworkDataContentView::NetworkDataContentView;
    // The counterpart of networkDataLoad for line graphs; the methods below do nothing while it is
    // null.
    QPointer<NetworkDataGraph> networkGraph;

    void setChartScale(double scale) override;
    void configureChart(int count, NetworkDataLoadDelegate *delegate) override;
    void updateActiveLine() override;
    void updateTotalColor(const QColor &color, bool isWhite) override;
    void setChartData(const QList<QDateTime> &dates, const QList<double> &values, double chartPeriod) override;
    void makePreviewData() override;
};

// Sixteen bars beside the total. Its empty updateTotalColor blocks the inherited recolouring, so
// colours stay as the constructor or the look set them.
class NetworkDataContentView1 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView1(QWidget *parent = nullptr);
    int countOfValues() const override { return 16; }
    QColor accentColor() const override { return QColor(0xFFB800); }
    void updateTotalColor(const QColor &, bool) override {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class NetworkDataContentView2 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView2(QWidget *parent = nullptr);
    int countOfValues() const override { return 8; }
    QColor accentColor() const override { return QColor(0x994A00); }
    void updateTotalColor(const QColor &, bool) override {}
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    // Hidden receivers for the date and value caption looks. Both write to the same caption font
    // and colour of the chart.
    QPointer<ChartColorTap> m_dateTemplate, m_valueTemplate;
};

// A line graph of 30 values over the full width. Its accent equals the graph's starting line
// colour.
class NetworkDataContentView3 : public NetworkDataGraphContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView3(QWidget *parent = nullptr);
    int countOfValues() const override { return 30; }
    QColor accentColor() const override { return QColor(0x9DCE18); }
    void updateTotalColor(const QColor &, bool) override {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class NetworkDataContentView4 : public NetworkDataGraphContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView4(QWidget *parent = nullptr);
    int countOfValues() const override { return 38; }
    QColor accentColor() const override { return QColor(0x477D00); }
    void updateTotalColor(const QColor &, bool) override {}
    // Runs the graph base first and then turns on the marked newest point and limits the curve's
    // height.
    void configureChart(int count, NetworkDataLoadDelegate *delegate) override;
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    // Receives the look of the marked point, which the graph paints itself.
    QPointer<ChartColorTap> m_pointTap;
};

class NetworkDataContentView5 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView5(QWidget *parent = nullptr);
    int countOfValues() const override { return 40; }
    void updateTotalColor(const QColor &, bool) override {}
    // Uses the colour it is given instead of the accent, which this variant does not define.
    void totalWindowDidOpen(const QColor &color, bool isWhite) override;
    void setScale(double scale) override;
    // 1.2 / scale, at least 1 (1 for a scale of 0).
    static double separatorHeight(double scale);
    QPointer<ShapeView> separateLine;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class NetworkDataContentView6 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView6(QWidget *parent = nullptr);
    int countOfValues() const override { return 30; }
    QColor accentColor() const override { return QColor(0x18FEFE); }
    void configureChart(int count, NetworkDataLoadDelegate *delegate) override;
    void updateTotalColor(const QColor &, bool) override;
    // Adds the same trailing space to the total that configureChart adds to the caption.
    QString totalText(const QString &text) const override { return text + QLatin1Char(' '); }
    QPointer<SeparatorDataLine6> separateLineView6;
    QPointer<ShapeView> backgroundGraphImage;
    QPointer<ShapeView> totalBackgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    // One tap for each chart part with its own look element: captions, grid, bars and bar
    // background. All four are hidden children that pass settings to the chart.
    QPointer<ChartColorTap> m_valuesTap, m_scaleTap, m_linesTap, m_gridTap;
};

class NetworkDataContentView7 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView7(QWidget *parent = nullptr);
    int countOfValues() const override { return 15; }
    QColor accentColor() const override { return Qt::white; }
    void updateTotalColor(const QColor &, bool) override {}
    void updateTotalTitle(NetworkDataViewModel *viewModel) override;
    // Draws the total in place of the button, which lies over it with an empty title and supplies
    // the click and the arrow.
    QPointer<ValueLabel> totalTitleLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class NetworkDataContentView8 : public NetworkDataLoadContentView
{
    Q_OBJECT
public:
    explicit NetworkDataContentView8(QWidget *parent = nullptr);
    int countOfValues() const override { return 26; }
    QColor accentColor() const override { return QColor(0xFFB800); }
    // Changes the caption to capitals and ignores both arguments.
    void updateTotalColor(const QColor &, bool) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace NetworkDataLayouts {
// "NetworkDataWindow", "NetworkDataWindow2" ... "NetworkDataWindow8".
const WidgetLayoutTable<NetworkDataContentView> &table();
} // namespace NetworkDataLayouts
