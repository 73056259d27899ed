#include "themes/ThemePictures.h"

#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetKind.h"
#include "platform/LocalFile.h"
#include "platform/system/FreedHeap.h"
#include "platform/time/WallClock.h"
#include "themes/OmbrelThemeInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ThemePictures {

namespace {
constexpr double kMaxWidth = 1200;

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// The pictures are shown by the main window's themes tab, which holds its own
// copies while it is open. Kept here as well, they would stay for the rest of
// the day once the window is closed (some 3 MB each): they go a while after
// they were last asked for, and a later look draws them again.
constexpr int kKeepMs = 2 * 60 * 1000;

void keepForAWhile()
{
    static QPointer<QTimer> expiry;
    if (!QCoreApplication::instance())
        return;
    if (!expiry) {
        expiry = new QTimer(QCoreApplication::instance());
        expiry->setSingleShot(true);
        expiry->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(expiry, &QTimer::timeout, expiry, [] {
            clearCache();
            // Tens of megabytes freed at once: back to the system, not only to the heap.
            releaseFreedHeapSoon();
        });
    }
    expiry->start(kKeepMs);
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

namespace {
// The theme's wallpaper filling the canvas (cropped to keep its proportions),
// read at the canvas's size: a drawing only from the app's own resources.
void drawWallpaper(QPainter &painter, const QUrl &url, const QSize &canvas)
{
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    if (path.isEmpty())
        return;
    const QImage wallpaper = LocalFile::readImage(path, {canvas, Qt::KeepAspectRatioByExpanding});
    if (wallpaper.isNull())
        return;
    const QSizeF size = QSizeF(wallpaper.size()).scaled(QSizeF(canvas), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2), size),
                      wallpaper);
}
} // namespace

QImage pictureOf(const OmbrelThemeInfo &theme)
{
    const QRectF screen = ThemeScreen::currentFrame();
    const QString base = QStringLiteral("%1/%2/%3x%4/%5@")
                             .arg(theme.type())
                             .arg(theme.isDefaultWhite())
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(theme.countDrivesInfo());
    // The widgets show the moment they are drawn: a picture with a clock is
    // good for its minute, any other for its day.
    const auto items = theme.skinInfos();
    const bool clock = std::any_of(items.cbegin(), items.cend(), [](const auto &item) {
        const WidgetKindRecord *record = item ? WidgetKinds::record(item->type()) : nullptr;
        return record && record->showsTimeOfDay;
    });
    const QString key = base
        + WallClock::localNow().toString(clock ? QStringLiteral("yyyyMMddHHmm") : QStringLiteral("yyyyMMdd"));
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) {
        keepForAWhile();
        return *it;
    }
    // An older moment's picture of the theme goes.
    cache().removeIf([&base](const auto &entry) { return entry.key().startsWith(base); });
    const double factor = screen.width() > kMaxWidth ? kMaxWidth / screen.width() : 1.0;
    const QImage widgets = compose(theme, screen, factor);
    if (widgets.isNull())
        return widgets;
    QImage picture(widgets.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, theme.wallpaperURL(), picture.size());
    painter.drawImage(0, 0, widgets);
    painter.end();
    cache().insert(key, picture);
    keepForAWhile();
    return picture;
}

void clearCache() { cache().clear(); }

} // namespace ThemePictures
