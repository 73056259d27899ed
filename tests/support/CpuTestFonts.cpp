/*
 * Loads the font files of the source tree into the application and hooks font lookup, so that four
 * SF face names give bundled fonts instead. The work is done on the first call of install() only;
 * later calls return at once.
 */
#include "support/CpuTestFonts.h"

#include "appearance/FontResolver.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>

namespace CpuTestFonts {

void install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir dir(QStringLiteral(QUORLET_SOURCE_DIR "/resources/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}))
        QFontDatabase::addApplicationFont(dir.filePath(file));

    struct StandIn { const char *family; const char *style; };
    static const QHash<QString, StandIn> table = {
        {QStringLiteral("SF Pro Display Heavy"), {"Inter", "Black"}},
        {QStringLiteral("SFCompactDisplay-Bold"), {"Barlow", "Bold"}},
        {QStringLiteral("SF Compact Display Semibold"), {"Barlow", "SemiBold"}},
        {QStringLiteral("SF Compact Rounded Black"), {"Nunito", "Black"}},
    };
    FontResolver::Hooks hooks;
    hooks.substitute = [](const QString &name, double size) -> std::optional<QFont> {
        auto it = table.find(name);
        if (it == table.end())
            return std::nullopt;
        QFont font = QFontDatabase::font(QString::fromLatin1(it->family), QString::fromLatin1(it->style), 10);
        // Cut to whole pixels and kept at 1 or more, since Qt rejects a pixel size of 0: 12.8
        // gives 12, 0.4 gives 1.
        font.setPixelSize(std::max(1, int(size)));
        return font;
    };
    FontResolver::setHooks(hooks);
}

} // namespace CpuTestFonts
