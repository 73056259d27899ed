#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
};

TEST_F(UserDefaultsTest, AbsentKeyDiffersFromStoredFalseAndZero)
{
    auto &d = UserDefaults::standard();
    EXPECT_FALSE(d.optionalBool("flag").has_value());
    EXPECT_FALSE(d.optionalInteger("count").has_value());
    d.setBool("flag", false);
    d.setInteger("count", 0);
    ASSERT_TRUE(d.optionalBool("flag").has_value());
    EXPECT_FALSE(*d.optionalBool("flag"));
    ASSERT_TRUE(d.optionalInteger("count").has_value());
    EXPECT_EQ(*d.optionalInteger("count"), 0);
}

TEST_F(UserDefaultsTest, ValuesSurviveReopenAndKeysKeepSlashes)
{
    auto &d = UserDefaults::standard();
    d.setString("a/b", "x");
    d.setDouble("kCPUUpdateRateKey", 2.5);
    d.setBool("on", true);
    d.synchronize();
    UserDefaults::setStorageRootForTesting(QFileInfo(d.fileName()).absolutePath());
    EXPECT_EQ(d.stringForKey("a/b"), "x");
    EXPECT_DOUBLE_EQ(d.doubleForKey("kCPUUpdateRateKey"), 2.5);
    EXPECT_TRUE(d.boolForKey("on"));
    EXPECT_TRUE(d.allKeys().contains("a/b"));
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFiles)
{
    UserDefaults::standard().setString("k", "standard");
    UserDefaults::suite("group.plugin").setString("k", "suite");
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "standard");
    EXPECT_EQ(UserDefaults::suite("group.plugin").stringForKey("k"), "suite");
    EXPECT_NE(UserDefaults::standard().fileName(), UserDefaults::suite("group.plugin").fileName());
}

// A settings file that does not read must neither stop the start nor be lost.
TEST_F(UserDefaultsTest, UnreadableSettingsFileIsKeptAsideAndDefaultsAreUsed)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"binary garbage", QByteArray("\x00\x01\xff\xfe[General]\nqrl_widget_grid=true\n", 32)},
        {"not UTF-8", QByteArray("[General]\nqrl_widget_grid=\xff\xfe\n")},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        auto &d = UserDefaults::standard();
        const QString path = d.fileName();
        const QString root = QFileInfo(path).absolutePath();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        UserDefaults::setStorageRootForTesting(root); // as at the next start

        EXPECT_TRUE(d.hadReadError()) << c.what;
        EXPECT_FALSE(d.optionalBool("qrl_widget_grid").has_value()) << c.what;
        QFile kept(d.unreadableCopy());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(kept.readAll(), c.bytes) << c.what;

        // The store works again and the next start reads what was written.
        d.setBool("qrl_widget_overlay", false);
        d.synchronize();
        UserDefaults::setStorageRootForTesting(root);
        EXPECT_FALSE(d.hadReadError()) << c.what;
        ASSERT_TRUE(d.optionalBool("qrl_widget_overlay").has_value()) << c.what;
        EXPECT_FALSE(*d.optionalBool("qrl_widget_overlay")) << c.what;
    }
}
