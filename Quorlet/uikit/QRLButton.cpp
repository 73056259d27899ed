#include "uikit/QRLButton.h"

#include "uikit/ImageHelpers.h"

#include <QPainter>
#include <QPainterPath>

QRLButton::QRLButton(QWidget *parent) : QAbstractButton(parent), m_layer(this)
{
    m_layer.setContentPainter([this](QPainter &painter) { paintButton(painter); });
    setAttribute(Qt::WA_Hover);
}

QRLButton::~QRLButton() = default;

void QRLButton::setImage(const QImage &image)
{
    setShownImage(image, m_imageIsTemplate);
}

void QRLButton::setShownImage(const QImage &image, bool isTemplate)
{
    m_image = image;
    m_imageIsTemplate = isTemplate;
    updateGeometry();
    update();
}

void QRLButton::setContentTintColor(const std::optional<QColor> &color)
{
    m_tint = color;
    update();
}

void QRLButton::setTitleColor(const std::optional<QColor> &color)
{
    m_titleColor = color;
    update();
}

void QRLButton::setBordered(bool on)
{
    m_bordered = on;
    update();
}

void QRLButton::setShowsBorderOnlyWhileMouseInside(bool on)
{
    m_borderOnlyWhileInside = on;
    update();
}

QSize QRLButton::sizeHint() const
{
    QSizeF s(0, 0);
    if (!m_image.isNull())
        s = m_image.deviceIndependentSize();
    if (!text().isEmpty()) {
        const QSize t = fontMetrics().size(Qt::TextSingleLine, text());
        s = QSizeF(s.width() + t.width() + (m_image.isNull() ? 0 : 4), std::max(s.height(), double(t.height())));
    }
    return (s + QSizeF(8, 4)).toSize();
}

void QRLButton::drawTitle(QPainter &painter, const QRectF &rect)
{
    painter.setPen(m_titleColor.value_or(palette().color(QPalette::ButtonText)));
    painter.setFont(font());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(rect.width())));
}

void QRLButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintButton(painter);
}

void QRLButton::paintButton(QPainter &painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    m_layer.paintBackground(painter, r);
    const bool showBezel = m_bordered && (!m_borderOnlyWhileInside || isDown());
    if (showBezel) {
        QPainterPath bezel;
        bezel.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.fillPath(bezel, isDown() ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 40));
        painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
        painter.drawPath(bezel);
    }
    QRectF textRect = r;
    if (!m_image.isNull()) {
        QImage img = m_image;
        if (m_imageIsTemplate && m_tint)
            img = QRLImage::imageWithTintColor(img, *m_tint);
        if (text().isEmpty()) {
            drawImageIn(painter, r, img, QRLImageScaling::ProportionallyUpOrDown);
        } else {
            const double side = std::min(r.height(), img.deviceIndependentSize().width());
            const QRectF imageRect(r.x() + 4, r.y() + (r.height() - side) / 2, side, side);
            drawImageIn(painter, imageRect, img, QRLImageScaling::ProportionallyUpOrDown);
            textRect.setLeft(imageRect.right() + 4);
        }
    }
    if (!text().isEmpty())
        drawTitle(painter, textRect);
    m_layer.paintBorder(painter, r);
    painter.restore();
}
