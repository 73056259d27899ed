#pragma once

#include <QString>
#include <QUrl>

// The product's web addresses. The two hosts are settings in the standard user
// defaults (base URLs such as "https://example.org"); the paths are fixed.
// With a host unset, or offline and not on this machine, the address is an
// invalid QUrl, which callers treat as "nothing to open".
namespace AppURL {

inline constexpr const char *kSiteHostKey = "qrl_site_base_url";
inline constexpr const char *kPluginSiteHostKey = "qrl_plugin_site_base_url";

QUrl privacyURL();   // <site>/privacy
QUrl tosURL();       // <site>/terms
QUrl refundURL();    // <site>/refund-policy
QUrl extensionURL(); // <plugin site>/plugin/latest/Quorlet%20System%20Plugin.zip

} // namespace AppURL
