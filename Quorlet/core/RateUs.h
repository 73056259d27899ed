#pragma once

#include <QString>
#include <QUrl>
#include <functional>

enum class RateUsSource { ApplyTheme = 0, AddWidget = 1, ApplyWallpaper = 2 };

// Asks the user for a review after something satisfying (a theme applied, a
// widget placed, a wallpaper applied), at most once per major.minor version.
// There is no store here: the request is a small note offering the review
// page of the setting "review_page_url" (an https address). With it unset
// nothing is shown, stored or logged.
class RateUs
{
public:
    RateUs() = delete;

    static inline const QString kLastVersionKey = QStringLiteral("defaultsLastVersion");
    static inline const QString kReviewPageKey = QStringLiteral("review_page_url");

    static void showWithSoruce(RateUsSource source);
    static QString sourceText(RateUsSource source);
    // "2.4.1" -> "2.4"; "2.4" and "3" stay.
    static QString shortVersion(const QString &version);
    // The review page, or an invalid url when unset, not https or not allowed.
    static QUrl reviewPage();

    // Shows the note (tests replace it; empty: the default note).
    static void setPresenterForTesting(std::function<void(const QUrl &)> presenter);
};
