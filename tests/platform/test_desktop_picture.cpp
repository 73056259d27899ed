// The desktop-picture setter on GNOME through the real gsettings program,
// writing into a key file in a temporary configuration folder; Plasma, Xfce
// and the wallpaper portal as fake services on a private bus.
#include "platform/desktop/DesktopPictureSetter.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The value as gsettings prints it, without the quotes it wraps strings in.
QString gsettingsGet(const QString &schema, const QString &key)
{
    // Runs gsettings as a child process, which inherits the environment set by the test. If the
    // program fails or prints nothing within five seconds the result is empty, which the callers
    // take to mean that the schema or key is missing.
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    p.waitForFinished(5000);
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Text that holds an apostrophe is printed in double quotes, other text in single ones, so
    // both are accepted as long as the two ends match. The size check keeps a lone quote from
    // counting as both ends.
    if (out.size() >= 2 && (out.front() == QLatin1Char('\'') || out.front() == QLatin1Char('"')) && out.back() == out.front())
        out = out.mid(1, out.size() - 2);
    return out;
}

TEST(DesktopPictureGnome, SetsPictureDarkPictureAndZoomThroughGsettings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        GTEST_SKIP() << "gsettings is not installed";
    QTemporaryDir config;
    // Read before the changes below, for putting back at the end.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldBackend = qgetenv("GSETTINGS_BACKEND"),
                     oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    // The key file backend writes under this folder, so the user's own desktop settings are not
    // touched.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    if (gsettingsGet(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-options")).isEmpty())
        GTEST_SKIP() << "the GNOME background schema is not installed";

    // Starts from a value other than "zoom", so that finding "zoom" later proves the setter wrote
    // it.
    QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                                    QStringLiteral("picture-options"), QStringLiteral("centered")});
    // Clears the shared setter, so that instance() cannot hand back one made before the
    // environment was changed.
    DesktopPictureSetter::setInstance(nullptr);
    const QString file = QStringLiteral("/tmp/some dir/it's.png"); // a quote and a space stay data
    DesktopPictureSetter::instance().setPicture(file);
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    // Polls both keys, since the values need not be there yet when setPicture() returns.
    ASSERT_TRUE(TestEventLoop::waitUntil(
        [&] {
            return gsettingsGet(schema, QStringLiteral("picture-options")) == QLatin1String("zoom")
                && gsettingsGet(schema, QStringLiteral("picture-uri")) == uri;
        },
        10000))
        << gsettingsGet(schema, QStringLiteral("picture-uri")).toStdString() << " "
        << gsettingsGet(schema, QStringLiteral("picture-options")).toStdString();
    EXPECT_EQ(gsettingsGet(schema, QStringLiteral("picture-uri")), uri);
    // Not every installed schema has the dark key; an empty answer means it is absent, and the
    // check is left out.
    const bool hasDark = !gsettingsGet(schema, QStringLiteral("picture-uri-dark")).isEmpty();
    if (hasDark)
        EXPECT_EQ(gsettingsGet(schema, QStringLiteral("picture-uri-dark")), uri);
    // What the desktop shows now is read back from the same key.
    DesktopPictureSetter::setInstance(nullptr);
    // The answer is not used here, as the value may still be on its way; the wait below asks again
    // until it is the plain path, decoded from the stored address.
    DesktopPictureSetter::instance().currentPicture();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return DesktopPictureSetter::instance().currentPicture() == file; }, 10000));

    DesktopPictureSetter::setInstance(nullptr);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("GSETTINGS_BACKEND", oldBackend);
    qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
    // An empty old value may mean the variable was not set at all, so it is removed rather than
    // left set to an empty backend name.
    if (oldBackend.isEmpty())
        qunsetenv("GSETTINGS_BACKEND");
}

// Records the scripts it is sent. The class info gives the D-Bus interface name under which Qt
// exports the slots; without it Qt would make up a name from the class, and calls to the Plasma
// interface would not arrive.
class FakePlasma : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")
public Q_SLOTS:
    void evaluateScript(const QString &script) { scripts << script; }

public:
    QStringList scripts;
};

