/*
 * Draws a button from a picture, a title, a layer background and an optional bezel. Widget
 * painting and the layer's content painter both go through paintButton, so the two give the same
 * drawing. The title's place is worked out in steps: the room beside the picture, one line centred
 * in it, the cell's own shift, then back to Qt coordinates. Setters store a value and ask for a
 * repaint; a new picture also announces a new size hint.
 */
#include "uikit/QRLButton.h"

#include "platform/ScreenGeometry.h"
#include "uikit/ImageHelpers.h"

#include <QChildEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

QRectF QRLButtonCell::titleRectForBounds(const QRectF &, const QRectF &baseTitleRect) const
{
    return baseTitleRect;
}

QRectF QRLCentredButtonCell::titleRectForBounds(const QRectF &b, const QRectF &baseTitleRect) const
{
    const QRectF r = QRLButtonCell::titleRectForBounds(b, baseTitleRect);
    // With bounds 40 high from 0 and a base rectangle at y 12, 16 high, y is 40 - 28 - 2 = 10: a
    // centred line just drops by 2.
    const double y = (b.y() + b.height()) - ((r.y() - b.y()) + r.height()) - 2;
    return QRectF(r.x(), y, r.width(), r.height());
}

namespace {
// The room a title has: the bounds, less the picture on the left when the
// button shows both.
QRectF titleRoom(const QRectF &r, const QImage &image, bool hasTitle)
{
    QRectF room = r;
    if (!image.isNull() && hasTitle) {
        // A picture 16 wide in a button 24 high gets side 16, so the title's room starts at 4 + 16
        // + 4 = 24. paintButton works out the same side; change both together, or title and
        // picture overlap.
        const double side = std::min(r.height(), image.deviceIndependentSize().width());
        room.setLeft(r.x() + 4 + side + 4);
    }
    return room;
}
} // namespace

QRLButton::QRLButton(QWidget *parent) : QAbstractButton(parent), m_layer(this)
{
    m_layer.setContentPainter([this](QPainter &painter) { paintButton(painter); });
    setAttribute(Qt::WA_Hover);
}

QRLButton::~QRLButton() = default;

void QRLButton::setImage(const QImage &image)
{
    // The template flag is passed on unchanged, so the new picture is tinted, or not, as the last
    // one was.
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

const QRLButtonCell &QRLButton::cell() const
{
    static const QRLButtonCell base;
    // The reference points into the owned cell when there is one, so it must not be kept across
    // setCell.
    return m_cell ? *m_cell : base;
}

void QRLButton::setCell(std::unique_ptr<QRLButtonCell> cell)
{
    m_cell = std::move(cell);
    update();
}

QRectF QRLButton::titleRect() const
{
    const QRectF bounds(0, 0, width(), height());
    const QRectF room = titleRoom(bounds, m_image, !text().isEmpty());
    const double line = QFontMetricsF(font()).height();
    const QRectF base(room.x(), room.y() + (room.height() - line) / 2.0, room.width(), line);
    // Cells work in the layouts' y-up coordinates.
    const QRectF placed = cell().titleRectForBounds(bounds, ScreenGeometry::fromQt(base, bounds));
    return ScreenGeometry::toQt(placed, bounds);
}

QSize QRLButton::sizeHint() const
{
    QSizeF s(0, 0);
    if (!m_image.isNull())
        s = m_image.deviceIndependentSize();
    if (!text().isEmpty()) {
        const QSize t = fontMetrics().size(Qt::TextSingleLine, text());
        // A 16 x 16 picture and a 40 x 14 title give 16 + 40 + 4 = 60 by 16, and 68 x 20 with the
        // margins added below.
        s = QSizeF(s.width() + t.width() + (m_image.isNull() ? 0 : 4), std::max(s.height(), double(t.height())));
    }
    return (s + QSizeF(8, 4)).toSize();
}

void QRLButton::drawTitle(QPainter &painter, const QRectF &rect)
{
    painter.setPen(m_titleColor.value_or(palette().color(QPalette::ButtonText)));
    // Set before the text is elided: the painter's metrics follow its current font.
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
    const double alpha = m_layer.paintedAlpha();
    if (alpha <= 0.0)
        return;
    painter.save();
    // Multiplied, not replaced: a painter that arrives at 0.5 draws a half-transparent button at
    // 0.25.
    painter.setOpacity(painter.opacity() * alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    m_layer.paintBackground(painter, r);
    const bool showBezel = m_bordered && (!m_borderOnlyWhileInside || isDown());
    if (showBezel) {
        QPainterPath bezel;
        // Half a point in on each side, so the outline, 1 wide, stays inside the button.
        bezel.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.fillPath(bezel, isDown() ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 40));
        painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
        painter.drawPath(bezel);
    }
    if (!m_image.isNull()) {
        QImage img = m_image;
        // The tint goes onto the local image; m_image keeps its own colours for the next tint.
        if (m_imageIsTemplate && m_tint)
            img = QRLImage::imageWithTintColor(img, *m_tint);
        if (text().isEmpty()) {
            drawImageIn(painter, r, img, QRLImageScaling::ProportionallyUpOrDown);
        } else {
            const double side = std::min(r.height(), img.deviceIndependentSize().width());
            const QRectF imageRect(r.x() + 4, r.y() + (r.height() - side) / 2, side, side);
            drawImageIn(painter, imageRect, img, QRLImageScaling::ProportionallyUpOrDown);
        }
    }
    if (!text().isEmpty())
        drawTitle(painter, titleRect());
    m_layer.paintBorder(painter, r);
    painter.restore();
}

void QRLButton::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    // A dimmed view draws through its effect while it has child widgets.
    if (event->child()->isWidgetType())
        m_layer.childrenChanged();
}
