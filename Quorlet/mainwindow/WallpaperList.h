#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One wallpaper of the catalogue or of the user's own.
struct WallpaperElement
{
    QString name;
    QString originalImage; // "/<file>": appended to the asset address (user: "/<name>.png")
    QString preview;       // the same for the preview (user: "/<name>_preview.png")
    QString category;      // "" for the user's own
    double addDate = 0;    // catalogue: ms since 1970 UTC; user: s since 1970
    bool operator==(const WallpaperElement &) const = default;
};

// A list of wallpapers in one block of text and one row of small records: a
// catalogue lists tens of thousands of entries, and four strings of their own
// for each would cost several times the catalogue's own size. Its text and
// records are shared between copies (a category, the list shown) and never
// change once made. Fields are made into strings only when asked for, for
// the few items on screen.
class WallpaperList
{
public:
    WallpaperList() = default;
    explicit WallpaperList(const QList<WallpaperElement> &elements);

    // A catalogue: a JSON array of objects, each with the five fields as JSON
    // strings and a number (extra keys ignored), read in one pass straight
    // into this form. Nothing when the text is no such list: not JSON, or an
    // entry without a field or with a field of another type. Accepts what
    // QJsonDocument accepts, with the same values (the last of a key given
    // twice, unknown escapes as the character itself).
    static std::optional<WallpaperList> fromJson(QByteArrayView json);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    WallpaperElement at(qsizetype i) const;
    QString name(qsizetype i) const { return text(i, 0); }
    QString originalImage(qsizetype i) const { return text(i, 1); }
    QString preview(qsizetype i) const { return text(i, 2); }
    QString category(qsizetype i) const { return m_categories.at(m_rows.at(i).category); }
    double addDate(qsizetype i) const { return m_rows.at(i).addDate; }

    // Newest first; equal dates in the reverse of this list's order.
    WallpaperList ordered() const;
    // The entries of one category, in this list's order.
    WallpaperList withCategory(const QString &category) const;
    // The distinct categories of the entries, in no particular order.
    QStringList categories() const;
    // The largest addDate, 0 for an empty list.
    double newestAddDate() const;

private:
    struct Row
    {
        // The name, original and preview paths are text [start[k], start[k + 1]).
        quint32 start[4];
        quint32 category; // in m_categories
        double addDate;
    };
    QString text(qsizetype i, int field) const;

    QString m_text;
    QStringList m_categories; // each once
    QList<Row> m_rows;
};
