#include "support/WeatherTestSupport.h"

#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace WeatherTest;

namespace {

void set(const char *key, const QString &value) { UserDefaults::standard().setString(QString::fromLatin1(key), value); }

} // namespace

TEST(WeatherSettings, AddressesThatWouldLeakOrLeaveTheMachineAreRefused)
{
    struct Case
    {
        const char *address;
        bool offline;
        bool carriesSecret;
        const char *usable; // null: refused
    } cases[] = {
        {"http://127.0.0.1:8080/", true, true, "http://127.0.0.1:8080"},
        {"http://localhost:9", true, true, "http://localhost:9"},
        {"https://api.weather.example", true, true, nullptr},  // offline: loopback only
        {"https://api.weather.example/", false, true, "https://api.weather.example"},
        {"http://api.weather.example", false, true, nullptr},  // a key in clear
        {"http://ip.geo.example", false, false, "http://ip.geo.example"},
        {"ftp://127.0.0.1", false, false, nullptr},
        {"https://api.weather.example/?key=1", false, true, nullptr},
        {"not an address", false, false, nullptr},
    };
    for (const Case &c : cases) {
        Offline::overrideForTesting(c.offline ? 1 : 0);
        const QString usable =
            WeatherSettings::usableBaseUrl(QString::fromLatin1(c.address), c.carriesSecret, QStringLiteral("test"));
        EXPECT_EQ(usable, c.usable ? QString::fromLatin1(c.usable) : QString()) << c.address;
    }
    Offline::overrideForTesting(-1);
}

TEST(WeatherSettings, SigningKeyOnlyFromAPrivateFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.pem"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixture(QStringLiteral("test_signing_key.pem")));
    file.close();
    set(WeatherSettings::kRestBaseUrl, QStringLiteral("http://127.0.0.1:1"));
    set(WeatherSettings::kRestKeyId, QStringLiteral("KEYID12345"));
    set(WeatherSettings::kRestTeamId, QStringLiteral("TEAM123456"));
    set(WeatherSettings::kRestServiceId, QStringLiteral("org.example.weather.a"));
    set(WeatherSettings::kRestSigningKeyFile, path);

    const QByteArray before = WeatherSettings::restFingerprint();
    struct Case
    {
        QFile::Permissions permissions;
        bool accepted;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, true},
        {QFile::ReadOwner, true},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
        const auto rest = WeatherSettings::rest();
        EXPECT_EQ(rest.has_value(), c.accepted) << int(c.permissions);
        if (rest)
            EXPECT_TRUE(rest->signingKey.startsWith("-----BEGIN PRIVATE KEY-----"));
    }
    set(WeatherSettings::kRestKeyId, QStringLiteral("KEYID67890"));
    EXPECT_NE(WeatherSettings::restFingerprint(), before);
    set(WeatherSettings::kRestSigningKeyFile, QString());
    EXPECT_FALSE(WeatherSettings::rest().has_value());
    for (const char *key : {WeatherSettings::kRestBaseUrl, WeatherSettings::kRestKeyId, WeatherSettings::kRestTeamId,
                            WeatherSettings::kRestServiceId, WeatherSettings::kRestSigningKeyFile})
        UserDefaults::standard().removeObject(QString::fromLatin1(key));
}
