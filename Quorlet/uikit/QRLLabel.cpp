#include "uikit/QRLLabel.h"

#include "uikit/QRLFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

void drawStyledText(QPainter &painter, const QRectF &rect, const QString &text, const QRLTextStyle &style)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const QFontMetricsF fm(style.font);
    const QString shown = style.elide ? fm.elidedText(text, Qt::ElideRight, rect.width()) : text;
    const double w = fm.horizontalAdvance(shown);
    double x = rect.x();
    if (style.alignment & Qt::AlignRight)
        x = rect.right() - w;
    else if (style.alignment & Qt::AlignHCenter)
        x = rect.x() + (rect.width() - w) / 2.0;
    double baseline = rect.y() + (rect.height() - fm.height()) / 2.0 + fm.ascent();
    if (style.alignment & Qt::AlignTop)
        baseline = rect.y() + fm.ascent();
    else if (style.alignment & Qt::AlignBottom)
        baseline = rect.bottom() - fm.descent();

    QPainterPath path;
    path.addText(QPointF(x, baseline), style.font, shown);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!style.elide)
        painter.setClipRect(rect, Qt::IntersectClip);
    if (style.strokeColor && style.strokeWidthAttribute != 0.0)
        painter.fillPath(strokedTextOutline(path, style.font, style.strokeWidthAttribute), *style.strokeColor);
    const QColor fill = style.color.value_or(painter.pen().color());
    if (style.strokeWidthAttribute <= 0.0 || !style.strokeColor)
        painter.fillPath(path, fill);
    painter.restore();
}

QPainterPath strokedTextOutline(const QPainterPath &glyphs, const QFont &font, double strokeWidthAttribute)
{
    QPainterPathStroker stroker;
    stroker.setWidth(std::abs(strokeWidthAttribute) / 100.0 * QRLFontSize::of(font));
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(glyphs);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QRLLabel::QRLLabel(QWidget *parent) : QRLView(parent) {}

QRLLabel::QRLLabel(const QString &text, QWidget *parent) : QRLView(parent), m_text(text) {}

void QRLLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void QRLLabel::setTextColor(const std::optional<QColor> &color)
{
    m_textColor = color;
    update();
}

void QRLLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void QRLLabel::setElides(bool on)
{
    m_elide = on;
    update();
}

void QRLLabel::set(const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (font)
        setFont(*font);
    if (textColor)
        setTextColor(*textColor);
}

QSize QRLLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSizeF(fm.horizontalAdvance(m_text) + 2, fm.height()).toSize();
}

QSize QRLLabel::minimumSizeHint() const
{
    return QSize(0, QFontMetrics(font()).height());
}

QRLTextStyle QRLLabel::plainStyle() const
{
    QRLTextStyle s;
    s.font = font();
    s.color = m_textColor.value_or(palette().color(QPalette::WindowText));
    s.alignment = m_alignment;
    s.elide = m_elide;
    return s;
}

void QRLLabel::drawContent(QPainter &painter)
{
    drawStyledText(painter, textRect(), m_text, plainStyle());
}

void QRLLabel::changeEvent(QEvent *event)
{
    QRLView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        fontChanged();
        update();
    }
}
