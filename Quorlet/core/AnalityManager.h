#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The single entry point for usage analytics: every event goes to both
// analytics clients. Callable from any thread; nothing is returned and nothing
// fails visibly. Sending happens in batches off the calling thread.
//
// Settings (standard user defaults), each client off while its pair is unset:
//   "analytics_capture_host", "analytics_capture_key"  (client A)
//   "analytics_track_host",   "analytics_track_token"  (client B)
class AnalityManager
{
public:
    AnalityManager() = delete;

    static inline const QString kFirstLaunchDateKey = QStringLiteral("k_qrl_first_launch_date");
    static inline const QString kCaptureHostKey = QStringLiteral("analytics_capture_host");
    static inline const QString kCaptureKeyKey = QStringLiteral("analytics_capture_key");
    static inline const QString kTrackHostKey = QStringLiteral("analytics_track_host");
    static inline const QString kTrackTokenKey = QStringLiteral("analytics_track_token");

    // Called once at launch (reads the settings again when called again).
    static void start();
    static void logEvent(const QString &name);
    static void logEvent(const QString &name, const QVariantMap &properties);
    static void setUserProperty(const QString &key, const QVariant &value);
    static QDateTime firstLaunchDate();
    // The id both clients report for this user (made on first use).
    static QString userId();
    static void logWebVersion();

    // Sends what is queued now (at quit, and in tests).
    static void flush();
    // How many of the two clients send (0 when off or offline).
    static int sendingClientCount();
    // The distribution-channel description: a JSON object with the optional
    // texts "app_store" and "site_source". Default ":/appAnalitics.json".
    static void setChannelInfoPath(const QString &path);
};
