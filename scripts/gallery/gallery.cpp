// Pictures of every widget kind for a person to look at: each design of each
// kind (with a design's extra layouts) in its light and dark forms at 0.75, 1
// and 1.5, with the kind's demonstration data, on the backdrop its form is
// meant for, plus one sheet per kind and scale with all of them side by side.
// With "themes", the pictures of every built-in theme in both forms on two
// screens, drawn at one fixed moment (Saturday 14 March 2026, 10:05 in
// Berlin) so that clocks and calendars read the same in every run; beside
// each, a "_stable" copy with the widgets whose demonstration data is random
// (two renders differ) blanked, for a comparison pixel for pixel.
// Run it before and after a change that should not alter any look, and
// compare (e.g. with `compare -metric AE`).
//
//   build/quorlet_gallery OUT-DIR [KIND ...]        (kinds by number, all by default)
//   build/quorlet_gallery OUT-DIR themes
#include "shell/FontRegistry.h"
#include "shell/WidgetKinds.h"
#include "core/AppConfig.h"
#include "engine/PreviewWidgetFactory.h"
#include "platform/ScreenGeometry.h"
#include "platform/time/WallClock.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/ThemePictures.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// Light ink is meant for a dark wallpaper and dark ink for a light one.
QImage onBackdrop(const QImage &image, bool isWhite)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(isWhite ? QColor(0x2B, 0x3A, 0x4F) : QColor(0xE9, 0xE4, 0xDA));
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QImage sheetOf(const QList<QImage> &images, bool isWhite)
{
    constexpr int kGap = 16;
    int width = kGap, height = 0;
    for (const QImage &image : images) {
        width += image.width() + kGap;
        height = std::max(height, image.height());
    }
    QImage sheet(width, height + 2 * kGap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(isWhite ? QColor(0x2B, 0x3A, 0x4F) : QColor(0xE9, 0xE4, 0xDA));
    QPainter p(&sheet);
    int x = kGap;
    for (const QImage &image : images) {
        p.drawImage(x, kGap, image);
        x += image.width() + kGap;
    }
    return sheet;
}

// The picture with every widget whose two renders differ painted over.
QImage stablePart(const QImage &picture, const OmbrelThemeInfo &theme, const QRectF &screen)
{
    const double factor = picture.width() / screen.width();
    QImage stable = picture;
    QPainter p(&stable);
    for (const auto &item : theme.skinInfos()) {
        if (!item)
            continue;
        auto render = [&] {
            return PreviewWidgetFactory::renderPreview(item->type(), item->nibName(), item->isWhite(),
                                                       item->savedAppereance(), item->scale() * factor);
        };
        if (render() == render())
            continue;
        const QRectF f = item->frame();
        const QRectF at((f.x() - screen.x()) * factor, (screen.y() + screen.height() - f.y() - f.height()) * factor,
                        f.width() * factor, f.height() * factor);
        p.fillRect(at.adjusted(-2, -2, 2, 2), Qt::magenta);
    }
    return stable;
}

// Every built-in theme's picture, as the themes tab shows it.
int themePictures(const QString &out)
{
    const QTimeZone berlin("Europe/Berlin");
    WallClock::setLocalZoneForTesting(berlin);
    WallClock::setNowForTesting([berlin] { return QDateTime(QDate(2026, 3, 14), QTime(10, 5), berlin); });
    BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
    int written = 0;
    for (const QSize screen : {QSize(1920, 1080), QSize(1440, 900)}) {
        const QRectF frame(QPointF(0, 0), QSizeF(screen));
        ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
            QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S"), frame, frame}}));
        for (quint64 type : OmbrelThemeInfo::allThemes()) {
            for (bool isWhite : {true, false}) {
                const auto theme = OmbrelThemeInfo::themeWithType(type, 2);
                theme->setIsDefaultWhite(isWhite);
                // Drawn as the themes tab draws it: a widget per turn of the event loop.
                QImage picture;
                QEventLoop drawing;
                ThemePictures::drawPictureOf(*theme, &drawing, [&](const QImage &drawn) {
                    picture = drawn;
                    drawing.quit();
                });
                drawing.exec();
                if (picture.isNull()) {
                    std::fprintf(stderr, "no picture of theme %llu\n", static_cast<unsigned long long>(type));
                    continue;
                }
                const QString name = QStringLiteral("%1/theme%2_%3_%4x%5")
                                         .arg(out)
                                         .arg(type)
                                         .arg(isWhite ? QStringLiteral("white") : QStringLiteral("dark"))
                                         .arg(screen.width())
                                         .arg(screen.height());
                picture.save(name + QStringLiteral(".png"));
                stablePart(picture, *theme, frame).save(name + QStringLiteral("_stable.png"));
                ++written;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORLET_OFFLINE", "1");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: quorlet_gallery OUT-DIR [KIND ... | themes]\n");
        return 2;
    }
    const QString out = args.first();
    QList<int> kinds;
    for (const QString &arg : args.mid(1))
        kinds << arg.toInt();
    if (kinds.isEmpty())
        for (int kind = 0; kind < 14; ++kind)
            kinds << kind;
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
        return 1;
    }
    FontRegistry::registerShippedFonts();
    FontRegistry::installResolverHooks();
    registerWidgetKinds();
    if (args.mid(1) == QStringList{QStringLiteral("themes")})
        return themePictures(out);

    int written = 0;
    for (int kind : std::as_const(kinds)) {
        for (double scale : {0.75, 1.0, 1.5}) {
            for (bool isWhite : {true, false}) {
                QList<QImage> row;
                for (int design = 1; design <= BaseSkinHelper::kDesignCount; ++design) {
                    for (const BaseSkinWidgetItem &item : BaseSkinHelper::designLayouts(design, kind)) {
                        const QImage image = PreviewWidgetFactory::renderPreview(kind, item.nibName, isWhite,
                                                                                 std::nullopt, scale);
                        if (image.isNull()) {
                            std::fprintf(stderr, "no picture of %s\n", qPrintable(item.nibName));
                            continue;
                        }
                        const QImage shown = onBackdrop(image, isWhite);
                        shown.save(QStringLiteral("%1/%2_%3_%4.png")
                                       .arg(out, item.nibName, isWhite ? QStringLiteral("white") : QStringLiteral("dark"))
                                       .arg(int(scale * 100)));
                        row << shown;
                        ++written;
                    }
                }
                if (!row.isEmpty())
                    sheetOf(row, isWhite)
                        .save(QStringLiteral("%1/sheet_kind%2_%3_%4.png")
                                  .arg(out)
                                  .arg(kind)
                                  .arg(isWhite ? QStringLiteral("white") : QStringLiteral("dark"))
                                  .arg(int(scale * 100)));
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
