// Theme files: a user theme record (".qSkin") and a shared custom theme, both
// keyed archives, read as the theme stores read them. With
// QUORLET_FUZZ_SEED_DIR set, a valid record of each is first written there.
#include "engine/OmbrelSkin.h"
#include "engine/WidgetSettings.h"
#include "shell/WidgetKinds.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>

namespace {
// At start the kinds are registered and, if a seed folder is named, one user theme record is built
// in memory and written there as a starting input. Each input then goes to both archive readers in
// turn, whatever the first makes of it. A user theme that decodes is archived again, so the writer
// also runs on whatever the reader accepted.
void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    QImage promo(40, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so filling it keeps the seed's picture the same from run
    // to run.
    promo.fill(Qt::darkCyan);
    const auto settings = WidgetSettings::decode(10, QJsonObject{{"location", "Oslo"}});
    // The two items differ on purpose in what they carry: only the second has a saved appearance
    // and settings, so the seed covers both shapes.
    const QList<std::shared_ptr<WidgetsSkinInfos>> items{
        std::make_shared<WidgetsSkinInfoItem>(8, QStringLiteral("CPUWindow"), true, QRectF(100, 200, 264, 40), 1.1),
        std::make_shared<WidgetsSkinInfoItem>(10, QStringLiteral("WeatherWindow"), false, QRectF(300, 400, 464, 144),
                                              1.0, QJsonObject{{"configs", QJsonObject{}}}, settings)};
    const OmbrelUsersSkins user(QStringLiteral("Mine"), items, QUrl::fromLocalFile(QStringLiteral("/tmp/wall.png")),
                                promo);
    QFile userFile(folder + QStringLiteral("/user.qSkin"));
    if (userFile.open(QIODevice::WriteOnly))
        userFile.write(user.archived());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Must be set before the application object is made, since Qt picks its platform then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    registerWidgetKinds();
    const QString seeds = qEnvironmentVariable("QUORLET_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        writeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto user = OmbrelUsersSkins::fromArchive(bytes))
        user->archived();
    // The callback drops the picture's bytes and only makes up a URL from the name, so it writes
    // no file for any input.
    OmbrelThemeInfoCustom::fromArchive(bytes, [](const QByteArray &, const QString &name) {
        return QUrl::fromLocalFile(QStringLiteral("/nonexistent/") + name);
    });
    return 0;
}
