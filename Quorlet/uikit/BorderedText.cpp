/*
 * Draws outlined text for a label, a cell and a button by painting the same string twice. In the
 * two widgets the stroke setters store a value and request a repaint; painting then asks
 * textAttributes for a stroked style and a plain one. The plain copy has to come last, or the
 * stroke would eat into the glyphs.
 */
#include "uikit/BorderedText.h"

#include "uikit/QRLFont.h"

#include <QDebug>
#include <QPainter>

BorderedTextField::BorderedTextField(QWidget *parent) : QRLLabel(parent) {}

void BorderedTextField::setStrokeColor(const std::optional<QColor> &color)
{
    m_strokeColor = color;
    if (color)
        qInfo().noquote() << QStringLiteral("Did set stroke color = Optional(%1)")
                                 .arg(QString::number(double(float(color->alphaF())), 'g', 6));
    else
        qInfo().noquote() << "Did set stroke color = nil";
    QWidget::update();
}

void BorderedTextField::setStrokeWidth(double width)
{
    m_strokeWidth = width;
    QWidget::update();
}

void BorderedTextField::setDidChangeAlpha(std::function<void(double)> callback)
{
    m_didChangeAlpha = callback ? std::move(callback) : [](double) {};
}

QRLTextStyle BorderedTextField::textAttributes(bool withStroke) const
{
    QRLTextStyle s = plainStyle();
    // With no stroke colour both passes get the same plain style. Otherwise the width is doubled,
    // since half of the stroke falls inside the glyph and gets covered: a width of 4 is passed as
    // -8 and leaves a band of 4 per cent outside.
    if (withStroke && m_strokeColor) {
        s.strokeColor = m_strokeColor;
        s.strokeWidthAttribute = -2.0 * m_strokeWidth;
    }
    return s;
}

void BorderedTextField::setTextColor(const std::optional<QColor> &color)
{
    QRLLabel::setTextColor(color);
}

void BorderedTextField::setAlphaValue(double alpha)
{
    setAlpha(alpha);
    m_didChangeAlpha(this->alpha());
}

void BorderedTextField::update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor)
{
    setTextColor(textColor);
    setStrokeColor(strokeColor);
    setFont(font.value_or(QFont()));
}

void BorderedTextField::drawContent(QPainter &painter)
{
    // Stroked copy first, the plain copy over it covers the inner half.
    drawStyledText(painter, textRect(), text(), textAttributes(true));
    drawStyledText(painter, textRect(), text(), textAttributes(false));
}

QRLTextStyle BorderedTextFieldCell::textAttributes(bool withStroke) const
{
    QRLTextStyle s;
    s.font = font.value_or(QFont());
    s.color = textColor;
    s.alignment = alignment;
    s.elide = true;
    if (withStroke && strokeColor) {
        s.strokeColor = strokeColor;
        s.strokeWidthAttribute = -2.0 * strokeWidth;
    }
    return s;
}

QRectF BorderedTextFieldCell::plainTextRect(const QRectF &frame) const
{
    const double size = font ? QRLFontSize::of(*font) : 0.0;
    // The width is a percentage of the font size: 4 at size 50 gives an inset of 2, so a frame at
    // x 10 and 100 wide becomes x 12 and 97 wide.
    const double inset = strokeWidth * size * 0.01;
    return QRectF(frame.x() + inset, frame.y(), frame.width() - inset - 1.0, frame.height());
}

void BorderedTextFieldCell::draw(QPainter &painter, const QRectF &frame) const
{
    drawStyledText(painter, frame, stringValue, textAttributes(true));
    drawStyledText(painter, plainTextRect(frame), stringValue, textAttributes(false));
}

BorderedButton::BorderedButton(QWidget *parent) : QRLButton(parent) {}

void BorderedButton::setStrokeColor(const std::optional<QColor> &color)
{
    m_strokeColor = color;
    QWidget::update();
}

void BorderedButton::setStrokeWidth(double width)
{
    m_strokeWidth = width;
    QWidget::update();
}

void BorderedButton::setAttributedTitle(const QString &title)
{
    // The fill is a snapshot: drawing uses m_titleFill, so a later setTextColor stays invisible
    // until this runs again.
    m_titleFill = m_textColor;
    setText(title);
    QWidget::update();
}

QRLTextStyle BorderedButton::textAttributes(bool withStroke) const
{
    QRLTextStyle s;
    s.font = font();
    s.color = m_titleFill;
    s.alignment = Qt::AlignCenter;
    s.elide = true;
    if (withStroke && m_strokeColor) {
        s.strokeColor = m_strokeColor;
        s.strokeWidthAttribute = -2.0 * m_strokeWidth;
    }
    return s;
}

void BorderedButton::update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor)
{
    // The colour must be stored before the last call, which sets the unchanged title again just to
    // copy this colour into the fill.
    m_textColor = textColor;
    setStrokeColor(strokeColor);
    setFont(font.value_or(QFont()));
    setAttributedTitle(text());
}

void BorderedButton::drawTitle(QPainter &painter, const QRectF &rect)
{
    drawStyledText(painter, rect, text(), textAttributes(true));
    drawStyledText(painter, rect, text(), textAttributes(false));
}
