/*
 * Draws widget views into images, directly or through a widget window, and reduces the images to
 * numbers or a message a test can check without a reference picture. installFonts belongs before
 * the rest, because it loads the bundled faces and sets the FontResolver hooks that map font names
 * to them. render and windowImage both give premultiplied ARGB images, the form inkOf reads;
 * opaquePixels and dimmedCompared go by alpha alone. clippedLabels measures the widget tree
 * itself, and lookWithOpacity prepares the look that windowImage shows.
 */
#include "support/WidgetPictures.h"

#include "appearance/ElementKey.h"
#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetContentView.h"
#include "uikit/QRLLabel.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace WidgetPictures {

namespace {
struct Mapping
{
    const char *prefix; // compact name prefix
    const char *family;
};

// The order of the tests matters: "extrabold" and "semibold" both contain "bold", so they must be
// tried first or they would come out as 700. A style with no known word, the empty one included,
// gives 400.
int weightFromStyle(const QString &style)
{
    const QString s = style.toLower();
    if (s.contains("black") || s.contains("heavy"))
        return 900;
    if (s.contains("extrabold"))
        return 800;
    if (s.contains("semibold"))
        return 600;
    if (s.contains("bold"))
        return 700;
    if (s.contains("medium"))
        return 500;
    if (s.contains("light"))
        return 300;
    return 400;
}

// Spaces and hyphens are dropped before matching, so "SF Pro Display" and "SFProDisplay-Bold" meet
// the same row. What follows the prefix is read as the style: "Bold" gives Inter at 700. A name
// outside the table gives nullopt.
std::optional<QFont> substitute(const QString &name, double size)
{
    const QString compact = QString(name).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    static const Mapping table[] = {
        {"SFProDisplay", "Inter"}, {"SFProText", "Inter"}, {"SFCompactDisplay", "Barlow"},
        {"SFCompactRounded", "Nunito"}, {"DDINCondensed", "Barlow Condensed"}, {"DINCondensed", "Barlow Condensed"},
        {"SourceCodePro", "Source Code Pro"}, {"RussoOne", "Russo One"},
    };
    // The first row that matches wins. A new prefix that begins with another row's prefix must
    // stand before that row.
    for (const Mapping &m : table) {
        if (compact.startsWith(QLatin1String(m.prefix), Qt::CaseInsensitive)) {
            QFont f(QString::fromLatin1(m.family));
            // Pixel sizes are whole and must be above zero: 12.6 becomes 13, and 0.3 rounds to 0
            // and is raised to 1.
            f.setPixelSize(std::max(1, int(std::lround(size))));
            f.setWeight(QFont::Weight(weightFromStyle(compact.mid(int(strlen(m.prefix))))));
            return f;
        }
    }
    return std::nullopt;
}
} // namespace

void installFonts()
{
    // The files are registered once; the hooks every time, since tests of
    // other families in the same program install hooks of their own.
    static bool registered = false;
    if (!registered) {
        registered = true;
        const QDir dir(QStringLiteral(QUORLET_SOURCE_DIR "/resources/fonts"));
        for (const QString &file : dir.entryList({"*.ttf", "*.otf"}))
            QFontDatabase::addApplicationFont(dir.filePath(file));
    }
    FontResolver::Hooks hooks;
    hooks.substitute = substitute;
    // Only the family is taken from the font, so the size of 12 has no effect on the result.
    hooks.substituteFamily = [](const QString &family) -> QString {
        const auto f = substitute(family, 12);
        return f ? f->family() : QString();
    };
    FontResolver::setHooks(hooks);
    FontResolver::clearCache();
}

QImage render(QWidget *view, double scale)
{
    // Rounding up keeps the last partial column and row: a width of 101 at scale 1.5 is 151.5 and
    // gets 152 pixels.
    const QSize size(int(std::ceil(view->width() * scale)), int(std::ceil(view->height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn or
    // counted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Passing DrawChildren alone leaves out the window background, so places the view does not
    // paint stay transparent.
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int opaquePixels(const QImage &image, int alphaThreshold)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > alphaThreshold)
                ++n;
    return n;
}

void writeGallery(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR "/gallery/ramhdd");
    QDir().mkpath(dir);
    // Leaves a margin of 16 pixels on each side, which is why the image is drawn at 16, 16.
    QImage out(image.size() + QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // Half a mid-grey desktop, half a photo-like gradient, so light and dark
    // text both show.
    QLinearGradient g(0, 0, out.width(), out.height());
    g.setColorAt(0, QColor(0x3A4A5C));
    g.setColorAt(1, QColor(0x8FA3B8));
    p.fillRect(out.rect(), g);
    p.drawImage(16, 16, image);
    p.end();
    out.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Reads scan lines as QRgb, so the image must have 32-bit premultiplied pixels. The groups are not
// exclusive: pure red has lightness 0.5 and counts as both bright and coloured, while a grey of
// lightness 0.3 is in none but opaque.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The stored channels are scaled by alpha. A grey of 192 at alpha 128 is stored as
            // about 96, lightness 0.38, and would miss the bright group without this step.
            const QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
            if (c.alphaF() < 0.5f)
                continue;
            ++ink.opaque;
            if (c.lightnessF() > 0.45f)
                ++ink.bright;
            if (c.lightnessF() < 0.25f)
                ++ink.dark;
            if (c.hsvSaturationF() > 0.5f && c.valueF() > 0.4f)
                ++ink.coloured;
        }
    }
    return ink;
}

