#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QPointer>
#include <QString>

class CPULoadView;
class ValueLabel;

// Base of the CPU content views. The window controller calls the hooks in a
// fixed order on every CPU sample (configureLoadWithCoresCount, then
// updateProgressLoad per core, updateStatsWithIsActive, updateTotalLoad);
// each variant overrides only what it shows. The outlets are children of the
// view, found by their objectName when a look is applied.
class CPUContentView : public WidgetContentView,
                       public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    // variant: 1 to 8, the number of the layout ("CPUWindow", "CPUWindow2", ...).
    CPUContentView(int variant, const QSize &designSize, QWidget *parent = nullptr);
    ~CPUContentView() override;

    int variant() const { return m_variant; }
    QWidget *noDataView() const { return m_noDataView; }
    void setNoDataView(QWidget *view) { m_noDataView = view; }

    // Hooks, in the order the window controller knows them.
    virtual void configure() {}
    virtual void updateAppereanceWithColor(const QColor &color, bool isWhite);
    virtual void updateProgressLoad(float load, unsigned core) { Q_UNUSED(load) Q_UNUSED(core) }
    virtual void configureLoadWithCoresCount(unsigned count) { Q_UNUSED(count) }
    virtual void updateTotalLoad(float load, const QString &aditionalText, bool isActive)
    {
        Q_UNUSED(load) Q_UNUSED(aditionalText) Q_UNUSED(isActive)
    }
    virtual void configureLoadLine() {}
    virtual void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature);
    virtual void updateLoadLabel(ValueLabel *label, const QString &aditionalText, bool isActive, float load);
    virtual void updateTemperatureLabel(ValueLabel *label, qint64 temperature, bool isActive);
    // Sample values for previews: 8 cores at random loads, 50 degrees, 50 %,
    // filled in at once (a variant adds its own samples after them).
    void makePreviewData() override;

    // Appearance.
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    bool isWhite() const { return m_isWhite; }

    void setScale(double scale) override;

protected:
    // The family\'s preview fill.
    void runPreviewFill();
    // Builds a named label in the view.
    ValueLabel *makeLabel(const char *name, const QRect &frame, Qt::Alignment alignment);
    // Fonts and colours of the default look, so a view shows its design
    // before any look is applied (previews, tests).
    void applyDefaultLookToLabels();

private:
    int m_variant;
    QPointer<QWidget> m_noDataView;
    bool m_isWhite = true;
};

// Adds the temperature text: dimmed without a reading, hidden then unless the
// widget asks to show missing values.
class CPUTemperatureContentView : public CPUContentView
{
    Q_OBJECT
public:
    using CPUContentView::CPUContentView;
    ValueLabel *temperatureLabel() const { return m_temperatureLabel; }
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;

protected:
    ValueLabel *m_temperatureLabel = nullptr;
};

// Adds the per-core bars.
class CPULoadContentView : public CPUTemperatureContentView
{
    Q_OBJECT
public:
    using CPUTemperatureContentView::CPUTemperatureContentView;
    CPULoadView *cpuLoadView() const { return m_cpuLoadView; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateProgressLoad(float load, unsigned core) override;
    void configureLoadWithCoresCount(unsigned count) override;

protected:
    CPULoadView *m_cpuLoadView = nullptr;
};

// Adds the total-load text and its title.
class FullCPULoadContentView : public CPULoadContentView
{
    Q_OBJECT
public:
    using CPULoadContentView::CPULoadContentView;
    ValueLabel *fullCPULoadLabel() const { return m_fullCPULoadLabel; }
    ValueLabel *cpuTextLabel() const { return m_cpuTextLabel; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;

protected:
    ValueLabel *m_fullCPULoadLabel = nullptr;
    ValueLabel *m_cpuTextLabel = nullptr;
};

namespace CPULayouts {
// "CPUWindow", "CPUWindow2" ... "CPUWindow8" (variant 2 with more than 8 cores
// is taller; the window controller sets that).
const WidgetLayoutTable<CPUContentView> &table();
} // namespace CPULayouts
