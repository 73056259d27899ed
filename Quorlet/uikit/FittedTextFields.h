#pragma once

#include "uikit/BorderedText.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/GradientTextFields.h"
#include "uikit/QRLLabel.h"

#include <QList>
#include <QPair>
#include <optional>

// Layouts whose labels take a hand-tuned size per font family.
enum class CalculateFontSizeStyle {
    clock1 = 0, clock6, weather6, clock3, networkData2, calendar8, weather5, clock5,
    clock1_am, weather4, clock4, clock3_date, weather6_1, networkSpeed6, fan7,
};

namespace FontFitting {
// The style of a raw value; none for a value that is not a style.
std::optional<CalculateFontSizeStyle> styleFromInt(int raw);
// The style's table: family key -> point size, in the order the layouts list them.
QList<QPair<QString, double>> sizeTable(CalculateFontSizeStyle style);
// The font shown for a given font: the same face at the size of the first
// key (in table order) its name contains; the font itself when none does;
// none without a font.
std::optional<QFont> calculatedFont(const std::optional<QFont> &original, CalculateFontSizeStyle style);
// One step of the shrinking field: ceil(size - 1).
double nextSmallerSize(double size);
// The size a fitting label settles at: from defaultSize down by whole points
// until `fits(size)` or the size is 10 or less; texts of 3 characters or
// fewer keep defaultSize.
double fittedFontSize(const QString &text, double defaultSize, const std::function<bool(double)> &fits);
} // namespace FontFitting

// The shared part of the three fitting fields: the font given to the field
// is kept as the original; the field shows it at the style's size.
class FontFittingState
{
public:
    explicit FontFittingState(int styleInt, CalculateFontSizeStyle fallback)
        : m_styleInt(styleInt), m_fallback(fallback)
    {
    }
    int styleInt() const { return m_styleInt; }
    // Does not refresh the shown font; the next font given uses the new style.
    void setStyleInt(int raw) { m_styleInt = raw; }
    CalculateFontSizeStyle style() const { return FontFitting::styleFromInt(m_styleInt).value_or(m_fallback); }
    std::optional<QFont> originalFont() const { return m_original; }
    // Called from the owner's font change: records the original and sets the
    // calculated font on the owner.
    void fontChanged(QWidget *owner);
    // Gives the field no font: the original is cleared and the default font shown.
    void clearFont(QWidget *owner);

private:
    int m_styleInt;
    CalculateFontSizeStyle m_fallback;
    std::optional<QFont> m_original;
    bool m_applying = false;
};

// Placed on the cap height like the other large figures of the layouts
// (clock digits, temperatures), so a field keeps its line whatever size the
// table gives it.
class CalculateFontSizeTextField : public CapHeightLabel
{
    Q_OBJECT
public:
    explicit CalculateFontSizeTextField(QWidget *parent = nullptr);
    int styleInt() const { return m_fit.styleInt(); }
    void setStyleInt(int raw) { m_fit.setStyleInt(raw); }
    CalculateFontSizeStyle style() const { return m_fit.style(); }
    std::optional<QFont> originalFont() const { return m_fit.originalFont(); }
    // What reading the field's font gives: the font it was given.
    std::optional<QFont> reportedFont() const { return m_fit.originalFont(); }
    void clearFont() { m_fit.clearFont(this); }

protected:
    void fontChanged() override { m_fit.fontChanged(this); }

private:
    FontFittingState m_fit{0, CalculateFontSizeStyle::clock1};
};

class CalculateFontSizeGradientTextField : public QRGradientTextField
{
    Q_OBJECT
public:
    explicit CalculateFontSizeGradientTextField(QWidget *parent = nullptr);
    int styleInt() const { return m_fit.styleInt(); }
    void setStyleInt(int raw) { m_fit.setStyleInt(raw); }
    CalculateFontSizeStyle style() const { return m_fit.style(); }
    std::optional<QFont> originalFont() const { return m_fit.originalFont(); }
    std::optional<QFont> reportedFont() const { return m_fit.originalFont(); }
    void clearFont() { m_fit.clearFont(this); }

protected:
    void fontChanged() override { m_fit.fontChanged(this); }

private:
    FontFittingState m_fit{10, CalculateFontSizeStyle::clock4};
};

class CalculateFontSizeBorderedTextField : public BorderedTextField
{
    Q_OBJECT
public:
    explicit CalculateFontSizeBorderedTextField(QWidget *parent = nullptr);
    int styleInt() const { return m_fit.styleInt(); }
    void setStyleInt(int raw) { m_fit.setStyleInt(raw); }
    CalculateFontSizeStyle style() const { return m_fit.style(); }
    std::optional<QFont> originalFont() const { return m_fit.originalFont(); }
    // This field reports the font it shows.
    std::optional<QFont> reportedFont() const { return font(); }
    void clearFont() { m_fit.clearFont(this); }

protected:
    void fontChanged() override { m_fit.fontChanged(this); }

private:
    FontFittingState m_fit{14, CalculateFontSizeStyle::fan7};
};

// A label that shrinks its font, one point at a time from defaultFontSize
// down to 10 at the least, until its text fits its width.
class QRLFitableTextField : public QRLLabel
{
    Q_OBJECT
public:
    explicit QRLFitableTextField(QWidget *parent = nullptr);
    double defaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(double size);
    void setText(const QString &text) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    double m_defaultFontSize = 24.0;
    bool m_fitting = false;
};