// Adds an entry for each line that is too wide and one more for a label too low for its lines, so
// one label can appear several times. Visibility is asked relative to root, which works even when
// root itself was never shown.
QStringList clippedLabels(QWidget *root)
{
    QStringList out;
    QList<QWidget *> labels;
    for (QLabel *l : root->findChildren<QLabel *>())
        labels << l;
    // The interface kit's labels (the bordered figures of variant 7).
    for (QRLLabel *l : root->findChildren<QRLLabel *>())
        labels << l;
    auto textOf = [](QWidget *w) {
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        return static_cast<QRLLabel *>(w)->text();
    };
    for (QWidget *l : labels) {
        const QString text = textOf(l);
        if (text.isEmpty() || !l->isVisibleTo(root))
            continue;
        const QFontMetricsF fm(l->font());
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // Half a pixel is allowed for fractional advances: in a label 100 wide, 100.4 passes
            // and 100.6 is reported.
            if (fm.horizontalAdvance(line) > l->width() + 0.5)
                out << QStringLiteral("%1: \"%2\" %3 > %4").arg(l->objectName(), line)
                           .arg(fm.horizontalAdvance(line)).arg(l->width());
        }
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        if (fm.height() * lines > l->height() + 1.5)
            out << QStringLiteral("%1: %2 lines do not fit %3").arg(l->objectName()).arg(lines).arg(l->height());
    }
    return out;
}

// Gives null when the view has no default look. A look without an "opacity" element comes back
// unchanged.
std::shared_ptr<WidgetAppereanceInfo> lookWithOpacity(const WidgetContentView *view, int percent)
{
    // A new record on every call: changing it changes nobody else's look.
    std::shared_ptr<WidgetAppereanceInfo> look = view->defaultAppereance();
    if (!look)
        return nullptr;
    if (auto opacity = look->config(QStringLiteral("opacity"))) {
        opacity->setValue(percent, ElementKey::opacity, true);
        opacity->setValue(percent, ElementKey::opacity, false);
    }
    return look;
}

// Gives a null image when the view has no default look. The size is rounded as in render, so both
// give the same dimensions for a view and scale.
QImage windowImage(WidgetContentView *view, double scale, int percent, bool isWhite)
{
    std::shared_ptr<WidgetAppereanceInfo> look = lookWithOpacity(view, percent);
    if (!look)
        return {};
    view->updateAppereance(look, isWhite);
    BaseWidgetWindow window;
    window.setContentView(view);
    window.setScale(scale);
    view->setScale(scale);
    window.resize(int(std::ceil(view->width() * scale)), int(std::ceil(view->height() * scale)));
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The window is a local object, so the caller's view is taken back before the window is
    // destroyed.
    window.takeContentView();
    return image;
}

// The checks run from coarse to fine, and the first that fails gives the message. opacity is a
// fraction here, not the percent that windowImage takes.
QString dimmedCompared(const QImage &opaque, const QImage &dimmed, double opacity)
{
    if (opaque.size() != dimmed.size())
        return QStringLiteral("sizes differ");
    double alphaOpaque = 0, alphaDimmed = 0;
    int inked = 0, kept = 0;
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            const int a = qAlpha(opaque.pixel(x, y));
            const int b = qAlpha(dimmed.pixel(x, y));
            alphaOpaque += a;
            alphaDimmed += b;
            // The two limits differ because dimming lowers alpha: a pixel of 61 at opacity 0.2
            // drops to about 12 and must still count as kept.
            if (a > 60) {
                ++inked;
                if (b > 10)
                    ++kept;
            }
        }
    }
    // Also guards the division below: one inked pixel is enough to make alphaOpaque greater than
    // zero.
    if (inked == 0)
        return QStringLiteral("the opaque picture is empty");
    if (kept < inked * 0.97)
        return QStringLiteral("%1 of %2 drawn pixels are gone").arg(inked - kept).arg(inked);
    // Elements drawn over each other add up, so the whole is a little more
    // opaque than each element alone.
    const double ratio = alphaDimmed / alphaOpaque;
    // For opacity 0.5 a ratio from 0.4 to 0.75 passes. The fixed 0.9 matters for high opacities:
    // at 0.7 the upper limit would be 1.05, and a picture that was not dimmed at all would pass.
    if (ratio < opacity * 0.8 || ratio > opacity * 1.5 || ratio > 0.9)
        return QStringLiteral("alpha kept %1, expected about %2").arg(ratio).arg(opacity);
    return {};
}

} // namespace WidgetPictures
