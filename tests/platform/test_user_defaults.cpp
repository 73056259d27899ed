#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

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
