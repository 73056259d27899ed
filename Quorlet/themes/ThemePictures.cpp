#include "themes/ThemePictures.h"

#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetKind.h"
#include "platform/LocalFile.h"
#include "platform/Queues.h"
#include "platform/system/FreedHeap.h"
#include "platform/time/WallClock.h"
#include "uikit/DrawingCaches.h"
#include "themes/OmbrelThemeInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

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
            // And what drawing their widgets left in the shared caches.
            DrawingCaches::drop();
            // Tens of megabytes freed at once: back to the system, not only to the heap.
            releaseFreedHeapSoon();
        });
    }
    expiry->start(kKeepMs);
}

// What a theme's picture shows: the theme and its form and drive count, the
// screen it is laid out on, and the moment its widgets show (a picture with a
// clock is good for its minute, any other for its day).
struct Moment
{
    QString theme;
    bool clock = false;
    QRectF screen;
    QString base; // theme and screen
    QString key;  // and the moment

    static Moment of(const OmbrelThemeInfo &theme, const QList<std::shared_ptr<WidgetsSkinInfos>> &items)
    {
        Moment m;
        m.theme = QStringLiteral("%1/%2/").arg(theme.type()).arg(theme.isDefaultWhite());
        m.clock = std::any_of(items.cbegin(), items.cend(), [](const auto &item) {
            const WidgetKindRecord *record = item ? WidgetKinds::record(item->type()) : nullptr;
            return record && record->showsTimeOfDay;
        });
        m.at(ThemeScreen::currentFrame(), theme.countDrivesInfo());
        return m;
    }
    // The same theme now, on the current screen.
    QString keyNow() const
    {
        Moment now = *this;
        now.at(ThemeScreen::currentFrame(), m_drives);
        return now.key;
    }
    double factor() const { return screen.width() > kMaxWidth ? kMaxWidth / screen.width() : 1.0; }

private:
    void at(const QRectF &frame, qint64 drives)
    {
        screen = frame;
        m_drives = drives;
        base = theme + QStringLiteral("%1x%2/%3@").arg(screen.width()).arg(screen.height()).arg(drives);
        key = base + WallClock::localNow().toString(clock ? QStringLiteral("yyyyMMddHHmm") : QStringLiteral("yyyyMMdd"));
    }
    qint64 m_drives = 0;
};

QImage kept(const Moment &moment)
{
    auto it = cache().constFind(moment.key);
    if (it == cache().constEnd())
        return QImage();
    keepForAWhile();
    return *it;
}

void keep(const Moment &moment, const QImage &picture)
{
    // An older moment's picture of the theme goes.
    cache().removeIf([&moment](const auto &entry) { return entry.key().startsWith(moment.base); });
    cache().insert(moment.key, picture);
    keepForAWhile();
}

// One widget of a theme as drawn on the canvas: its picture and where it goes.
struct Layer
{
    QImage image;
    QRectF at;
};

// Widgets are drawn by rendering their views: main thread only.
std::optional<Layer> layerOf(const WidgetsSkinInfos &item, const QRectF &screen, double factor)
{
    const QRectF f = item.frame();
    if (!f.intersects(screen))
        return std::nullopt;
    QImage widget = PreviewWidgetFactory::renderPreview(item.type(), item.nibName(), item.isWhite(),
                                                        item.savedAppereance(), item.scale() * factor);
    if (widget.isNull())
        return std::nullopt;
    // y-up frame to the canvas's top-left origin.
    const QPointF at((f.x() - screen.x()) * factor, (screen.y() + screen.height() - f.y() - f.height()) * factor);
    return Layer{std::move(widget), QRectF(at, f.size() * factor)};
}

QSize canvasSize(const QRectF &screen, double factor)
{
    return QSize(int(std::ceil(screen.width() * factor)), int(std::ceil(screen.height() * factor)));
}

// From here on plain pictures: any thread.
QImage composeLayers(const QSize &size, const QList<Layer> &layers)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const Layer &layer : layers)
        painter.drawImage(layer.at, layer.image);
    painter.end();
    return canvas;
}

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

QImage overWallpaper(const QImage &widgets, const QUrl &wallpaper)
{
    QImage picture(widgets.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, wallpaper, picture.size());
    painter.drawImage(0, 0, widgets);
    painter.end();
    return picture;
}

QImage composeItems(const QList<std::shared_ptr<WidgetsSkinInfos>> &items, const QRectF &screen, double factor)
{
    if (screen.width() <= 0 || screen.height() <= 0 || factor <= 0)
        return QImage();
    QList<Layer> layers;
    for (const auto &item : items)
        if (item)
            if (auto layer = layerOf(*item, screen, factor))
                layers.append(std::move(*layer));
    return composeLayers(canvasSize(screen, factor), layers);
}

// The pictures asked for without waiting, drawn in the order asked: each turn
// of the event loop draws one widget of the first drawing, so that input and
// painting go on in between.
class Drawings
{
public:
    static Drawings &instance()
    {
        static Drawings drawings;
        return drawings;
    }

