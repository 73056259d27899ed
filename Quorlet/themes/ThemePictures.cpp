#include "themes/ThemePictures.h"

#include "themes/OmbrelThemeInfo.h"
#include "themes/PreviewWidgetFactory.h"

#include <QHash>
#include <QPainter>
#include <cmath>

namespace ThemePictures {

namespace {
constexpr double kMaxWidth = 1200;

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}
} // namespace

QImage compose(const OmbrelSkin &theme, const QRectF &screen, double factor)
{
    if (screen.width() <= 0 || screen.height() <= 0 || factor <= 0)
        return QImage();
    QImage canvas(QSize(int(std::ceil(screen.width() * factor)), int(std::ceil(screen.height() * factor))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const auto &item : theme.skinInfos()) {
        const QRectF f = item->frame();
        if (!f.intersects(screen))
            continue;
        const QImage widget = PreviewWidgetFactory::renderPreview(item->type(), item->nibName(), item->isWhite(),
                                                                  item->savedAppereance(), item->scale() * factor);
        if (widget.isNull())
            continue;
        // y-up frame to the canvas's top-left origin.
        const QPointF at((f.x() - screen.x()) * factor, (screen.y() + screen.height() - f.y() - f.height()) * factor);
        painter.drawImage(QRectF(at, f.size() * factor), widget);
    }
    painter.end();
    return canvas;
}

QImage pictureOf(const OmbrelThemeInfo &theme)
{
    const QRectF screen = ThemeScreen::currentFrame();
    const QString key = QStringLiteral("%1/%2/%3x%4/%5")
                            .arg(theme.type())
                            .arg(theme.isDefaultWhite())
                            .arg(screen.width())
                            .arg(screen.height())
                            .arg(theme.countDrivesInfo());
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    const double factor = screen.width() > kMaxWidth ? kMaxWidth / screen.width() : 1.0;
    const QImage picture = compose(theme, screen, factor);
    cache().insert(key, picture);
    return picture;
}

void clearCache() { cache().clear(); }

} // namespace ThemePictures
