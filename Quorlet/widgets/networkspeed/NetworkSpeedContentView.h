#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"

#include <QPointer>
#include <optional>

enum class CalculateFontSizeStyle;

class CPULoadLine7;
class MainBatteryView8;
class NetworkGlyphView;
class NetworkSpeedGraph6;
class NetworkSpeedLine;
class NetworkSpeedLoad3;
class NetworkSpeedLoad6;
class NetworkSpeedLoad7;
class NetworkSpeedLoad8;
class ShapeView;
class SpeedGraph2;
class SpeedGraph5;
class StockBorderShapeView2;
class ValueLabel;

// The panel laid over a variant's graphics while there is no connection:
// a tint and the no-internet sign.
class NoInternetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoInternetPanel(QWidget *parent = nullptr);
    QColor backgroundColor() const { return m_color; }
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(double radius) { m_radius = radius; }
    // The sign's backing disc, so the sign reads over whatever lies beneath.
    void setBadge(const QRectF &frame, bool dark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor(255, 255, 255, 26);
    double m_radius = 8;
    QRectF m_badge;
    bool m_badgeDark = true;
};

// Texts of the speed widgets: one unit for both directions, "MB" when either
// speed is above 1,000,000 bytes per second, else "KB"; values with two
// decimals and a full stop whatever the locale.
namespace NetworkSpeedFigures {
QString unitFor(double received, double sent);
double inUnit(double bytesPerSecond, const QString &unit);
QString valueText(double value);
QString receivedTitle(const QString &unit);
QString sentTitle(const QString &unit);
} // namespace NetworkSpeedFigures

// Root of the network-speed content views: the received and sent captions
// and values and the no-internet panel, and the operations through which the
// window hands titles, colours and speeds to a variant.
class NetworkSpeedContentView : public WidgetContentView,
                                public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    NetworkSpeedContentView(int variant, QWidget *parent = nullptr);
    ~NetworkSpeedContentView() override;

    int variant() const { return m_variant; }

    QPointer<ValueLabel> receivedLabel;
    QPointer<ValueLabel> receivedValueLabel;
    QPointer<ValueLabel> sentLabel;
    QPointer<ValueLabel> sentValueLabel;
    QPointer<NoInternetPanel> noInternetView;
    QPointer<NetworkGlyphView> noInternetIcon;

    virtual void updateTitles(const QString &unit);
    virtual void updateColors(const QColor &color, bool isWhite);
    // Speeds in bytes per second; the fractions are the view model's.
    virtual void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                             double sentFraction);
    // The largest of the three and 256000.
    static double scaleMaximum(double a, double b, double c);
    void makePreviewData() override;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    virtual QList<QWidget *> variantViews(const QString &key) const
    {
        Q_UNUSED(key)
        return {};
    }
    // With a fitting style, the label shows the look's family at that style's size.
    ValueLabel *makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment, const char *lookKey,
                          std::optional<CalculateFontSizeStyle> fitting = std::nullopt);
    // The panel over `frame` with the sign centred in it.
    void makeNoInternetView(const QRectF &frame, double cornerRadius);
    // `count` previews of random equal speeds in [100000, 600000).
    void randomPreview(int count);
    // Applies the last look again to views made after it (bars made when
    // the captions are first set).
    void reapplyAppereance();

private:
    int m_variant;
    std::shared_ptr<WidgetAppereanceInfo> m_appearance;
    bool m_appearanceIsWhite = true;
};

// Two level lines driven by the view model's fractions.
class NetworkSpeedContentView1 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView1(QWidget *parent = nullptr);
    QPointer<NetworkSpeedLine> recievedLine;
    QPointer<NetworkGlyphView> receivedArrowImage;
    QPointer<NetworkSpeedLine> sentLine;
    QPointer<NetworkGlyphView> sentArrowImage;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Two level lines on one scale beside the scrolling mirrored graph, framed.
class NetworkSpeedContentView2 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView2(QWidget *parent = nullptr);
    QPointer<NetworkSpeedLine> recievedLine;
    QPointer<NetworkSpeedLine> sentLine;
    QPointer<StockBorderShapeView2> borderView;
    QPointer<NetworkGlyphView> sentIcon;
    QPointer<NetworkGlyphView> recievedIcon;
    QPointer<SpeedGraph2> speedGraph;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(5); }
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Captions over a two-row bar history.
class NetworkSpeedContentView3 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView3(QWidget *parent = nullptr);
    QPointer<NetworkSpeedLoad3> speedLine;
    QPointer<NetworkGlyphView> receiveImageView;
    QPointer<NetworkGlyphView> sentImageView;
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(10); }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// The mirrored graph with fills and end points on a tinted panel.
class NetworkSpeedContentView4 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView4(QWidget *parent = nullptr);
    QPointer<ShapeView> backgroundGraph;
    QPointer<SpeedGraph2> speedGraph;
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(5); }
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A terminal-style title over two line graphs on one scale, the sent one upside down.
class NetworkSpeedContentView5 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView5(QWidget *parent = nullptr);
    QPointer<ValueLabel> titleLabel;
    QPointer<SpeedGraph5> speedGraphSent;
    QPointer<SpeedGraph5> speedGraphReceived;
    QPointer<ShapeView> separateLine;
    // The separator's height: at least one screen point.
    double topSeparatorHeight() const { return m_separatorHeight; }
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(5); }
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    double m_separatorHeight = 1;
};

// Half-circle gauges over an interleaved bar history.
class NetworkSpeedContentView6 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView6(QWidget *parent = nullptr);
    QPointer<NetworkSpeedLoad6> recieveLine;
    QPointer<NetworkSpeedLoad6> sentLine;
    QPointer<NetworkGlyphView> sentIcon;
    QPointer<NetworkGlyphView> receivedIcon;
    QPointer<ShapeView> underLine;
    QPointer<ShapeView> recieveBackground;
    QPointer<ShapeView> sentBackground;
    QPointer<NetworkSpeedGraph6> speedGraphView;
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &, bool) override {}
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(10); }
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Needle gauges with a row of capsule bars each.
class NetworkSpeedContentView7 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView7(QWidget *parent = nullptr);
    QPointer<CPULoadLine7> receivedLine;
    QPointer<CPULoadLine7> sentLine;
    QPointer<NetworkSpeedLoad7> sentLoad;
    QPointer<NetworkSpeedLoad7> receivedLoad;
    QPointer<NetworkGlyphView> receivedIcon;
    QPointer<NetworkGlyphView> sentIcon;
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &color, bool isWhite) override;
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(5); }
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Gradient rings and mirrored gradient bar rows on a dimmed card.
class NetworkSpeedContentView8 : public NetworkSpeedContentView
{
    Q_OBJECT
public:
    explicit NetworkSpeedContentView8(QWidget *parent = nullptr);
    QPointer<MainBatteryView8> receivedLine;
    QPointer<MainBatteryView8> sentLine;
    QPointer<NetworkSpeedLoad8> receivedLoad;
    QPointer<NetworkSpeedLoad8> sentLoad;
    void updateTitles(const QString &unit) override;
    void updateColors(const QColor &color, bool isWhite) override;
    void updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                     double sentFraction) override;
    void makePreviewData() override { randomPreview(10); }
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace NetworkSpeedLayouts {
// "NetworkSpeedWindow", "NetworkSpeedWindow2" ... "NetworkSpeedWindow8".
const WidgetLayoutTable<NetworkSpeedContentView> &table();
} // namespace NetworkSpeedLayouts
