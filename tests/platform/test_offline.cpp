/*
 * Checks which URLs and ping targets Offline lets through, with its switch forced on (1), forced
 * off (0) or left to the environment (-1).
 */
#include "platform/Offline.h"

#include <gtest/gtest.h>

namespace {

class OfflineTest : public ::testing::Test
{
protected:
    // The override outlasts a single test, so it is dropped here even after a failed one.
    void TearDown() override { Offline::overrideForTesting(-1); }
};

TEST_F(OfflineTest, OnlyLoopbackAddressesPassWhileOffline)
{
    Offline::overrideForTesting(1);
    const std::pair<const char *, bool> table[] = {
        {"http://127.0.0.1:42198/temp", true},
        {"http://127.8.9.10/", true},
        {"http://[::1]:8080/x", true},
        {"http://localhost/x", true},
        {"https://LOCALHOST/x", true},
        {"http://localhost.example.com/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"https://api.example.com/v1", false},
        {"http://[2001:db8::1]/", false},
        {"http://[::ffff:c000:201]/", false},
        {"http://[fd00::1]/", false},
    };
    for (const auto &[url, passes] : table)
        EXPECT_EQ(Offline::allowed(QUrl(url)).isValid(), passes) << url;
    EXPECT_EQ(Offline::icmpTarget("resolver.example"), "127.0.0.1");
}

TEST_F(OfflineTest, OnlineEveryValidAddressPasses)
{
    Offline::overrideForTesting(0);
    EXPECT_EQ(Offline::allowed(QUrl("https://api.example.com/v1")), QUrl("https://api.example.com/v1"));
    EXPECT_FALSE(Offline::allowed(QUrl()).isValid());
    EXPECT_EQ(Offline::icmpTarget("resolver.example"), "resolver.example");
    // An empty host becomes loopback even while online.
    EXPECT_EQ(Offline::icmpTarget(""), "127.0.0.1");
}

TEST_F(OfflineTest, TheSwitchComesFromTheEnvironment)
{
    Offline::overrideForTesting(-1);
    EXPECT_TRUE(Offline::isOffline()); // the test main sets QUORLET_OFFLINE=1
}

} // namespace
