#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/threads/LockOrder.h"
#include "base/core/threads/RankedMutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// Stand-ins for locks: the check keys its record by address only.
struct LockOrderTestLock {
    LockRank rank;
    const char* name;
};

// Goes through the two steps of taking a lock without locking anything. The check comes first
// because it compares the new lock with those already recorded; on a violation it ends the process
// and nothing is recorded.
void takeLockOrderTestLock(const LockOrderTestLock& lock)
{
    LockOrder::checkBeforeTaking(&lock, lock.rank, lock.name);
    LockOrder::taken(&lock, lock.rank, lock.name);
}

const LockOrderTestLock kPlaybackStandIn{LockRank::kPlayback, "playback lock"};
const LockOrderTestLock kEngineStandIn{LockRank::kEngine, "engine lock"};
const LockOrderTestLock kRendererStandIn{LockRank::kRenderer, "renderer lock"};
const LockOrderTestLock kLeafStandIn{LockRank::kLeaf, "console lock"};

} // namespace

TEST(LockOrderDeathTest, TakingALowerRankWhileHoldingAHigherOneStopsWithBothNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            takeLockOrderTestLock(kRendererStandIn);
            takeLockOrderTestLock(kEngineStandIn);
        },
        "Lock order violated: taking \"engine lock\" \\(rank 500\\) while holding \"renderer lock\" \\(rank 600\\)");
    // A leaf takes nothing after it, not even a lock of a higher rank.
    EXPECT_DEATH(
        {
            takeLockOrderTestLock(kLeafStandIn);
            takeLockOrderTestLock(kRendererStandIn);
        },
        "taking \"renderer lock\" .* while holding \"console lock\"");
}

TEST(LockOrder, TheOrderAndReentryPassAndTheRecordFollowsReleases)
{
    // Each thread keeps its own record: a fresh thread holds nothing.
    std::thread([] {
        takeLockOrderTestLock(kPlaybackStandIn);
        takeLockOrderTestLock(kEngineStandIn);
        // Playback ranks below the engine lock now held, so a first taking here would be an
        // inversion. It passes because the same address is already in the record.
        takeLockOrderTestLock(kPlaybackStandIn); // again, while held: allowed
        takeLockOrderTestLock(kRendererStandIn);
        EXPECT_TRUE(LockOrder::holdsRank(LockRank::kEngine));
        LockOrder::released(&kRendererStandIn);
        // Released before the playback entry that was taken after it, so the record has to find an
        // entry by its lock and not just drop the newest.
        LockOrder::released(&kEngineStandIn);
        EXPECT_FALSE(LockOrder::holdsRank(LockRank::kEngine));
        EXPECT_TRUE(LockOrder::holdsRank(LockRank::kPlayback)) << "taken twice, released once";
        LockOrder::released(&kPlaybackStandIn);
        LockOrder::released(&kPlaybackStandIn);
        // Nothing held: any lock may come first.
        takeLockOrderTestLock(kRendererStandIn);
        LockOrder::released(&kRendererStandIn);
        EXPECT_FALSE(LockOrder::holdsRank(LockRank::kRenderer));
    }).join();
}

// The program's own locks report through the check in the checked builds
// (the sanitizer and Debug builds); release builds keep no rank.
TEST(LockOrderDeathTest, TheProgramsLocksStopAnInversionInTheCheckedBuilds)
{
    // Without ranks the statements below would run to their end, and EXPECT_DEATH fails when
    // nothing dies.
    if constexpr (!LockOrder::kLockOrderChecked)
        GTEST_SKIP() << "release build: the locks keep no rank";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CriticalSection renderer(LockRank::kRenderer, "renderer lock");
            CriticalSection::Scope drawing(renderer);
            CriticalSection::Scope engine(getEngineLock());
        },
        "taking \"engine lock\" \\(rank 500\\) while holding \"renderer lock\" \\(rank 600\\)");
    // A different lock type holds the leaf here, which shows that RankedMutex and CriticalSection
    // share one record per thread.
    EXPECT_DEATH(
        {
            RankedMutex leaf(LockRank::kLeaf, "strobe-settings lock");
            std::lock_guard<RankedMutex> guard(leaf);
            CriticalSection::Scope engine(getEngineLock());
        },
        "taking \"engine lock\" .* while holding \"strobe-settings lock\"");
}

TEST(LockOrder, TheProgramsLocksKnowWhetherTheCallingThreadHoldsThem)
{
    CriticalSection& engine = getEngineLock();
    EXPECT_FALSE(engine.isHeldByCurrentThread());
    {
        CriticalSection::Scope outer(engine);
        CriticalSection::Scope inner(engine);
        EXPECT_TRUE(engine.isHeldByCurrentThread());
        // Starts true so that the expectation below fails unless the other thread really stored
        // false.
        bool heldElsewhere = true;
        std::thread([&] { heldElsewhere = engine.isHeldByCurrentThread(); }).join();
        EXPECT_FALSE(heldElsewhere);
        if constexpr (LockOrder::kLockOrderChecked) {
            EXPECT_TRUE(LockOrder::holdsRank(LockRank::kEngine));
        }
    }
    EXPECT_FALSE(engine.isHeldByCurrentThread());
    // Needs no build condition, unlike the check inside the scopes: with both levels left, or with
    // no ranks kept at all, the answer is false.
    EXPECT_FALSE(LockOrder::holdsRank(LockRank::kEngine));
}
