#pragma once

#include <QLocale>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// Localised texts: one lookup by key over the string tables in the bundle
// (":/strings/<language>.json", flat objects of key -> text). The user's UI
// languages are tried in order, then English; a key found in none of them is
// shown as the key itself.
namespace Localization {
QString localized(const QString &key);
// The language tables in lookup order, e.g. ("de", "en").
QStringList languages();
// Overrides the user's languages (tests, a language setting). Empty: back to the system's.
void setPreferredLanguages(const QStringList &languages);
} // namespace Localization

inline QString qrlLocalized(const QString &key)
{
    return Localization::localized(key);
}

// A control's text from a key. Reading it back gives the text now shown.
void setLocalizationKey(QLabel *label, const QString &key);
void setLocalizationKey(QAbstractButton *button, const QString &key);

// Rubik fonts on a text control; reading gives the current font's size.
void setRubikBoldFontSize(QWidget *widget, double size);
void setRubikRegularFontSize(QWidget *widget, double size);
double rubikFontSize(const QWidget *widget);

// The locale of dates and month names throughout the widgets: the one the
// string table names under "locale_key".
QLocale appDateLocale();
// A text of the string tables or of appDateLocale() in upper case by its
// language's rules (Turkish "pazartesi" gives "PAZARTESİ", not "PAZARTESI").
QString upperCased(const QString &text);
