/*
 * Decides whether a review request is due and, if so, records it before showing it. The short
 * version of the running app is compared with the one in the user defaults, the review page is
 * checked, and only then is the version stored, the event logged and the note or the replacement
 * presenter called. This order keeps an attempt without a usable page from using up the version's
 * single request.
 */
#include "core/RateUs.h"

#include "core/UsageEvents.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

std::function<void(const QUrl &)> &presenter()
{
    static std::function<void(const QUrl &)> p;
    return p;
}

// A small note that does not block anything: "Rate Quorlet" opens the page.
void showNote(const QUrl &page)
{
    // The note has no parent, so closing it is what frees it. It is shown without a nested event
    // loop, and showNote returns at once.
    auto *note = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setWindowTitle(QStringLiteral("Quorlet"));
    auto *column = new QVBoxLayout(note);
    column->addWidget(new QLabel(QObject::tr("Enjoying Quorlet? A review helps a lot."), note));
    auto *row = new QHBoxLayout();
    auto *later = new QPushButton(QObject::tr("Not now"), note);
    auto *rate = new QPushButton(QObject::tr("Rate Quorlet"), note);
    rate->setDefault(true);
    row->addStretch(1);
    row->addWidget(later);
    row->addWidget(rate);
    column->addLayout(row);
    QObject::connect(later, &QPushButton::clicked, note, &QWidget::close);
    // The page is captured by value because the click comes long after showNote has returned.
    QObject::connect(rate, &QPushButton::clicked, note, [note, page]() {
        QDesktopServices::openUrl(page);
        note->close();
    });
    note->show();
}

} // namespace

QString RateUs::sourceText(RateUsSource source)
{
    switch (source) {
    case RateUsSource::ApplyTheme: return QStringLiteral("Apply Theme");
    case RateUsSource::AddWidget: return QStringLiteral("Add Widget");
    case RateUsSource::ApplyWallpaper: return QStringLiteral("Apply Wallpaper");
    }
    return QString();
}

QString RateUs::shortVersion(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // Only the first two parts survive, so "2.4.1" and "2.4.7" count as the same version and
    // "2.5.0" as a new one.
    if (parts.size() > 2)
        return QStringLiteral("%1.%2").arg(parts.at(0), parts.at(1));
    return version;
}

QUrl RateUs::reviewPage()
{
    const QUrl url(UserDefaults::standard().stringForKey(kReviewPageKey));
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return Offline::allowed(url);
}

void RateUs::setPresenterForTesting(std::function<void(const QUrl &)> p)
{
    presenter() = std::move(p);
}

void RateUs::showWithSoruce(RateUsSource source)
{
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        // A build without a version is a packaging fault, not the user's: say
        // so once and leave the review alone.
        static bool logged = false;
        if (!logged) {
            logged = true;
            qWarning("[RATE US] the application has no version: no review request");
        }
        return;
    }
    const QString current = shortVersion(version);
    UserDefaults &defaults = UserDefaults::standard();
    // The stored text is shortened too, so a full "2.4.1" found under the key still matches a
    // current "2.4".
    if (shortVersion(defaults.stringForKey(kLastVersionKey)) == current)
        return;
    const QUrl page = reviewPage();
    if (!page.isValid())
        return;
    // Stored before the user answers, so "Not now" also ends the requests for this version.
    defaults.setString(kLastVersionKey, current);
    UsageEvents::log(QStringLiteral("app.requestReview"), {{QStringLiteral("source"), sourceText(source)}});
    if (presenter())
        presenter()(page);
    else
        showNote(page);
}
