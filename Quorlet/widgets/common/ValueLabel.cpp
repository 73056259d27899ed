/*
 * Draws lines of text glyph by glyph, with optional equal-width digits and an optional halo, and
 * shrinks the font when the text is too wide. Setters only mark results as stale; paintEvent()
 * rebuilds the layout when it is invalid, and that in turn calls measure(). Text, font and digit
 * mode affect the measurement and the layout, while alignment, stroke colour and size affect the
 * layout alone. Plain text is drawn from placed glyphs, and outlined text from paths through a
 * cached picture.
 */
#include "widgets/common/ValueLabel.h"

#include "uikit/BorderedText.h"
#include "uikit/DrawingCaches.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QHash>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ValueLabel::ValueLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_font.setStyleStrategy(QFont::PreferAntialias);
    m_font.setPixelSize(13);
}

void ValueLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_measured = false;
    invalidateLayout();
    update();
}

void ValueLabel::setFont(const QFont &font)
{
    // With a fit style set the font is adapted first; when the fitting gives no result, the font
    // passed in is used.
    QFont f = m_fitStyle ? FontFitting::calculatedFont(font, *m_fitStyle).value_or(font) : font;
    // Sizes are design points (one point, one logical pixel), whatever DPI the
    // screen reports.
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF()))));
    f.setStyleStrategy(QFont::PreferAntialias);
    // Compared after the conversion, so passing the same point-sized font again costs no new
    // measurement.
    if (f == m_font)
        return;
    m_font = f;
    m_measured = false;
    invalidateLayout();
    update();
}

void ValueLabel::setTextColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // Glyph positions do not depend on the colour, so the layout stays; only the outlined picture
    // has the colour painted into it.
    m_picture.invalidate();
    update();
}

void ValueLabel::setStrokeColor(const QColor &color)
{
    if (color == m_stroke)
        return;
    m_stroke = color;
    // The stroke decides whether the layout holds paths or glyphs and how much width is left for
    // the text.
    invalidateLayout();
    update();
}

void ValueLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidateLayout();
    update();
}

void ValueLabel::setTabularFigures(bool on)
{
    m_tabular = on;
    m_measured = false;
    invalidateLayout();
    update();
}

void ValueLabel::set(const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (font)
        setFont(*font);
    if (textColor)
        setTextColor(*textColor);
}

void ValueLabel::update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor)
{
    if (font)
        setFont(*font);
    setTextColor(textColor);
    setStrokeColor(strokeColor);
}

void ValueLabel::setAlphaValue(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    // The opacity is set on the widget's painter in paintEvent(), outside the picture, so neither
    // layout nor picture has to be rebuilt.
    m_alpha = alpha;
    update();
}

double ValueLabel::lineWidth(const QString &line, const QFontMetricsF &fm, double digitCell) const
{
    // Without a digit cell the line is measured as a whole. With a cell of 8 and a colon 3 wide,
    // "1:30" is 8 + 3 + 8 + 8 = 27.
    if (digitCell <= 0)
        return fm.horizontalAdvance(line);
    double w = 0;
    for (const QChar c : line)
        w += c.isDigit() ? digitCell : fm.horizontalAdvance(c);
    return w;
}

// Measured when first needed: a label gets its text and its look's font one
// after the other, and each measurement asks the font database for a font.
void ValueLabel::measure() const
{
    if (m_measured)
        return;
    m_measured = true;
    const QFontMetricsF fm(m_font);
    m_digitCell = 0;
    // The widest of the ten digits sets the cell for all of them, so a changing number does not
    // shift the text around it.
    if (m_tabular) {
        for (char d = '0'; d <= '9'; ++d)
            m_digitCell = std::max(m_digitCell, fm.horizontalAdvance(QLatin1Char(d)));
    }
    m_textWidth = 0;
    // The widest line counts. An empty text still splits into one empty line, which gives width 0.
    for (const QStringView line : QStringView(m_text).split(u'\n'))
        m_textWidth = std::max(m_textWidth, lineWidth(line.toString(), fm, m_digitCell));
}

double ValueLabel::textWidth() const
{
    measure();
    return m_textWidth;
}

namespace {

struct GlyphOutline
{
    QPainterPath glyph;
    QPainterPath halo;
};

// Outlines of single characters by font, shared by every label: stroking a
// glyph outline is the dear part of drawing bordered text, and the same few
// digits are drawn all day.
const GlyphOutline &glyphOutline(const QFont &font, QChar c)
{
    // The returned reference points into this cache and may dangle after the next call, which can
    // clear or regrow it, so it has to be used at once.
    static DrawingCaches::Held<QHash<QString, GlyphOutline>> cache("glyph outlines");
    // The font's key includes its size, so a shrunk font gets outlines of its own.
    const QString key = font.key() + QLatin1Char('\x1f') + c;
    auto it = cache->constFind(key);
    if (it != cache->constEnd())
        return *it;
    // Emptying the cache before the insert bounds its size without disturbing the entry about to
    // be returned.
    if (cache->size() > 4096) // many fonts tried in the customisation window
        cache->clear();
    GlyphOutline outline;
    // The outline is built with its baseline origin at (0, 0), so buildLayout() can place it with
    // a plain translation.
    outline.glyph.addText(QPointF(0, 0), font, QString(c));
    // The kit's outline, so that these labels look like every bordered text.
    outline.halo = strokedTextOutline(outline.glyph, font, -2.0 * kBorderedTextStrokeWidth);
    return *cache->insert(key, outline);
}

} // namespace

