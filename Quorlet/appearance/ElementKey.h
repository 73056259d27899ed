#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The properties the customisation panel edits. The raw values are fixed
// (usage events and editor rows rely on them); the corner-radius case keeps
// its historical spelling.
enum class ElementKey {
    foregroundColor = 0,
    font = 1,
    fillColor = 2,
    strokeColor = 3,
    isVisible = 4,
    cornerRaidus = 5,
    opacity = 6,
    stockRed = 7,
    stockGreen = 8,
};

namespace ElementKeys {
// Every case in raw-value order.
const QList<ElementKey> &allCases();
int rawValue(ElementKey key);
std::optional<ElementKey> fromRawValue(int raw);
// The property name reported in the "Save_custom_tap" usage event.
QString analyticsName(ElementKey key);
// Whether an untyped editor value is of the key's kind: font -> QFont,
// isVisible -> bool, cornerRaidus -> an integer, opacity -> float,
// every other key -> QColor. Values cross the configs as QVariant.
bool accepts(ElementKey key, const QVariant &value);
} // namespace ElementKeys
