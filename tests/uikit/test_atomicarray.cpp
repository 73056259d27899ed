/*
 * Checks a lockable list in two respects: as a plain container, and under use from several
 * threads. Copies of a list have their own elements but share its lock, while lists derived by
 * filtering or slicing get a new lock. The threaded tests build on that sharing, appending to a
 * list while reading its copy and comparing lists in both orders at once.
 */
#include "uikit/AtomicArray.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

TEST(AtomicArray, ListOperations)
{
    AtomicArray<int> a;
    EXPECT_EQ(a.count(), 0u);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.description(), "[]");
    // Taking the last element of an empty list gives no value, and clearing an empty list is
    // allowed.
    EXPECT_EQ(a.popLast(), std::nullopt);
    a.removeAll();
    EXPECT_TRUE(a.isEmpty());

    a.append(1);
    a.append(2);
    a.append(3);
    EXPECT_EQ(a.description(), "[1, 2, 3]");
    a += std::vector<int>{4, 5};
    a.insert(0, 0);
    // The second argument is the index of the first inserted element: [0, 1, 2, 3, 4, 5] gets both
    // nines before the 3.
    a.insertContentsOf(std::vector<int>{9, 9}, 3);
    EXPECT_EQ(a.array(), (std::vector<int>{0, 1, 2, 9, 9, 3, 4, 5}));
    // The range is half open: indexes 3 and 4, the two nines, are replaced by a single 7, so the
    // list gets one shorter.
    a.replaceSubrange(3, 5, std::vector<int>{7});
    EXPECT_EQ(a.array(), (std::vector<int>{0, 1, 2, 7, 3, 4, 5}));
    EXPECT_EQ(a.removeAt(3), 7);
    EXPECT_EQ(a.removeFirst(), 0);
    EXPECT_EQ(a.removeLast(), 5);
    EXPECT_EQ(a.popLast(), std::optional<int>(4));
    EXPECT_EQ(a.array(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(a.contains(2));
    EXPECT_TRUE(a.containsWhere([](int v) { return v > 2; }));
    EXPECT_EQ(a.firstIndexOf(3), std::optional<std::size_t>(2));
    EXPECT_EQ(a.lastIndexOf(8), std::nullopt);
    EXPECT_TRUE(a.startsWith(std::vector<int>{1, 2}));
    EXPECT_TRUE(a.elementsEqual(std::vector<int>{1, 2, 3}));

    a.removeAllWhere([](int) { return false; });
    EXPECT_EQ(a.count(), 3u);
    // Only the first match goes: 2 is removed, while 3 also satisfies the predicate and stays.
    a.removeFirstWhere([](int v) { return v > 1; });
    EXPECT_EQ(a.array(), (std::vector<int>{1, 3}));
    a.removeAllWhere([](int) { return true; });
    EXPECT_TRUE(a.isEmpty());

    AtomicArray<int> s{1, 0, 0, 2, 0, 3};
    EXPECT_EQ(s.split(0), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
    // At most one split is made, so everything after the first zero stays together, later zeros
    // included.
    EXPECT_EQ(s.split(0, 1), (std::vector<std::vector<int>>{{1}, {0, 2, 0, 3}}));
    // With empty pieces kept, the two adjacent zeros yield an empty list between {1} and {2}.
    EXPECT_EQ(s.split(0, std::size_t(-1), false), (std::vector<std::vector<int>>{{1}, {}, {2}, {3}}));
    std::vector<int> seen;
    for (int v : s.iterate())
        seen.push_back(v);
    EXPECT_EQ(seen, s.array());
    EXPECT_EQ((s + AtomicArray<int>{7}).array().back(), 7);
    EXPECT_EQ((std::vector<int>{7} + s).array().front(), 7);
}

TEST(AtomicArray, CopiesShareTheLockNotTheElementsAndNewListsGetTheirOwn)
{
    AtomicArray<int> a{1, 2, 3};
    AtomicArray<int> copy = a;
    EXPECT_TRUE(copy.sharesLockWith(a));
    copy.append(4);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(copy.count(), 4u);

    const AtomicArray<int> odd = a.filter([](int v) { return v % 2; });
    const AtomicArray<int> tail = a.subrange(1, 3);
    EXPECT_FALSE(odd.sharesLockWith(a));
    EXPECT_FALSE(tail.sharesLockWith(a));
    EXPECT_EQ(odd.array(), (std::vector<int>{1, 3}));
    // Reading a new list from inside an operation of the old one does not wait.
    a.forEach([&](int) { EXPECT_EQ(tail.count(), 2u); });
}

TEST(AtomicArray, EightThreadsAppendingLoseNothing)
{
    AtomicArray<int> a;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&a, t] {
            AtomicArray<int> mine = a; // a copy shares the lock, as the pinger's queue does
            for (int i = 0; i < 1000; ++i) {
                a.append(t * 1000 + i);
                // The result is of no interest; the call makes each thread take the shared lock
                // through its copy while others append.
                mine.contains(i);
            }
        });
    for (auto &t : threads)
        t.join();
    std::vector<int> all = a.array();
    // The order of appends between threads is not fixed. Thread t adds t * 1000 to t * 1000 + 999,
    // so the sorted values must be 0 to 7999, and a lost or doubled element shows as a wrong size
    // or value.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 8000u);
    for (int i = 0; i < 8000; ++i)
        ASSERT_EQ(all[std::size_t(i)], i);
}

TEST(AtomicArray, ComparingFromTwoThreadsAndWithACopyNeverWaitsForever)
{
    AtomicArray<int> a(std::size_t(500), 1);
    AtomicArray<int> b(std::size_t(500), 1);
    const AtomicArray<int> copy = a;
    auto run = std::async(std::launch::async, [&] {
        // The two threads name the lists in opposite order. If each comparison locked its left
        // list and then waited for its right one, each thread could hold the lock the other needs.
        std::thread t1([&] {
            for (int i = 0; i < 20000; ++i)
                EXPECT_TRUE(a == b);
        });
        std::thread t2([&] {
            for (int i = 0; i < 20000; ++i)
                EXPECT_TRUE(b == a);
        });
        t1.join();
        t2.join();
        // Here both operands have the same lock, so a comparison that took a non-recursive lock
        // once per operand would block itself.
        EXPECT_TRUE(copy == a);
        EXPECT_TRUE(a == a);
        EXPECT_FALSE(a != copy);
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "deadlock";
}