    void add(const Moment &moment, const QUrl &wallpaper, const QList<std::shared_ptr<WidgetsSkinInfos>> &items,
             QObject *context, std::function<void(const QImage &)> done)
    {
        Waiter waiter{context, context != nullptr, std::move(done)};
        for (const auto &drawing : std::as_const(m_drawings)) {
            if (drawing->moment.key == moment.key) {
                drawing->waiters.append(std::move(waiter));
                return;
            }
        }
        auto drawing = std::make_shared<Drawing>();
        drawing->moment = moment;
        drawing->wallpaper = wallpaper;
        drawing->items = items;
        drawing->waiters.append(std::move(waiter));
        m_drawings.append(std::move(drawing));
        schedule();
    }

private:
    struct Waiter
    {
        QPointer<QObject> context;
        bool guarded = false;
        std::function<void(const QImage &)> done;
        bool waiting() const { return !guarded || context; }
    };
    struct Drawing
    {
        Moment moment;
        QUrl wallpaper;
        QList<std::shared_ptr<WidgetsSkinInfos>> items;
        qsizetype next = 0;
        QList<Layer> layers;
        QList<Waiter> waiters;
        bool composing = false;
        bool wanted() const
        {
            return std::any_of(waiters.cbegin(), waiters.cend(), [](const Waiter &w) { return w.waiting(); });
        }
    };

    void schedule()
    {
        if (!QCoreApplication::instance())
            return;
        if (!m_turn) {
            m_turn = new QTimer(QCoreApplication::instance());
            m_turn->setSingleShot(true);
            m_turn->setInterval(0);
            QObject::connect(m_turn, &QTimer::timeout, m_turn, [this] { step(); });
        }
        if (!m_turn->isActive())
            m_turn->start();
    }

    void step()
    {
        // A closed tab's pictures are not drawn for nobody.
        m_drawings.removeIf([](const auto &drawing) { return !drawing->composing && !drawing->wanted(); });
        const auto it = std::find_if(m_drawings.cbegin(), m_drawings.cend(),
                                     [](const auto &drawing) { return !drawing->composing; });
        if (it == m_drawings.cend())
            return;
        const std::shared_ptr<Drawing> drawing = *it;
        schedule();
        // Drawn meanwhile by someone who could not wait.
        if (const QImage picture = kept(drawing->moment); !picture.isNull()) {
            finish(drawing, picture);
            return;
        }
        const Moment &moment = drawing->moment;
        if (drawing->next < drawing->items.size()) {
            if (const auto &item = drawing->items.at(drawing->next++))
                if (auto layer = layerOf(*item, moment.screen, moment.factor()))
                    drawing->layers.append(std::move(*layer));
            return;
        }
        drawing->composing = true;
        PictureQueue::async([drawing, size = canvasSize(moment.screen, moment.factor()),
                             layers = std::move(drawing->layers), wallpaper = drawing->wallpaper]() {
            const QImage picture = overWallpaper(composeLayers(size, layers), wallpaper);
            MainQueue::async([drawing, picture] {
                // Still the moment its widgets show: kept for the next ask.
                if (drawing->moment.keyNow() == drawing->moment.key)
                    keep(drawing->moment, picture);
                instance().finish(drawing, picture);
            });
        });
    }

    void finish(const std::shared_ptr<Drawing> &drawing, const QImage &picture)
    {
        m_drawings.removeOne(drawing);
        for (const Waiter &waiter : std::as_const(drawing->waiters))
            if (waiter.waiting())
                waiter.done(picture);
    }

    QList<std::shared_ptr<Drawing>> m_drawings;
    QPointer<QTimer> m_turn;
};
} // namespace

QImage compose(const OmbrelSkin &theme, const QRectF &screen, double factor)
{
    return composeItems(theme.skinInfos(), screen, factor);
}

QImage pictureOf(const OmbrelThemeInfo &theme)
{
    const auto items = theme.skinInfos();
    const Moment moment = Moment::of(theme, items);
    if (const QImage picture = kept(moment); !picture.isNull())
        return picture;
    const QImage widgets = composeItems(items, moment.screen, moment.factor());
    if (widgets.isNull())
        return widgets;
    const QImage picture = overWallpaper(widgets, theme.wallpaperURL());
    keep(moment, picture);
    return picture;
}

QImage keptPictureOf(const OmbrelThemeInfo &theme)
{
    return kept(Moment::of(theme, theme.skinInfos()));
}

void drawPictureOf(const OmbrelThemeInfo &theme, QObject *context, std::function<void(const QImage &)> done)
{
    const auto items = theme.skinInfos();
    const Moment moment = Moment::of(theme, items);
    if (moment.screen.width() <= 0 || moment.screen.height() <= 0) {
        MainQueue::async([done = std::move(done)] { done(QImage()); }, context);
        return;
    }
    Drawings::instance().add(moment, theme.wallpaperURL(), items, context, std::move(done));
}

void clearCache() { cache().clear(); }

} // namespace ThemePictures
