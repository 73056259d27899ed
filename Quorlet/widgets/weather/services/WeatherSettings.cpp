/*
 * Reads the settings of the weather and location services and decides for each whether it can be
 * used. The readers take trimmed texts from the user defaults, require the ones they need and pass
 * the address through one common check; a refusal yields nothing or an empty text, and its reason
 * is logged once. The token-signed service also has its key file checked and loaded. A fingerprint
 * condenses that service's settings, so that two readings can be compared.
 */
#include "widgets/weather/services/WeatherSettings.h"

#include "platform/Offline.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>

namespace WeatherSettings {

namespace {

QString setting(const char *key)
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(key)).trimmed();
}

} // namespace

void logOnce(const QString &message)
{
    // The lock lets several threads report at once. The set lasts as long as the process, so a
    // message is not repeated even if the setting is mended and broken again.
    static QMutex lock;
    static QSet<QString> said;
    QMutexLocker locker(&lock);
    if (said.contains(message))
        return;
    said.insert(message);
    qInfo().noquote() << QStringLiteral("[WEATHER] ") + message;
}

QString usableBaseUrl(const QString &text, bool carriesSecret, const QString &what)
{
    if (text.isEmpty())
        return QString();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // QUrl gives the scheme in lower case, so these comparisons also accept "HTTPS". A query is
    // refused because callers append their path to the returned text, and it would land inside the
    // query.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.hasQuery()) {
        logOnce(what + QStringLiteral(" is off: its address setting is not an http(s) address"));
        return QString();
    }
    // A loopback address is exempt from both rules that follow: it works while offline and may
    // carry a key over plain http.
    const bool loopback = Offline::isLoopback(url);
    if (Offline::isOffline() && !loopback) {
        logOnce(what + QStringLiteral(" is off: offline, and its address is not on this machine"));
        return QString();
    }
    if (carriesSecret && scheme != QLatin1String("https") && !loopback) {
        logOnce(what + QStringLiteral(" is off: its key would travel over plain http"));
        return QString();
    }
    // The loop removes a slash that is still left, such as that of a bare root path, so a caller
    // can append "/api" without doubling it.
    QString base = url.toString(QUrl::StripTrailingSlash | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

std::optional<Forecast> forecast()
{
    const QString what = QStringLiteral("forecast service");
    const QString rawBase = setting(kForecastBaseUrl);
    const QString key = setting(kForecastApiKey);
    if (rawBase.isEmpty() || key.isEmpty()) {
        logOnce(what + QStringLiteral(" is off: \"%1\" and \"%2\" are not both set")
                           .arg(QLatin1String(kForecastBaseUrl), QLatin1String(kForecastApiKey)));
        return std::nullopt;
    }
    // The address check has logged its own reason when it returns an empty text, so nothing more
    // is said here.
    const QString base = usableBaseUrl(rawBase, true, what);
    if (base.isEmpty())
        return std::nullopt;
    return Forecast{base, key};
}

std::optional<Rest> rest()
{
    const QString what = QStringLiteral("token-signed weather service");
    Rest r;
    const QString rawBase = setting(kRestBaseUrl);
    r.keyId = setting(kRestKeyId);
    r.teamId = setting(kRestTeamId);
    r.serviceId = setting(kRestServiceId);
    const QString keyFile = setting(kRestSigningKeyFile);
    if (rawBase.isEmpty() || r.keyId.isEmpty() || r.teamId.isEmpty() || r.serviceId.isEmpty() || keyFile.isEmpty()) {
        logOnce(what + QStringLiteral(" is off: \"%1\", \"%2\", \"%3\", \"%4\" and \"%5\" are not all set")
                           .arg(QLatin1String(kRestBaseUrl), QLatin1String(kRestKeyId), QLatin1String(kRestTeamId),
                                QLatin1String(kRestServiceId), QLatin1String(kRestSigningKeyFile)));
        return std::nullopt;
    }
    r.baseUrl = usableBaseUrl(rawBase, true, what);
    if (r.baseUrl.isEmpty())
        return std::nullopt;
    // The signing key is a secret: only a file that nobody else can read.
    struct stat st;
    const QByteArray path = QFile::encodeName(keyFile);
    // stat() follows symbolic links, so the type and mode tested are those of the target.
    // Requiring a regular file also keeps out a pipe, on which opening could block.
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        logOnce(what + QStringLiteral(" is off: the signing key file cannot be read"));
        return std::nullopt;
    }
    // The mask covers all group and other permissions: 0640 leaves 0040 and is refused, while 0600
    // and 0400 leave zero and pass.
    if ((st.st_mode & 0077) != 0) {
        logOnce(what + QStringLiteral(" is off: the signing key file may be read by others (it must be mode 0600)"));
        return std::nullopt;
    }
    QFile file(keyFile);
    // The size is tested before opening, so an oversized file is not read into memory; exactly
    // 65536 bytes is still accepted.
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) {
        logOnce(what + QStringLiteral(" is off: the signing key file cannot be read"));
        return std::nullopt;
    }
    r.signingKey = file.readAll();
    return r;
}

QString ipLocationBaseUrl()
{
    const QString what = QStringLiteral("IP location");
    const QString raw = setting(kIpLocationBaseUrl);
    if (raw.isEmpty()) {
        logOnce(what + QStringLiteral(" is off: \"%1\" is not set").arg(QLatin1String(kIpLocationBaseUrl)));
        return QString();
    }
    // No secret goes with these requests, so plain http to another machine is accepted; the
    // offline rule still applies.
    return usableBaseUrl(raw, false, what);
}

QString reverseGeocodingBaseUrl()
{
    const QString what = QStringLiteral("location service");
    const QString raw = setting(kReverseGeocodingBaseUrl);
    if (raw.isEmpty()) {
        logOnce(what + QStringLiteral(" is off: \"%1\" is not set").arg(QLatin1String(kReverseGeocodingBaseUrl)));
        return QString();
    }
    return usableBaseUrl(raw, false, what);
}

QByteArray restFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *key : {kRestBaseUrl, kRestKeyId, kRestTeamId, kRestServiceId, kRestSigningKeyFile}) {
        hash.addData(setting(key).toUtf8());
        // The separator keeps neighbouring values apart: without it "ab" followed by "c" would
        // hash the same as "a" followed by "bc".
        hash.addData(QByteArrayView("\n", 1));
    }
    // Size and modification time stand in for the key's content, which is not read: a key replaced
    // under the same path changes the result if either differs.
    const QFileInfo info(setting(kRestSigningKeyFile));
    hash.addData(QByteArray::number(info.size()));
    hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    return hash.result();
}

} // namespace WeatherSettings
