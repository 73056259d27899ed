// Freed blocks go back to the system only when asked: glibc keeps them for
// later allocations and returns only the heap's top, which a long-running
// program always has in use. A window closed after a look through forty
// megabytes of pictures would otherwise leave the process that large.
#include "platform/system/FreedHeap.h"

#include "platform/Queues.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/EventLoop.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLET_TEST_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORLET_TEST_OWN_ALLOCATOR 1
#endif

namespace {

// The process's anonymous memory, in kB, as the system counts it.
qint64 anonymousKb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Anonymous:"))
            return line.mid(10).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// 48 MB in 48 kB blocks (below glibc's threshold for mappings of their own,
// so they come from the heap), each followed by a small block that stays: the
// freed space lies between blocks in use, as in a heap that has run a while.
// Returns the small blocks.
std::vector<void *> freeAPeakBetweenLiveBlocks()
{
    constexpr size_t kBlock = 48 * 1024;
    std::vector<void *> blocks;
    std::vector<void *> live;
    for (int i = 0; i < 1024; ++i) {
        void *p = std::malloc(kBlock);
        std::memset(p, 1, kBlock);
        blocks.push_back(p);
        void *small = std::malloc(64);
        std::memset(small, 1, 64);
        live.push_back(small);
    }
    for (void *p : blocks)
        std::free(p);
    return live;
}

// A peak freed between blocks in use, which the tests give back in their own way.
class FreedHeap : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if !defined(__GLIBC__) || defined(QUORLET_TEST_OWN_ALLOCATOR)
        GTEST_SKIP() << "glibc's allocator only";
#endif
        if (anonymousKb() < 0)
            GTEST_SKIP() << "no /proc/self/smaps_rollup";
        m_live = freeAPeakBetweenLiveBlocks();
        m_kept = anonymousKb();
    }
    void TearDown() override
    {
        for (void *p : m_live)
            std::free(p);
    }
    // Anonymous memory given back since the peak was freed, in kB.
    qint64 givenBack() const { return m_kept - anonymousKb(); }

private:
    std::vector<void *> m_live;
    qint64 m_kept = 0;
};

constexpr qint64 kMostOfThePeakKb = 32 * 1024;

} // namespace

TEST_F(FreedHeap, GivesAFreedPeakBackToTheSystem)
{
    releaseFreedHeap();
    EXPECT_GT(givenBack(), kMostOfThePeakKb);
}

TEST_F(FreedHeap, SoonIsOnePassOnceTheEventsInHandHaveRun)
{
    // Many windows letting go on one signal ask many times.
    for (int i = 0; i < 30; ++i)
        releaseFreedHeapSoon();
    EXPECT_LT(givenBack(), 1024) << "not before the events in hand have run";
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return givenBack() > kMostOfThePeakKb; }, 5000));
}

// Pictures are decoded on threads of their own, whose freed blocks the
// allocator keeps as well: once the pictures stop and the threads have gone
// (their pool lets an idle thread go, here after a tenth of a second), they
// go back too.
TEST(FreedHeapAfterPictures, APeakFreedOnThePictureThreadsGoesBackOnceTheyStop)
{
#if !defined(__GLIBC__) || defined(QUORLET_TEST_OWN_ALLOCATOR)
    GTEST_SKIP() << "glibc's allocator only";
#endif
    if (anonymousKb() < 0)
        GTEST_SKIP() << "no /proc/self/smaps_rollup";
    PictureQueue::setThreadExpiry(100);
    std::vector<void *> live;
    PictureQueue::async([&live] { live = freeAPeakBetweenLiveBlocks(); });
    ASSERT_TRUE(PictureQueue::waitForDone(10000));
    const qint64 kept = anonymousKb();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return kept - anonymousKb() > kMostOfThePeakKb; }, 30000));
    for (void *p : live)
        std::free(p);
    PictureQueue::setThreadExpiry(PictureQueue::kThreadExpiryMsec);
}
