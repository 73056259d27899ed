/*
 * Looks up interface texts in JSON tables from the resources, and applies texts and fonts to
 * widgets. A lookup first works out the usable languages, then searches their tables in order,
 * loading each when it is first needed. Preferences, tables and the record of which files exist
 * share one mutex, which is not recursive, so functions that take it must not call each other
 * while holding it.
 */
#include "uikit/Localization.h"

#include "uikit/QRLFont.h"

#include <QAbstractButton>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>

namespace {
struct Tables
{
    QMutex mutex;
    QStringList preferred;
    QHash<QString, QHash<QString, QString>> loaded; // language -> table
    // Whether the bundle has a strings table for a language (the bundle does
    // not change while the program runs; every localised text asks).
    QHash<QString, bool> shipped;
};

Tables &tables()
{
    static Tables t;
    return t;
}

const QHash<QString, QString> &tableFor(Tables &t, const QString &language)
{
    // The caller must hold the mutex, and use the returned reference only under it, since a later
    // insertion can move the tables.
    auto it = t.loaded.find(language);
    if (it != t.loaded.end())
        return *it;
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/strings/%1.json").arg(language));
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (doc.isObject()) {
            const QJsonObject obj = doc.object();
            // Values that are not strings are left out, so their keys count as missing and the
            // next language is tried.
            for (auto i = obj.begin(); i != obj.end(); ++i)
                if (i.value().isString())
                    table.insert(i.key(), i.value().toString());
        } else {
            qWarning().noquote() << "[STRINGS] table" << language << "does not read:" << error.errorString();
        }
    }
    // A missing or unreadable file is stored as an empty table, so it is opened, and warned about,
    // only once.
    return *t.loaded.insert(language, table);
}
} // namespace

namespace Localization {

QStringList languages()
{
    Tables &t = tables();
    QStringList wanted;
    {
        // Only the copy is made under this lock; the loop below takes the mutex again.
        QMutexLocker lock(&t.mutex);
        wanted = t.preferred;
    }
    if (wanted.isEmpty())
        wanted = QLocale::system().uiLanguages();
    QStringList out;
    for (QString lang : wanted) {
        lang.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Both "de-AT" and "de_DE" come down to "de", which is then listed once, at its first
        // position.
        const QString base = lang.section(QLatin1Char('_'), 0, 0).toLower();
        if (base.isEmpty() || out.contains(base))
            continue;
        QMutexLocker lock(&t.mutex);
        auto it = t.shipped.find(base);
        if (it == t.shipped.end())
            it = t.shipped.insert(base, QFile::exists(QStringLiteral(":/strings/%1.json").arg(base)));
        if (*it)
            out.append(base);
    }
    // English ends the list unless the user's languages already placed it earlier.
    if (!out.contains(QStringLiteral("en")))
        out.append(QStringLiteral("en"));
    return out;
}

void setPreferredLanguages(const QStringList &langs)
{
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    // Takes effect with the next lookup; texts already set on widgets stay as they are.
    t.preferred = langs;
}

QString localized(const QString &key)
{
    // Must come before the lock, because languages() locks the same mutex and would deadlock.
    const QStringList langs = languages();
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    for (const QString &lang : langs) {
        const auto &table = tableFor(t, lang);
        auto it = table.find(key);
        // An empty text counts as found and ends the search.
        if (it != table.end())
            return *it;
    }
    return key;
}

} // namespace Localization

void setLocalizationKey(QLabel *label, const QString &key)
{
    if (label)
        label->setText(Localization::localized(key));
}

void setLocalizationKey(QAbstractButton *button, const QString &key)
{
    if (button)
        button->setText(Localization::localized(key));
}

void setRubikBoldFontSize(QWidget *widget, double size)
{
    if (widget)
        widget->setFont(QRLFont::rubikBoldWithSize(size));
}

void setRubikRegularFontSize(QWidget *widget, double size)
{
    if (widget)
        widget->setFont(QRLFont::rubikRegularWithSize(size));
}

double rubikFontSize(const QWidget *widget)
{
    return widget ? QRLFontSize::of(widget->font()) : 0.0;
}

QLocale appDateLocale()
{
    // If no table has the key, its own name reaches QLocale, which falls back to the C locale for
    // a name it can't read.
    return QLocale(Localization::localized(QStringLiteral("locale_key")));
}

QString upperCased(const QString &text)
{
    return appDateLocale().toUpper(text);
}
