/*
 * Declares the CPU layouts as subclasses that differ in their child views and in the update hooks
 * they override. Callers drive a layout through the hooks of CPUContentView: look, scale, total
 * load and temperature statistics. The base class chosen decides what is inherited: layouts with
 * per-core bars build on CPULoadContentView or FullCPULoadContentView, the others on
 * CPUContentView or CPUTemperatureContentView. The accessors return pointers to child widgets that
 * belong to the layout, so they are valid only as long as it lives.
 */
#pragma once

#include "widgets/cpu/CPUContentView.h"

// Forward declarations are enough because the header only stores and returns pointers. Code that
// calls methods on these views must include the headers that define them. ArcHost is defined in
// the matching source file, so other code can only treat it as an unknown type.
class ArcHost;
class BackgroundPanel;
class CPULoadGraphic;
class CPULoadGraphic2;
class CPULoadGraphic6;
class CPULoadLine7;
class CPUProgressView;
class ShapeView;
class TemperatureArcLine;
class ThermometerView;

// The eight CPU layouts. Each builds its views at the design size in its
// constructor (an 8-point grid; the longest texts, "100 %" and "100 °C",
// fit their fields) and overrides the hooks it shows.

// 264 x 40: title, total load, per-core bars and a temperature plate in one row.
class CPUContentView1 : public FullCPULoadContentView
{
    Q_OBJECT
public:
    explicit CPUContentView1(QWidget *parent = nullptr);
    ShapeView *temperatureView() const { return m_temperatureView; }
    void configure() override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;

private:
    // The only view this layout adds as a field. Its labels and bars are kept in members inherited
    // from the base classes, which the constructor fills.
    ShapeView *m_temperatureView = nullptr;
};

