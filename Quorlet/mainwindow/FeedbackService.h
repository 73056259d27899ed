#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Sends the user's feedback as JSON to the feedback service:
//   POST <base>/api/applications/<app id>/submit?key=<key>&language=zh
//   Content-Type: Application/json   {"email": ..., "message": ...}
// The base address (https; http only to this machine), the key and the app id
// are settings: "feedback_base_url", "feedback_key", "feedback_app_id". Unset,
// or not allowed while offline, nothing is sent.
class FeedbackService
{
public:
    FeedbackService() = delete;

    static inline const QString kBaseURLKey = QStringLiteral("feedback_base_url");
    static inline const QString kKeyKey = QStringLiteral("feedback_key");
    static inline const QString kAppIDKey = QStringLiteral("feedback_app_id");
    static inline const QString kNotInitText = QStringLiteral("Feedback key not init");
    static inline const QString kSentText = QStringLiteral("Feedback sent!");

    // No error: sent. Otherwise the text to show the user (plain text).
    using Completion = std::function<void(const std::optional<QString> &error)>;

    // Reads the three settings again.
    static void configurate();
    static void configurateWithKey(const QString &key, const QString &appID);
    // Called once: on the network thread, or at once when nothing can be sent.
    static void sendFeedbackWithMail(const QString &email, const QString &text, Completion completion);

    // The request address; invalid when a setting is missing or refused.
    static QUrl submitURL();
    // The message member: the text, three line feeds, then one line per detail.
    static QString messageWithDetails(const QString &text);
    // How a service answer reads: none for success (2xx with no body or
    // "Feedback sent!"), else the text to show.
    static std::optional<QString> answerText(bool received, int status, const QByteArray &body);

    // "1.0.0 (1.0.0)": the release and build numbers of the app.
    static QString versionText();
    // The running system plugin's version; "None" while its bus name has no owner.
    static QString pluginVersion();
};
