#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"

#include <QPointer>

class BatteryBorderImageView6;
class BatteryGlyphView;
class BatteryTimeLoader;
class BorderedTextField;
class MainBatteryView;
class MainBatteryView2;
class MainBatteryView3;
class MainBatteryView4;
class ShapeView;
class StockBorderShapeView2;
class ValueLabel;

// Root of the battery content views. The battery window calls
// updateAppereanceWithColor after each change of look,
// updateInterfaceWithConnectedToAC once the layout is built and then after
// each change of the battery's values, startAnimationLoader once after the
// layout is built and whenever the widget window shows, stopAnimationLoader
// whenever it hides. The intermediate classes below add the
// level drawing, the percent label and the time label with its loader.
class BatteryContentView : public WidgetContentView,
                           public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    BatteryContentView(int variant, QWidget *parent = nullptr);
    ~BatteryContentView() override;

    int variant() const { return m_variant; }

    virtual void updateAppereanceWithColor(const QColor &color, bool isWhite);
    // on AC, critical, charge fraction (1 = full; not finite when the source
    // reports no maximum), seconds to full or to empty (0 or negative: unknown).
    virtual void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                  float percentCapacityBattery, qint64 estimatedSeconds);
    virtual void startAnimationLoader() {}
    // The widget window is hidden: nothing turns until startAnimationLoader.
    virtual void stopAnimationLoader() {}
    // Whether the machine reports a power source at all. Without one nothing
    // is being estimated, so no loader turns.
    virtual void setHasPowerSource(bool hasPowerSource) { m_hasPowerSource = hasPowerSource; }
    bool hasPowerSource() const { return m_hasPowerSource; }
    // On AC, not critical, half a charge, 30 minutes.
    void makePreviewData() override;
    virtual QString estimatedTimeText(qint64 seconds) const;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;


protected:
    // The views of the variant's own keys ("opacity" and "background" are the base's).
    virtual QList<QWidget *> variantViews(const QString &key) const
    {
        Q_UNUSED(key)
        return {};
    }
    ValueLabel *makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment);
    bool lastIsWhite() const { return m_isWhite; }
    bool m_hasPowerSource = true;

private:
    int m_variant;
    bool m_isWhite = true;
};

class MainBatteryContentView : public BatteryContentView
{
    Q_OBJECT
public:
    using BatteryContentView::BatteryContentView;
    QPointer<MainBatteryView> batteryView;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    // The level view takes the form before the element colours reach it.
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
};

class BatteryCapacityContentView : public MainBatteryContentView
{
    Q_OBJECT
public:
    using MainBatteryContentView::MainBatteryContentView;
    QPointer<ValueLabel> percentBatteryCapacityLabel;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
};

class BatteryLoaderContentView : public BatteryCapacityContentView
{
    Q_OBJECT
public:
    using BatteryCapacityContentView::BatteryCapacityContentView;
    QPointer<ValueLabel> estimatedBatteryTimeLabel;
    QPointer<BatteryGlyphView> chargeIcon;
    QPointer<BatteryTimeLoader> batteryTimeLoader;
    void setScale(double scale) override;
    void startAnimationLoader() override;
    void stopAnimationLoader() override;
    void setHasPowerSource(bool hasPowerSource) override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;

private:
    bool m_loaderWanted = true;
    void showLoader(bool wanted);
};

// An upright battery beside the percent and the time left.
class BatteryContentView1 : public BatteryLoaderContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView1(QWidget *parent = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
    void makePreviewData() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A tall outlined cell between a plus and a minus sign.
class BatteryContentView2 : public MainBatteryContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView2(QWidget *parent = nullptr);
    QPointer<BatteryGlyphView> chargeIcon, iconPlus, iconMinus;
    QPointer<MainBatteryView2> mainBatteryView; // the same view as batteryView
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A rounded track under the percent, a bolt while plugged in.
class BatteryContentView3 : public BatteryCapacityContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView3(QWidget *parent = nullptr);
    QPointer<BatteryGlyphView> chargeIcon, lightningIcon;
    QPointer<MainBatteryView3> mainBatteryView; // the same view as batteryView
    QColor currentColor() const { return m_currentColor; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    QColor m_currentColor;
};

// A tinted card that fills with the charge behind the percent and the time.
class BatteryContentView4 : public BatteryLoaderContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView4(QWidget *parent = nullptr);
    QPointer<MainBatteryView4> mainBatteryView; // the same view as batteryView
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
    void makePreviewData() override;
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A terminal-green strip: the charge hangs from the top along a thin line.
class BatteryContentView5 : public MainBatteryContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView5(QWidget *parent = nullptr);
    QPointer<BatteryGlyphView> chargeIcon;
    QPointer<ShapeView> indicatorLine;
    // The line's width: 1 / scale below scale 1, else 1.
    double indicatorLineWidth() const { return m_indicatorLineWidth; }
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    double m_indicatorLineWidth = 1.0;
};

// A framed stack of cells that fills from the bottom; red below 10 %.
class BatteryContentView6 : public BatteryContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView6(QWidget *parent = nullptr);
    QPointer<StockBorderShapeView2> batteryImageBackground;
    QPointer<BatteryBorderImageView6> batteryImage;
    QPointer<ValueLabel> percentBatteryCapacityLabel;
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;
    void setScale(double scale) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// An outlined percent beside a quarter ring.
class BatteryContentView7 : public BatteryCapacityContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView7(QWidget *parent = nullptr);
    QPointer<BorderedTextField> percentLabel; // the bordered percent; the inherited label stays hidden
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A gradient ring on a dimmed card, the percent and "Charging" inside.
class BatteryContentView8 : public BatteryCapacityContentView
{
    Q_OBJECT
public:
    explicit BatteryContentView8(QWidget *parent = nullptr);
    QPointer<ValueLabel> chargeLabel;
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel, float percentCapacityBattery,
                                          qint64 estimatedSeconds) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace BatteryLayouts {
// "BatteryWindow", "BatteryWindow2" ... "BatteryWindow8".
const WidgetLayoutTable<BatteryContentView> &table();
} // namespace BatteryLayouts
