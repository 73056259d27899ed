#include "widgets/system/hdd/SystemWidgetTestSupport.h"

#include "appearance/FontResolver.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace SystemWidgetTestSupport {

namespace {
struct Mapping
{
    const char *prefix; // compact name prefix
    const char *family;
};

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

std::optional<QFont> substitute(const QString &name, double size)
{
    const QString compact = QString(name).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    static const Mapping table[] = {
        {"SFProDisplay", "Inter"}, {"SFProText", "Inter"}, {"SFCompactDisplay", "Barlow"},
        {"SFCompactRounded", "Nunito"}, {"DDINCondensed", "Barlow Condensed"}, {"DINCondensed", "Barlow Condensed"},
        {"SourceCodePro", "Source Code Pro"}, {"RussoOne", "Russo One"},
    };
    for (const Mapping &m : table) {
        if (compact.startsWith(QLatin1String(m.prefix), Qt::CaseInsensitive)) {
            QFont f(QString::fromLatin1(m.family));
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
    hooks.substituteFamily = [](const QString &family) -> QString {
        const auto f = substitute(family, 12);
        return f ? f->family() : QString();
    };
    FontResolver::setHooks(hooks);
    FontResolver::clearCache();
}

QImage render(QWidget *view, double scale)
{
    const QSize size(int(std::ceil(view->width() * scale)), int(std::ceil(view->height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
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

QStringList clippedLabels(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (l->text().isEmpty() || !l->isVisibleTo(root))
            continue;
        const QFontMetricsF fm(l->font());
        for (const QString &line : l->text().split(QLatin1Char('\n'))) {
            if (fm.horizontalAdvance(line) > l->width() + 0.5)
                out << QStringLiteral("%1: \"%2\" %3 > %4").arg(l->objectName(), line)
                           .arg(fm.horizontalAdvance(line)).arg(l->width());
        }
        const int lines = int(l->text().count(QLatin1Char('\n'))) + 1;
        if (fm.height() * lines > l->height() + 1.5)
            out << QStringLiteral("%1: %2 lines do not fit %3").arg(l->objectName()).arg(lines).arg(l->height());
    }
    return out;
}

} // namespace SystemWidgetTestSupport
