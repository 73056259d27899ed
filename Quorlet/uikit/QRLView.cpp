#include "uikit/QRLView.h"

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
    const QRectF r = rect();
    m_layer.paintBackground(painter, r);
    painter.save();
    drawContent(painter);
    painter.restore();
    m_layer.paintBorder(painter, r);
}

void QRLView::drawContent(QPainter &) {}

void pinSubview(QWidget *container, QWidget *subview)
{
    if (!container || !subview)
        return;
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
        layout->setStackingMode(QStackedLayout::StackAll);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(subview);
    subview->show();
}
