#include "appearance/FontList.h"

#include "appearance/AppearanceStrings.h"
#include "appearance/FontResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRandomGenerator>
#include <QSet>
#include <mutex>

const QStringList &FontList::offeredFamilyNames()
{
    static const QStringList names = {
        QStringLiteral("VT323"),           QStringLiteral("SF Compact"),
        QStringLiteral("SF Compact Display"), QStringLiteral("SF Compact Rounded"),
        QStringLiteral("SF Compact Text"), QStringLiteral("SF Mono"),
        QStringLiteral("SF Pro"),          QStringLiteral("SF Pro Display"),
        QStringLiteral("SF Pro Rounded"),  QStringLiteral("SF Pro Text"),
        QStringLiteral("Source Code Pro"), QStringLiteral("Rubik"),
        QStringLiteral("Rowdies"),         QStringLiteral("Russo One"),
        QStringLiteral("Roboto"),
        QStringLiteral("Roboto Condensed"), QStringLiteral("Roboto Slab"),
        QStringLiteral("Open Sans Semibold"), QStringLiteral("DIN Alternate"),
        QStringLiteral("Barlow"),          QStringLiteral("Archivo Narrow"),
        QStringLiteral("Ceviche One"),     QStringLiteral("Creepster"),
        QStringLiteral("Nanum Brush Script"), QStringLiteral("PT Mono"),
        QStringLiteral("Tiny5"),           QStringLiteral("Most Wazted"),
    };
    return names;
}

FontList::Source FontList::systemSource()
{
    Source source;
    source.families = [] { return QFontDatabase::families(); };
    source.styles = [](const QString &family) { return QFontDatabase::styles(family); };
    source.substituteFamily = [](const QString &family) {
        const auto &hooks = FontResolver::hooks();
        return hooks.substituteFamily ? hooks.substituteFamily(family) : QString();
    };
    return source;
}

FontList &FontList::shared()
{
    static std::once_flag once;
    static FontList *list = nullptr;
    std::call_once(once, [] {
        list = new FontList(systemSource(), AppearanceStrings::localized(QStringLiteral("locale_key")));
    });
    return *list;
}

FontList::FontList(Source source, const QString &localeKey)
    : m_source(std::move(source))
{
    QStringList offered = offeredFamilyNames();
    if (localeKey == QLatin1String("zh_Hans_CN"))
        offered.removeAll(QStringLiteral("Nanum Brush Script"));

    const QStringList installed = m_source.families ? m_source.families() : QStringList();
    const QSet<QString> offeredSet(offered.begin(), offered.end());
    for (const QString &family : installed) {
        if (offeredSet.contains(family) && !m_familyList.contains(family))
            m_familyList.append(family);
    }
    // Apple faces are not shipped; a family the font registry maps to an
    // installed face is offered under its own name and drawn with the stand-in.
    if (m_source.substituteFamily) {
        const QSet<QString> installedSet(installed.begin(), installed.end());
        for (const QString &family : offered) {
            if (m_familyList.contains(family))
                continue;
            const QString standIn = m_source.substituteFamily(family);
            if (!standIn.isEmpty() && installedSet.contains(standIn))
                m_familyList.append(family);
        }
    }
}

QList<FontList::FontListInfo> FontList::fonts(const QString &family) const
{
    QList<FontListInfo> result;
    if (family.isEmpty() || !m_source.styles)
        return result;
    QString drawnFamily = family;
    QStringList styles = m_source.styles(family);
    if (styles.isEmpty() && m_source.substituteFamily && offeredFamilyNames().contains(family)) {
        drawnFamily = m_source.substituteFamily(family);
        if (!drawnFamily.isEmpty())
            styles = m_source.styles(drawnFamily);
    }
    QSet<QString> seen;
    for (const QString &style : styles) {
        if (style.isEmpty())
            continue;
        // Named after the family asked for, so that a stand-in face keeps the
        // offered family's name in the stored look.
        const QString fontName = FontResolver::compactName(family) + QLatin1Char('-') + FontResolver::compactName(style);
        if (seen.contains(fontName))
            continue;
        seen.insert(fontName);
        result.append(FontListInfo{family, style, fontName});
    }
    return result;
}

std::optional<QString> FontList::fontType(const QFont &font) const
{
    // A font made for a look answers to the look's name, whose family may be
    // an offered family drawn by a stand-in; so every offered family is asked.
    const QString name = FontResolver::postScriptName(font);
    QStringList families{QFontInfo(font).family()};
    families += m_familyList;
    for (const QString &family : std::as_const(families)) {
        for (const FontListInfo &info : fonts(family)) {
            // "SFProDisplay-Semibold" as Apple spells it is the stand-in's "SemiBold".
            if (info.fontName.compare(name, Qt::CaseInsensitive) == 0)
                return info.type;
        }
    }
    return std::nullopt;
}

std::optional<QFont> FontList::font(const QString &family) const
{
    const QList<FontListInfo> members = fonts(family);
    if (members.isEmpty())
        return std::nullopt;
    return FontResolver::fontForName(members.first().fontName, 10);
}

std::optional<QFont> FontList::font(const QString &family, const QString &type) const
{
    const QList<FontListInfo> members = fonts(family);
    if (members.isEmpty())
        return std::nullopt;
    for (const FontListInfo &info : members) {
        if (info.type == type)
            return FontResolver::fontForName(info.fontName, 10);
    }
    return FontResolver::fontForName(members.first().fontName, 10);
}

std::optional<QFont> FontList::randomFont() const
{
    if (m_familyList.isEmpty())
        return std::nullopt;
    QRandomGenerator *random = QRandomGenerator::system();
    const QString family = m_familyList.at(int(random->bounded(qsizetype(m_familyList.size()))));
    const QList<FontListInfo> members = fonts(family);
    if (members.isEmpty())
        return std::nullopt;
    const FontListInfo &member = members.at(int(random->bounded(qsizetype(members.size()))));
    return FontResolver::fontForName(member.fontName, 10);
}
