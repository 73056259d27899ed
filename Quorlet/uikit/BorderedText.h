#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLButton.h"
#include "uikit/QRLLabel.h"

#include <functional>

// Text with an outline: glyphs filled with the text colour, surrounded by a
// band of the stroke colour strokeWidth percent of the font size wide.

// The outline width every bordered text starts with, per cent of the font size.
inline constexpr double kBorderedTextStrokeWidth = 4.0;

class BorderedTextField : public QRLLabel, public QuorletEditedBorderedLabel
{
    Q_OBJECT
public:
    explicit BorderedTextField(QWidget *parent = nullptr);
    using QWidget::update;

    std::optional<QColor> strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const std::optional<QColor> &color);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    std::function<void(double)> didChangeAlpha() const { return m_didChangeAlpha; }
    void setDidChangeAlpha(std::function<void(double)> callback);

    // The attributes of the stroked copy (withStroke) and of the plain copy.
    QRLTextStyle textAttributes(bool withStroke) const;

    void setTextColor(const std::optional<QColor> &color) override;
    // Sets the alpha, then reports the value read back.
    void setAlphaValue(double alpha) override;

    // QuorletEditedBorderedLabel: text colour, stroke colour, then the font
    // (no font: back to the default font).
    void update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor) override;

protected:
    void drawContent(QPainter &painter) override;

private:
    std::optional<QColor> m_strokeColor;
    double m_strokeWidth = kBorderedTextStrokeWidth;
    std::function<void(double)> m_didChangeAlpha = [](double) {};
};

// The cell form: draws the stroked copy into the frame, then the plain copy
// shifted right by the outline width so the stroke shows on the left.
class BorderedTextFieldCell
{
public:
    std::optional<QColor> strokeColor;
    double strokeWidth = kBorderedTextStrokeWidth;
    std::optional<QFont> font;
    std::optional<QColor> textColor;
    QString stringValue;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    QRLTextStyle textAttributes(bool withStroke) const;
    // Where the plain copy goes: x + strokeWidth * size / 100, width less that
    // and one more point. The size is 0 without a font.
    QRectF plainTextRect(const QRectF &frame) const;
    void draw(QPainter &painter, const QRectF &frame) const;
};

// A button whose title has an outline. The title is filled with textColor
// and outlined with strokeColor, like the bordered text field.
class BorderedButton : public QRLButton, public QuorletEditedBorderedLabel
{
    Q_OBJECT
public:
    explicit BorderedButton(QWidget *parent = nullptr);
    using QWidget::update;

    bool isTemplateImage() const { return m_isTemplateImage; }
    void setIsTemplateImage(bool on) { m_isTemplateImage = on; }
    QString refreshButtonImageName() const { return m_refreshButtonImageName; }
    void setRefreshButtonImageName(const QString &name) { m_refreshButtonImageName = name; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    std::optional<QColor> strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const std::optional<QColor> &color);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    // Stored only; reaches the title with the next setAttributedTitle.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    // The title in the current text colour.
    void setAttributedTitle(const QString &title);
    QColor titleFill() const { return m_titleFill; }

    QRLTextStyle textAttributes(bool withStroke) const;
    void update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor) override;

protected:
    void drawTitle(QPainter &painter, const QRectF &rect) override;

private:
    bool m_isTemplateImage = true;
    QString m_refreshButtonImageName = QStringLiteral("refresh");
    double m_scale = 1.0;
    std::optional<QColor> m_strokeColor;
    double m_strokeWidth = kBorderedTextStrokeWidth;
    QColor m_textColor = QColor(255, 59, 48); // the system red
    QColor m_titleFill = QColor(255, 59, 48);
};
