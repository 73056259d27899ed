#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class WidgetAppereanceInfo;

// Default looks of the memory and disk variants as plain data: one row per
// element key. A content view builds its appearance record from its table.
namespace SystemLooks {

enum class Kind { Opacity, Label, BorderedLabel, Shape, ProgressShape, Background, PriceChange };

// Dark value first, then light.
struct Pair
{
    QColor dark;
    QColor light;
};

struct Entry
{
    QString key;
    Kind kind = Kind::Opacity;
    // Label/bordered label: text colour (absent: the label keeps its own).
    // Shape: fill. Progress: fill. Background: fill. Price change: red.
    std::optional<Pair> primary;
    // Progress: background. Bordered label: stroke. Background: stroke.
    // Price change: green.
    std::optional<Pair> secondary;
    // Progress: border (absent: none).
    std::optional<Pair> border;
    QString fontName;
    double fontSize = 0;
    int cornerRadius = 0;
    QString fillTitle;
    bool invertAvailableKeys = false;
};

using Table = std::vector<Entry>;

Pair same(const QColor &c);
Pair blackWhite(double alpha = 1.0);
Pair hex(quint32 dark, quint32 light);
QColor withAlpha(const QColor &c, double alpha);

Entry opacity();
Entry background(); // fill and stroke white at 0, radius 0
Entry dimmedBackground(); // black 75 % / 25 %, stroke clear, radius 16
Entry label(const QString &key, const QString &font, double size, std::optional<Pair> text);
Entry bordered(const QString &key, const QString &font, double size, Pair text, Pair stroke);
Entry shape(const QString &key, Pair fill);
Entry progress(const QString &key, Pair fill, Pair back, std::optional<Pair> border, const QString &fillTitle);

// The record of a table; null when one of its fonts cannot be made.
std::shared_ptr<WidgetAppereanceInfo> build(const Table &table);
QStringList fontNames(const Table &table);
const Entry *find(const Table &table, const QString &key);

} // namespace SystemLooks
