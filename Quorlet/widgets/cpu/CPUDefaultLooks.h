#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The default look of every CPU variant as plain data: one row per element
// key, in the order the customisation panel lists them. The content views turn
// a table into an appearance record and answer "which views does this key
// style" from the `targets` column, whose names are the objectName of the
// outlet widgets ("self" is the content view itself).
namespace CPUDefaultLooks {

enum class Kind { Opacity, Label, BorderedLabel, Shape, ProgressShape, Background };

// A pair of values for the widget's two forms: dark first, then light.
struct ColorPair
{
    QColor dark;
    QColor light;
};

struct Entry
{
    QString key;
    Kind kind = Kind::Opacity;
    // Label: text colour (absent = the field's own colour). Shape: fill.
    // Progress shape: fill. Bordered label: text colour. Background: fill.
    std::optional<ColorPair> primary;
    // Progress shape: background. Bordered label: stroke. Background: stroke.
    std::optional<ColorPair> secondary;
    // Progress shape: border (absent = no border).
    std::optional<ColorPair> border;
    QString fontName; // labels only
    double fontSize = 0;
    int cornerRadius = 0; // background only (same in both forms)
    int opacity = 100;    // opacity only
    QString fillTitle;       // custom title of the fill row ("Color", "Line")
    QString backgroundTitle; // custom title of the background row ("Grid")
    bool invertAvailableKeys = false;
    QStringList targets;
};

// Variants 1 to 8; any other number gives an empty table.
const std::vector<Entry> &table(int variant);
// The keys of a variant in panel order.
QStringList sortTitles(int variant);
// The row of a key, or nullptr.
const Entry *find(int variant, const QString &key);
// Every font family a variant's defaults name.
QStringList fontNames(int variant);

} // namespace CPUDefaultLooks
