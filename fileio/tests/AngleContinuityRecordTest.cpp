/*
 * Checks the per-axis store of last angle, turn count and valid flag: a new record is zero and
 * invalid, and setLastAngle also makes its axis valid.
 */
#include "fileio/AngleContinuityRecord.h"

#include <gtest/gtest.h>

TEST(AngleContinuityRecord, StartsAtZeroAndInvalid)
{
    const AngleContinuityRecord record;
    for (int axis = 0; axis < AngleContinuityRecord::kAxisCount; ++axis) {
        EXPECT_EQ(0.0f, record.getLastAngle(axis));
        EXPECT_EQ(0, record.getTurns(axis));
        EXPECT_FALSE(record.isValid(axis));
    }
}

TEST(AngleContinuityRecord, OnlyAxesZeroToTwoAreKept)
{
    struct Case {
        int axis;
        bool kept;
    };
    // Indices 3, 100 and -1 lie outside the three axes. Writes to them are dropped without an
    // error or a change to a real axis, and reads give 0 and false.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {100, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        // A new record for each case, so values kept by an earlier axis cannot upset the check of
        // the others.
        AngleContinuityRecord record;
        record.setTurns(c.axis, -2);
        record.setLastAngle(c.axis, 1.5f);
        EXPECT_EQ(c.kept ? 1.5f : 0.0f, record.getLastAngle(c.axis));
        EXPECT_EQ(c.kept ? -2 : 0, record.getTurns(c.axis));
        // Writing the last angle marks the axis valid.
        EXPECT_EQ(c.kept, record.isValid(c.axis));
        record.setValid(c.axis, false);
        EXPECT_FALSE(record.isValid(c.axis));
        // No other axis changed.
        for (int other = 0; other < AngleContinuityRecord::kAxisCount; ++other) {
            if (other == c.axis)
                continue;
            EXPECT_EQ(0.0f, record.getLastAngle(other));
            EXPECT_EQ(0, record.getTurns(other));
            EXPECT_FALSE(record.isValid(other));
        }
    }
}