// 176 x 88 (104 above 8 cores): a framed box with load and temperature
// texts, a load history and one or two rows of framed bars.
class CPUContentView2 : public CPULoadContentView
{
    Q_OBJECT
public:
    explicit CPUContentView2(QWidget *parent = nullptr);
    ValueLabel *fullCPULoadLabel() const { return m_fullCPULoadLabel; }
    CPULoadGraphic2 *cpuLoadGraphic() const { return m_cpuLoadGraphic; }
    ShapeView *borderView() const { return m_borderView; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;
    void makePreviewData() override;
    void setScale(double scale) override;

protected:
    // Stretches the frame and the bars with the widget; the texts and the history keep the places
    // given in the constructor.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Declared here because this layout builds on CPULoadContentView. Variants 1, 3 and 4 inherit
    // a member of this name through FullCPULoadContentView.
    ValueLabel *m_fullCPULoadLabel = nullptr;
    CPULoadGraphic2 *m_cpuLoadGraphic = nullptr;
    ShapeView *m_borderView = nullptr;
};

// 216 x 64: "CPU 45 % / 50 °C" over a row of bars.
class CPUContentView3 : public FullCPULoadContentView
{
    Q_OBJECT
public:
    explicit CPUContentView3(QWidget *parent = nullptr);
    ValueLabel *slashLabel() const { return m_slashLabel; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void makePreviewData() override;

private:
    // Separates load from temperature; its text is set once in the constructor and is not changed
    // by the update hooks of this class.
    ValueLabel *m_slashLabel = nullptr;
};

// 368 x 48: title and load, bars on a tinted panel, temperature at the right.
class CPUContentView4 : public FullCPULoadContentView
{
    Q_OBJECT
public:
    explicit CPUContentView4(QWidget *parent = nullptr);
    ShapeView *backgroundAlphaView() const { return m_backgroundAlphaView; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void makePreviewData() override;

private:
    // Panel behind the bars, created before them so that it stays underneath.
    ShapeView *m_backgroundAlphaView = nullptr;
};

// 328 x 184: terminal look, load and temperature side by side with histories.
class CPUContentView5 : public CPUTemperatureContentView
{
    Q_OBJECT
public:
    explicit CPUContentView5(QWidget *parent = nullptr);
    ValueLabel *fullCPULoadLabel() const { return m_fullCPULoadLabel; }
    ValueLabel *titleLabel() const { return m_titleLabel; }
    CPULoadGraphic *cpuLoadGraphic() const { return m_cpuLoadGraphic; }
    CPULoadGraphic *temperatureGraphic() const { return m_temperatureGraphic; }
    ShapeView *temperatureUnderline() const { return m_temperatureUnderline; }
    ShapeView *separatorLine() const { return m_separatorLine; }
    // The exact height from the last usable scale, at least 1. The line on screen is this value
    // rounded up to a whole number, so the two can differ, as with 1.33 and 2.
    double topSeparatorHeight() const { return m_topSeparatorHeight; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;
    void makePreviewData() override;
    void setScale(double scale) override;

private:
    ValueLabel *m_fullCPULoadLabel = nullptr;
    ValueLabel *m_cpuTextLabel = nullptr;
    ValueLabel *m_titleLabel = nullptr;
    CPULoadGraphic *m_cpuLoadGraphic = nullptr;
    CPULoadGraphic *m_temperatureGraphic = nullptr;
    ShapeView *m_cpuUnderline = nullptr;
    ShapeView *m_temperatureUnderline = nullptr;
    ShapeView *m_separatorLine = nullptr;
    // Starts at 1 to match the height the constructor gives the separator line.
    double m_topSeparatorHeight = 1.0;
};

// 368 x 176: one graph of load and temperature under a title bar.
class CPUContentView6 : public CPUContentView
{
    Q_OBJECT
public:
    explicit CPUContentView6(QWidget *parent = nullptr);
    CPULoadGraphic6 *cpuAndTemperatureGraphic() const { return m_graph; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;
    // Needed besides the colour hook because the opacity of the graph's plate depends on the light
    // or dark form.
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void makePreviewData() override;

private:
    ValueLabel *m_titleLabel = nullptr;
    // Holds both series; a flag passed with each sample tells load from temperature, and missing
    // temperatures are not added.
    CPULoadGraphic6 *m_graph = nullptr;
    ShapeView *m_backgroundAlphaView = nullptr;
    ShapeView *m_separatorImage = nullptr;
    ShapeView *m_backgroundGraphImage = nullptr;
};

// 184 x 120: two arc gauges, load with a needle and temperature.
class CPUContentView7 : public CPUContentView
{
    Q_OBJECT
public:
    explicit CPUContentView7(QWidget *parent = nullptr);
    ValueLabel *temperatureLabel() const { return m_temperatureLabel; }
    ValueLabel *fullCPULoadLabel() const { return m_fullCPULoadLabel; }
    CPULoadLine7 *cpuLoadLine() const { return m_cpuLoadLine; }
    TemperatureArcLine *temperatureLoadLine() const { return m_temperatureLoadLine; }
    // Returned as a plain QWidget because ArcHost is not defined in this header. Its alpha is
    // offered separately by tempViewAlpha(), since QWidget has no such property.
    QWidget *tempView() const;
    double tempViewAlpha() const;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;
    void configureLoadLine() override;
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void makePreviewData() override;
    void setScale(double scale) override;

private:
    ValueLabel *m_temperatureLabel = nullptr;
    ValueLabel *m_fullCPULoadLabel = nullptr;
    CPULoadLine7 *m_cpuLoadLine = nullptr;
    TemperatureArcLine *m_temperatureLoadLine = nullptr;
    // Parent of the temperature gauge and its title, which it dims together. The temperature label
    // is not among its children.
    ArcHost *m_tempView = nullptr;
    ValueLabel *m_cpuTitle = nullptr;
    ValueLabel *m_tempTitle = nullptr;
};

// 288 x 184: a load arc and a thermometer on two dimmed panels.
class CPUContentView8 : public CPUContentView
{
    Q_OBJECT
public:
    explicit CPUContentView8(QWidget *parent = nullptr);
    ValueLabel *temperatureLabel() const { return m_temperatureLabel; }
    ValueLabel *fullCPULoadLabel() const { return m_fullCPULoadLabel; }
    CPUProgressView *progressView() const { return m_progressView; }
    ThermometerView *temperatureImage() const { return m_temperatureImage; }
    // Besides the usual recolouring, this keeps the missing-sensor badge light in both forms, as
    // it stands on a dark panel.
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateTotalLoad(float load, const QString &aditionalText, bool isActive) override;
    void updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature) override;

private:
    ThermometerView *m_temperatureImage = nullptr;
    ValueLabel *m_temperatureLabel = nullptr;
    ValueLabel *m_fullCPULoadLabel = nullptr;
    // The two panels lie behind all other views and must be created first. They carry a default
    // dimming from the constructor on, so the light texts have a dark ground before a look is
    // applied.
    BackgroundPanel *m_backgroundTemperatureView = nullptr;
    BackgroundPanel *m_backgroundCPUView = nullptr;
    CPUProgressView *m_progressView = nullptr;
    ValueLabel *m_temperatureTitleLabel = nullptr;
    ValueLabel *m_cpuTitleLabel = nullptr;
};
