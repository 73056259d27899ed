/*
 * Checks that relative or empty XDG folders give way to defaults, both when BaseDirectories reads
 * them and after dropInvalidFromEnvironment() has cleaned the process's own environment. The cases
 * change real environment variables, so the fixture saves them before each case and restores them
 * afterwards. A case sets its values first and then calls the reader, which has to see the
 * environment as it stands at that moment.
 */
#include "platform/desktop/BaseDirectories.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
// A variable that a case sets must be listed here, or its value leaks into later tests. The order
// ties each name to its place in m_saved.
const char *const kNames[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                              "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

// Puts the variables back as they were, set or not, whatever a case did.
class BaseDirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // qgetenv() gives an empty array for an unset variable as well, so being set is asked
        // separately and kept as nullopt or a value.
        for (const char *name : kNames)
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(kNames[i], *m_saved[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    // nullopt removes the variable, while an empty string leaves it set to nothing: two different
    // inputs that the cases below tell apart.
    static void set(const char *name, const std::optional<QString> &value)
    {
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }

private:
    std::vector<std::optional<QByteArray>> m_saved;
};
} // namespace

TEST_F(BaseDirectoriesTest, ARelativeOrEmptyFolderStandsForItsDefault)
{
    const QString home = QDir::homePath();
    struct Case {
        const char *name;
        std::function<QString()> read;
        QString fallback;
    };
    // The runtime folder has no default to fall back on, so an empty string is expected there.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", BaseDirectories::configHome, home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", BaseDirectories::dataHome, home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", BaseDirectories::cacheHome, home + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", BaseDirectories::runtimeDir, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set(c.name, std::nullopt);
        EXPECT_EQ(c.read(), c.fallback);
        set(c.name, QString());
        EXPECT_EQ(c.read(), c.fallback);
        set(c.name, QStringLiteral("cfgrel"));
        EXPECT_EQ(c.read(), c.fallback);
        set(c.name, QStringLiteral("./x/../y"));
        // Cleaned up, this path would be "y", still relative.
        EXPECT_EQ(c.read(), c.fallback);
        set(c.name, QStringLiteral("/srv/elsewhere"));
        EXPECT_EQ(c.read(), QStringLiteral("/srv/elsewhere"));
    }
}

TEST_F(BaseDirectoriesTest, RelativeEntriesOfAListAreLeftOut)
{
    set("XDG_DATA_DIRS", QStringLiteral("share:/opt/share::../x:/usr/share"));
    // Five entries, "share", "/opt/share", an empty one, "../x" and "/usr/share": the two absolute
    // ones stay, in their order.
    EXPECT_EQ(BaseDirectories::dataDirs(), (QStringList{QStringLiteral("/opt/share"), QStringLiteral("/usr/share")}));
    set("XDG_DATA_DIRS", QStringLiteral("share"));
    // With no absolute entry left, the default list is used, not an empty one.
    EXPECT_EQ(BaseDirectories::dataDirs(), (QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}));
}

// What Qt's standard paths (and GLib, and the programs started from here)
// see once the app has started.
TEST_F(BaseDirectoriesTest, TheEnvironmentKeepsOnlyAbsoluteFolders)
{
    set("XDG_CONFIG_HOME", QStringLiteral("cfgrel"));
    set("XDG_DATA_HOME", QStringLiteral("/srv/data"));
    set("XDG_CACHE_HOME", QString());
    set("XDG_RUNTIME_DIR", QStringLiteral("run"));
    set("XDG_DATA_DIRS", QStringLiteral("share:/usr/share"));
    set("XDG_CONFIG_DIRS", QStringLiteral("etc"));
    BaseDirectories::dropInvalidFromEnvironment();

    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    EXPECT_EQ(qEnvironmentVariable("XDG_DATA_HOME"), QStringLiteral("/srv/data"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CACHE_HOME"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    // A list is rewritten with what remains of it; XDG_CONFIG_DIRS below, with nothing left, is
    // removed.
    EXPECT_EQ(qEnvironmentVariable("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"));
    // Qt reads the variable itself, so this shows that its own fallback applies once the relative
    // value is gone.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
              QDir::homePath() + QStringLiteral("/.config"));
}
