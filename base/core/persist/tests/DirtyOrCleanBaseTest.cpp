#include "base/core/persist/DirtyOrCleanBase.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct DirtyPane : DirtyOrCleanBase {};

} // namespace

TEST(DirtyOrCleanBaseTest, ACopyTakesTheFlagAndAnAssignmentReplacesIt)
{
    DirtyPane dirty;
    dirty.setDirty();
    const DirtyPane copy(dirty);
    EXPECT_TRUE(copy.isDirty());

    DirtyPane clean;
    clean = DirtyPane();
    EXPECT_FALSE(clean.isDirty());
    clean = copy;
    EXPECT_TRUE(clean.isDirty());
}

// A pane is marked dirty from the thread that reports a change while the GUI
// thread reads and cleans it on its tick; the thread sanitizer build reports
// a plain flag here.
TEST(DirtyOrCleanBaseTest, AFlagMarkedOnAnotherThreadWhileTheOwnerCleansItIsSeen)
{
    DirtyPane pane;
    constexpr int kMarks = 20000;
    std::thread reporter([&] {
        for (int i = 0; i < kMarks; ++i)
            pane.setDirty();
    });
    int cleaned = 0;
    for (int i = 0; i < kMarks; ++i) {
        if (pane.isDirty()) {
            pane.markClean();
            ++cleaned;
        }
    }
    reporter.join();
    // The reporter's last mark is either still there or was cleaned by the
    // owner after it saw it.
    EXPECT_TRUE(pane.isDirty() || cleaned > 0);
}
