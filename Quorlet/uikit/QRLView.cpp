/*
 * Paints background, subclass content and border in that order, under the layer's alpha. Both
 * paintEvent and the layer's effect end up in paintLayerContents, the effect through the callback
 * set in the constructor, so they draw the same picture. Child changes are reported to the layer,
 * which decides how alpha is applied.
 */
#include "uikit/QRLView.h"

#include <QChildEvent>
#include <QPainter>
#include <QStackedLayout>

QRLView::QRLView(QWidget *parent) : QWidget(parent), m_layer(this)
{
    m_layer.setContentPainter([this](QPainter &painter) { paintLayerContents(painter); });
}

QRLView::~QRLView() = default;

void QRLView::pinSubview(QWidget *subview)
{
    ::pinSubview(this, subview);
}

void QRLView::customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner)
{
    setBackgroundColor(fill);
    setBorderColor(stroke);
    setCornerRadius(corner);
    // The setters above have turned the layer on, so zero here is the stored width, not the
    // default of an absent layer.
    if (borderWidth() == 0.0)
        setBorderWidth(2.0);
}

void QRLView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLayerContents(painter);
}

void QRLView::paintLayerContents(QPainter &painter)
{
    // While the effect applies the alpha this is 1, so a view at 0.5 is not dimmed twice.
    const double alpha = m_layer.paintedAlpha();
    if (alpha <= 0.0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * alpha);
    const QRectF r = rect();
    m_layer.paintBackground(painter, r);
    // Keeps pen, clip or transform changes made by drawContent from reaching the border.
    painter.save();
    drawContent(painter);
    painter.restore();
    m_layer.paintBorder(painter, r);
    painter.restore();
}

void QRLView::drawContent(QPainter &) {}

void pinSubview(QWidget *container, QWidget *subview)
{
    if (!container || !subview)
        return;
    // setParent hides the widget, so both paths below call show().
    if (subview->parentWidget() != container)
        subview->setParent(container);
    auto *layout = qobject_cast<QStackedLayout *>(container->layout());
    if (!layout) {
        if (container->layout()) {
            // The container already arranges its children; follow its size by hand.
            subview->setGeometry(container->rect());
            subview->show();
            return;
        }
        layout = new QStackedLayout(container);
        // The default mode would show only one pinned subview and hide the others.
        layout->setStackingMode(QStackedLayout::StackAll);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(subview);
    subview->show();
}

void QRLView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A dimmed view draws through its effect while it has child widgets.
    if (event->child()->isWidgetType())
        m_layer.childrenChanged();
}
