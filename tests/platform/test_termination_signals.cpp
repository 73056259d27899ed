#include "platform/desktop/TerminationSignals.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each of the three signals reaches the callback on the event loop, and the
// process's previous handling comes back once the object goes.
TEST(TerminationSignals, EachSignalBecomesOneQuitOnTheEventLoop)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        ::sigaction(sig, nullptr, &before);
        {
            int calls = 0;
            int seen = 0;
            TerminationSignals handler([&](int s) {
                ++calls;
                seen = s;
            });
            ASSERT_TRUE(handler.isInstalled());
            ASSERT_EQ(::raise(sig), 0);
            // The handler only wrote to the pipe: nothing ran yet.
            EXPECT_EQ(calls, 0);
            EXPECT_TRUE(TestEventLoop::waitUntil([&] { return calls > 0; }, 5000)) << sig;
            EXPECT_EQ(seen, sig);
            EXPECT_EQ(handler.lastSignal(), sig);
            TestEventLoop::spin(50);
            EXPECT_EQ(calls, 1) << sig;
        }
        struct sigaction after {};
        ::sigaction(sig, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << sig;
    }
}

TEST(TerminationSignals, SecondInstanceLeavesTheFirstInCharge)
{
    int firstCalls = 0;
    TerminationSignals first([&](int) { ++firstCalls; });
    TerminationSignals second([](int) { FAIL() << "the second instance must not handle signals"; });
    EXPECT_TRUE(first.isInstalled());
    EXPECT_FALSE(second.isInstalled());
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return firstCalls == 1; }, 5000));
}

} // namespace
