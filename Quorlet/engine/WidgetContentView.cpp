#include "engine/WidgetContentView.h"

#include "appearance/ApplyAppearance.h"

#include <QImage>
#include <QPainter>
#include <cmath>

WidgetContentView::WidgetContentView(QWidget *parent) : QWidget(parent) {}

WidgetContentView::~WidgetContentView() = default;

void WidgetContentView::setScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    Q_EMIT scaleChanged(scale);
}

void WidgetContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

QImage WidgetContentView::renderImage(double scale) const
{
    const QSize size(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    const_cast<WidgetContentView *>(this)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}
