#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Pure figures of the disk widget: the row texts, the short name, the fill
// fraction, the display order of volumes and the window geometry per row count.
namespace DiskFigures {

using Localize = std::function<QString(const QString &key)>;

struct RowInput
{
    QString storageName;
    QString shortName;
    float freeGB = 0;
    float totalGB = 0;
    float percentLoad = 0; // used fraction 0...1, see percentLoad()
    // In use (total less free blocks); unset: total - free.
    std::optional<float> usedGB;
};

struct RowTexts
{
    QString name;        // diskNameLabel, diskNameLabel7
    QString totalOf;     // diskTotalOfLabel  "of 500 gb"
    QString usedOf;      // diskUsedOfLabel   "377 gb"
    QString free;        // diskFreeLabel     "Data=123.4gb"
    QString free2;       // diskFreeLabel2    "Data=123.4gb free"
    QString total;       // diskTotalLabel    "500.0gb"
    QString info;        // diskInfoLabel     "(75%) 123.4 gb of 500.0 gb free"
    QString info3;       // diskInfoLabel3    two lines in English
    QString info6;       // diskInfoLabel6
    QString info7;       // diskInfoLabel7
    QString info8;       // diskInfoLabel8
    QString percent;     // diskPrecentLabel  "75%"
    int usedPercent = 0; // used percent rounded up, as df shows it
    QString unit;        // "mb", "gb" or "tb"
};

// English keys of the localised formats; a translation is used only when it
// has the same conversions in the same order, so a bad table cannot crash.
RowTexts rowTexts(const RowInput &in, const Localize &localize);

// At most 9 characters: the name itself; else the localised "USB" or "HDD".
QString shortName(const QString &storageName, bool removable, const Localize &localize);

// Used fraction as df computes it: used / (used + available), so blocks
// reserved for root count neither way; 0 for an empty volume.
float percentLoad(double usedSpace, double freeSpace);
// The whole percent of a used fraction, rounded up as df rounds it.
int wholePercent(double fraction);

struct OrderKey
{
    bool removable = false;
    double totalSpace = 0;
};
// Fixed volumes first, larger first within a kind, ties keep their order.
std::vector<int> displayOrder(const std::vector<OrderKey> &keys);

struct LayoutValues
{
    double itemHeight = 0;
    double itemWidth = 0;
    qint64 countOfVisible = 0;
    double spaceBetweenHDD = 0;
    double spaceBeforeFirstDisk = 0;
};
// before + item * m + gap * (m - 1), m = min(n, countOfVisible).
double contentSizeForCount(qint64 n, double item, const LayoutValues &v);

// y-up frames: the window keeps its top edge and grows downwards; a width
// change grows equally to both sides. None when nothing changes.
std::optional<QRectF> frameForHeight(const QRectF &frame, double height, double scale);
std::optional<QRectF> frameForWidth(const QRectF &frame, double width, double scale);

// The frame moved by as little as it takes to lie on `screen` (both y-up):
// a widget that grows with more drives never runs off its screen's edge. A
// frame larger than the screen keeps its top-left corner on it.
QRectF keptOnScreen(const QRectF &frame, const QRectF &screen);

// Replaces a conversion-checked translation; exposed for tests.
bool sameConversions(const QString &a, const QString &b);

} // namespace DiskFigures