// Answers with a fixed set of properties and records what is written back, so the test can see
// which of them the setter chose to change.
class FakeXfconf : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")
public Q_SLOTS:
    // One monitor with two workspaces, each with its picture, plus a style property that must be
    // left alone.
    QVariantMap GetAllProperties(const QString &channel, const QString &base)
    {
        asked << channel + base;
        return {{QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/last-image"), QStringLiteral("/old.png")},
                {QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace1/last-image"), QStringLiteral("/old.png")},
                {QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/image-style"), 5}};
    }
    // Qt maps a D-Bus variant argument to QDBusVariant, hence the unwrapping. Keyed by channel and
    // property, a repeated write replaces the earlier one and does not raise the count the test
    // waits for.
    void SetProperty(const QString &channel, const QString &property, const QDBusVariant &value)
    {
        set[channel + property] = value.variant().toString();
    }

public:
    QStringList asked;
    QMap<QString, QString> set;
};

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
public Q_SLOTS:
    // Flattens a call into four strings for one comparison. A missing "set-on" shows up as an
    // empty string, but a missing "show-preview" reads the same as false.
    uint SetWallpaperURI(const QString &parent, const QString &uri, const QVariantMap &options)
    {
        calls << QStringList{parent, uri, options.value(QStringLiteral("set-on")).toString(),
                             options.value(QStringLiteral("show-preview")).toBool() ? QStringLiteral("preview") : QStringLiteral("no preview")};
        return 0;
    }

public:
    QList<QStringList> calls;
};

TEST(DesktopPictureServices, PlasmaXfceAndThePortalAreToldThePicture)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    // Two connections to the same private bus, one for the fakes and one for the setters, so the
    // calls travel over the bus as they would between programs.
    QDBusConnection services = QDBusConnection::connectToBus(bus.address(), QStringLiteral("picture-services"));
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("picture-app"));
    FakePlasma plasma;
    FakeXfconf xfconf;
    FakePortal portal;
    // Names and objects are in place before a setter is made, so its first call finds someone to
    // answer.
    ASSERT_TRUE(services.registerService(QStringLiteral("org.kde.plasmashell")));
    ASSERT_TRUE(services.registerService(QStringLiteral("org.xfce.Xfconf")));
    ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(services.registerObject(QStringLiteral("/PlasmaShell"), &plasma, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(services.registerObject(QStringLiteral("/org/xfce/Xfconf"), &xfconf, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(services.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));

    // The double quotes and the space test the quoting inside the Plasma script and the encoding
    // in the portal's address.
    const QString file = QStringLiteral("/tmp/pic \"one\".png");
    using B = DesktopPictureSetter::Backend;
    DesktopPictureSetter::make(B::Plasma, app)->setPicture(file);
    DesktopPictureSetter::make(B::Xfce, app)->setPicture(file);
    DesktopPictureSetter::make(B::Portal, app)->setPicture(file);
    // The fakes live in this thread, so their slots run while this wait turns the event loop. Two
    // Xfce writes are expected, one for each workspace's last-image.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !plasma.scripts.isEmpty() && xfconf.set.size() == 2 && !portal.calls.isEmpty(); }));

    // The next check compares with the setter's own script builder and would follow any change to
    // it; this one pins down a part of the text independently.
    EXPECT_TRUE(plasma.scripts.first().contains(QStringLiteral("org.kde.image")));
    EXPECT_EQ(plasma.scripts.first(), DesktopPictureSetter::plasmaScript(file));
    // One question for the whole backdrop tree, not one for each workspace.
    EXPECT_EQ(xfconf.asked, QStringList{QStringLiteral("xfce4-desktop/backdrop")});
    for (auto it = xfconf.set.cbegin(); it != xfconf.set.cend(); ++it) {
        EXPECT_TRUE(it.key().endsWith(QLatin1String("/last-image"))) << it.key().toStdString();
        EXPECT_EQ(it.value(), file);
    }
    EXPECT_EQ(portal.calls.first(), (QStringList{QString(), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                                                 QStringLiteral("both"), QStringLiteral("no preview")}));
    // The fakes are locals, so they are taken off the bus before they are destroyed.
    services.unregisterObject(QStringLiteral("/PlasmaShell"));
    services.unregisterObject(QStringLiteral("/org/xfce/Xfconf"));
    services.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("picture-services"));
    QDBusConnection::disconnectFromBus(QStringLiteral("picture-app"));
}

} // namespace

#include "test_desktop_picture.moc"
