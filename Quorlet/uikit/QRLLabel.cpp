#include "uikit/QRLLabel.h"

#include "uikit/DrawingCaches.h"
#include "uikit/QRLFont.h"

#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <array>
#include <atomic>
#include <mutex>

namespace {

// The laid-out glyph shapes of the lines drawn lately. A label repaints far
// more often than its text changes (a clock's dot passing over it, a table
// redrawn around a changed cell), and shaping the line and reading its glyph
// outlines cost more than filling them; the same shapes fill to the same pixels.
struct TextShapes
{
    QPainterPath glyphs;
    QPainterPath outline; // the stroke band, made on first use
    double outlineWidth = 0.0;
};

class TextShapeCache
{
public:
    static TextShapeCache &forThisThread()
    {
        thread_local TextShapeCache cache;
        return cache;
    }

    TextShapes &shapes(const QRectF &rect, const QString &text, const QRLTextStyle &style)
    {
        // Fonts registered later may change which faces draw a family.
        watchFontRegistrations();
        // So may the drawing caches have been emptied, for every thread: each
        // thread's cache sees it here, on its own thread.
        const int generation = fontGeneration().load(std::memory_order_relaxed);
        const int dropped = DrawingCaches::generation();
        if (generation != m_generation || dropped != m_dropped) {
            m_entries.clear();
            m_oversized = {};
            m_generation = generation;
            m_dropped = dropped;
        }
        Key key{text,
                style.font,
                {rect.x(), rect.y(), rect.width(), rect.height()},
                int(style.alignment),
                style.elide};
        if (TextShapes *hit = m_entries.object(key))
            return *hit;
        TextShapes made{layOut(rect, text, style), {}, 0.0};
        const int cost = std::max(1, int(made.glyphs.elementCount()));
        if (cost > m_entries.maxCost()) {
            m_oversized = std::move(made); // a very long line: drawn, not kept
            return m_oversized;
        }
        auto *entry = new TextShapes(std::move(made));
        m_entries.insert(key, entry, cost);
        return *entry;
    }

private:
    struct Key
    {
        QString text;
        QFont font; // compared whole: family, size, weight, spacing, style
        std::array<double, 4> rect;
        int alignment;
        bool elide;
        bool operator==(const Key &o) const
        {
            return text == o.text && font == o.font && rect == o.rect && alignment == o.alignment
                   && elide == o.elide;
        }
    };
    friend size_t qHash(const Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.text, k.font, k.rect[0], k.rect[1], k.rect[2], k.rect[3], k.alignment, k.elide);
    }

    TextShapeCache()
    {
        // Outline points (24 bytes each): a few hundred short lines.
        m_entries.setMaxCost(40000);
    }

    static void watchFontRegistrations()
    {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app)
            return; // no fonts to register without one; asked again on the next line drawn
        static std::once_flag watching;
        std::call_once(watching, [app] {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                             [] { fontGeneration().fetch_add(1, std::memory_order_relaxed); }, Qt::DirectConnection);
        });
    }

    static std::atomic<int> &fontGeneration()
    {
        static std::atomic<int> generation{0};
        return generation;
    }

    static QPainterPath layOut(const QRectF &rect, const QString &text, const QRLTextStyle &style)
    {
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
        return path;
    }

    QCache<Key, TextShapes> m_entries;
    TextShapes m_oversized;
    int m_generation = 0;
    int m_dropped = DrawingCaches::generation();
};

} // namespace

void drawStyledText(QPainter &painter, const QRectF &rect, const QString &text, const QRLTextStyle &style)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    TextShapes &shapes = TextShapeCache::forThisThread().shapes(rect, text, style);
    // Copies share the shapes' data; the cache may drop its entry meanwhile.
    const QPainterPath path = shapes.glyphs;
    const bool stroked = style.strokeColor && style.strokeWidthAttribute != 0.0;
    QPainterPath outline;
    if (stroked) {
        if (shapes.outline.isEmpty() || shapes.outlineWidth != style.strokeWidthAttribute) {
            shapes.outline = strokedTextOutline(path, style.font, style.strokeWidthAttribute);
            shapes.outlineWidth = style.strokeWidthAttribute;
        }
        outline = shapes.outline;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!style.elide)
        painter.setClipRect(rect, Qt::IntersectClip);
    if (stroked)
        painter.fillPath(outline, *style.strokeColor);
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
