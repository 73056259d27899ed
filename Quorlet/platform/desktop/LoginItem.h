#pragma once

#include <QString>

// Launch at login: an XDG autostart entry that starts the helper "autorun"
// installed beside the Quorlet executable.
class LoginItem
{
public:
    // "<config>/autostart/org.quorlet.Quorlet.autorun.desktop"
    static QString autostartFilePath();
    // The helper beside this executable.
    static QString defaultHelperPath();

    // Writes (on) or removes (off) the entry. False when it could not, and
    // then *why says so in words for the user.
    static bool setEnabled(bool enabled, const QString &helperPath = QString(), QString *why = nullptr);
    // Whether an entry is there: a file (or a link to one), not a folder or
    // anything else in its place.
    static bool isEnabled();

    // The entry's text for a helper path; empty when the path cannot be
    // written in an Exec line (not absolute, or control characters).
    static QString desktopEntry(const QString &helperPath);
    // One Exec argument quoted as the Desktop Entry rules require, with the
    // string-value escaping applied on top.
    static QString quoteExecArgument(const QString &argument);
};