void ValueLabel::resizeEvent(QResizeEvent *event)
{
    // The width decides the shrinking and the height the vertical position, so both have to be
    // worked out again.
    invalidateLayout();
    QWidget::resizeEvent(event);
}

void ValueLabel::buildLayout(bool outlined)
{
    // Starting from an empty layout matters because the loop below only appends.
    m_layout = Layout();
    m_layout.valid = true;
    // Halos of neighbouring characters overlap, and the odd-even rule would leave holes there.
    m_layout.halo.setFillRule(Qt::WindingFill);

    // Shrink rather than clip: customised fonts can be larger than the layout planned.
    measure();
    QFont font = m_font;
    double cell = m_digitCell;
    // A valid stroke colour reserves a pixel on each side; the minimum of 1 keeps the factor below
    // positive in a very narrow label.
    const double available = std::max(1.0, width() - (m_stroke.isValid() ? 2.0 : 0.0));
    if (m_textWidth > available && m_font.pixelSize() > 1) {
        const double factor = available / m_textWidth;
        // Text 100 wide in 80 available gives a factor of 0.8, so 20 pixels become 16. Rounding
        // down avoids ending up larger than the factor allows.
        font.setPixelSize(std::max(1, int(std::floor(m_font.pixelSize() * factor))));
    }
    m_layout.font = font;
    const QFontMetricsF fm(font);
    // m_digitCell belongs to the full-size font, so the cell is measured again for the shrunk one.
    if (font.pixelSize() != m_font.pixelSize() && cell > 0) {
        cell = 0;
        for (char d = '0'; d <= '9'; ++d)
            cell = std::max(cell, fm.horizontalAdvance(QLatin1Char(d)));
    }
    const QList<QStringView> lines = QStringView(m_text).split(u'\n');
    const double lineHeight = fm.height();
    const double block = lineHeight * lines.size();
    double y;
    // Without a top or bottom flag the block is centred: two lines of 15 in a height of 40 start
    // at 5. A block that is too tall spills over equally at both ends.
    if (m_alignment & Qt::AlignTop)
        y = 0;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - block;
    else
        y = (height() - block) / 2.0;

    for (const QStringView lineView : lines) {
        const QString line = lineView.toString();
        const double w = lineWidth(line, fm, cell);
        double x;
        // The one pixel kept at the edge when outlined leaves room for the halo.
        if (m_alignment & Qt::AlignRight)
            x = width() - w - (outlined ? 1 : 0);
        else if (m_alignment & Qt::AlignHCenter)
            x = (width() - w) / 2.0;
        else
            x = outlined ? 1 : 0;
        const double baseline = y + fm.ascent();
        for (const QChar c : line) {
            const double advance = (cell > 0 && c.isDigit()) ? cell : fm.horizontalAdvance(c);
            // A narrow digit is centred in its cell: 4 wide in a cell of 8, it moves 2 to the
            // right.
            const double glyphX = (cell > 0 && c.isDigit()) ? x + (cell - fm.horizontalAdvance(c)) / 2.0 : x;
            if (outlined) {
                // A space has nothing to outline but still moves x on below.
                if (!c.isSpace()) {
                    const GlyphOutline &g = glyphOutline(font, c);
                    m_layout.fill.addPath(g.glyph.translated(glyphX, baseline));
                    m_layout.halo.addPath(g.halo.translated(glyphX, baseline));
                }
            } else {
                m_layout.glyphs.append({QPointF(glyphX, baseline), QString(c)});
            }
            x += advance;
        }
        y += lineHeight;
    }
}

void ValueLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty() || m_alpha <= 0)
        return;
    const bool outlined = m_stroke.isValid() && m_stroke.alpha() > 0;
    if (!m_layout.valid) // the stroke colour, and so 'outlined', invalidates it
        buildLayout(outlined);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_alpha);
    if (outlined) {
        // The outline band of the interface kit's bordered text (4 % of the
        // font size outside the glyphs); the glyphs are filled over it.
        m_picture.draw(p, size(), [this](QPainter &q) {
            // The halo goes first, since it also reaches inside the glyphs, and the fill then
            // covers that part.
            q.setPen(Qt::NoPen);
            q.setBrush(m_stroke);
            q.drawPath(m_layout.halo);
            q.setBrush(m_color);
            q.drawPath(m_layout.fill);
        });
        return;
    }
    // The layout's font may be the shrunk one, and the glyph positions fit only that size, so
    // m_font would be wrong here.
    p.setFont(m_layout.font);
    p.setPen(m_color);
    for (const auto &[origin, glyph] : std::as_const(m_layout.glyphs))
        p.drawText(origin, glyph);
}
