#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// Names and usage events shared by the customisation window's parts.
namespace CustomizationNames {
// Default centre, no object, no user information: every editor value field ends its edit.
inline constexpr const char *didDeselectEditorTextField = "didDeselectEditorTextField";
// Default centre, user information {"selectFontViewState": Boolean}: false while
// the font list is open (hover reports and column scrolling stop), true when it closes.
inline constexpr const char *didSelectFontViewChangeState = "didSelectFontViewChangeState";
inline constexpr const char *selectFontViewState = "selectFontViewState";
inline constexpr const char *customizationDidShowKey = "customizationDidShow";
inline constexpr const char *lastUsedFontsKey = "lastUsedFonts";
} // namespace CustomizationNames

// Usage events of the customisation window go through here to the analytics
// manager; a test may watch them.
namespace CustomizationEvents {
void log(const QString &name, const QVariantMap &properties = {});
// Called with every event before it is sent; empty to stop watching.
void setSinkForTesting(std::function<void(const QString &, const QVariantMap &)> sink);
} // namespace CustomizationEvents
