// The desktop-picture setter on GNOME through the real gsettings program,
// writing into a key file in a temporary configuration folder.
#include "platform/desktop/DesktopPictureSetter.h"
#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The value as gsettings prints it, without the quotes it wraps strings in.
QString gsettingsGet(const QString &schema, const QString &key)
{
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    p.waitForFinished(5000);
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (out.size() >= 2 && (out.front() == QLatin1Char('\'') || out.front() == QLatin1Char('"')) && out.back() == out.front())
        out = out.mid(1, out.size() - 2);
    return out;
}

TEST(DesktopPictureGnome, SetsPictureDarkPictureAndZoomThroughGsettings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        GTEST_SKIP() << "gsettings is not installed";
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldBackend = qgetenv("GSETTINGS_BACKEND"),
                     oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    if (gsettingsGet(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-options")).isEmpty())
        GTEST_SKIP() << "the GNOME background schema is not installed";

    QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                                    QStringLiteral("picture-options"), QStringLiteral("centered")});
    DesktopPictureSetter::setInstance(nullptr);
    const QString file = QStringLiteral("/tmp/some dir/it's.png"); // a quote and a space stay data
    DesktopPictureSetter::instance().setPicture(file);
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    ASSERT_TRUE(TestEventLoop::waitUntil(
        [&] {
            return gsettingsGet(schema, QStringLiteral("picture-options")) == QLatin1String("zoom")
                && gsettingsGet(schema, QStringLiteral("picture-uri")) == uri;
        },
        10000))
        << gsettingsGet(schema, QStringLiteral("picture-uri")).toStdString() << " "
        << gsettingsGet(schema, QStringLiteral("picture-options")).toStdString();
    EXPECT_EQ(gsettingsGet(schema, QStringLiteral("picture-uri")), uri);
    const bool hasDark = !gsettingsGet(schema, QStringLiteral("picture-uri-dark")).isEmpty();
    if (hasDark)
        EXPECT_EQ(gsettingsGet(schema, QStringLiteral("picture-uri-dark")), uri);
    // What the desktop shows now is read back from the same key.
    DesktopPictureSetter::setInstance(nullptr);
    DesktopPictureSetter::instance().currentPicture();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return DesktopPictureSetter::instance().currentPicture() == file; }, 10000));

    DesktopPictureSetter::setInstance(nullptr);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("GSETTINGS_BACKEND", oldBackend);
    qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
    if (oldBackend.isEmpty())
        qunsetenv("GSETTINGS_BACKEND");
}

} // namespace
