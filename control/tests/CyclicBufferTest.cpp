/*
 * Pins down how a cyclic buffer stores pushed values, counts them and gives them back oldest
 * first. Each case compares the raw places with the logical order, since the two differ once a
 * write has wrapped round.
 */
#include "control/CyclicBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads all places through logical(), including those not yet written, which read 0.
std::vector<float> logicalOrder(const CyclicBuffer& buffer)
{
    std::vector<float> values;
    for (unsigned k = 0; k < buffer.size(); ++k)
        values.push_back(buffer.logical(k));
    return values;
}

// State expected after the given number of pushes.
struct PushCase {
    unsigned pushes; // of 1, 2, 3, ... into a run of three
    unsigned counter;
    std::vector<float> elements;
    std::vector<float> logical;
};

TEST(CyclicBufferTest, TheCounterFoldsAfterEachRoundAndTheOldestComesFirstOnceFilled)
{
    // From the first filling on, the counter runs from 3 to 6, so it still tells a filled run from
    // a new one. After 11 pushes it has gone 6, 4, 5, 6, 4, 5: 10 and 11 lie in places 0 and 1,
    // and the oldest value, 9, is in place 2.
    const PushCase cases[] = {
        {0, 0, {0, 0, 0}, {0, 0, 0}},
        // Before the first filling the logical order is the place order.
        {2, 2, {1, 2, 0}, {1, 2, 0}},
        {3, 3, {1, 2, 3}, {1, 2, 3}},
        {4, 4, {4, 2, 3}, {2, 3, 4}},
        {5, 5, {4, 5, 3}, {3, 4, 5}},
        {6, 6, {4, 5, 6}, {4, 5, 6}},
        // Back at place 0 the counter folds to 3 before counting the write.
        {7, 4, {7, 5, 6}, {5, 6, 7}},
        {11, 5, {10, 11, 9}, {9, 10, 11}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pushes) + " pushes");
        CyclicBuffer buffer(3);
        for (unsigned i = 1; i <= c.pushes; ++i)
            buffer.push(static_cast<float>(i));
        EXPECT_EQ(c.counter, buffer.getCounter());
        EXPECT_EQ(c.pushes >= 3, buffer.isFilled());
        EXPECT_EQ(c.elements, buffer.elements());
        EXPECT_EQ(c.logical, logicalOrder(buffer));
    }
}

TEST(CyclicBufferTest, ResizingKeepsThePlacesBelowTheNewSizeAndStartsCountingAgain)
{
    CyclicBuffer buffer(3);
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        buffer.push(value);
    buffer.resize(5);
    EXPECT_EQ((std::vector<float>{4, 2, 3, 0, 0}), buffer.elements());
    EXPECT_EQ(0u, buffer.getCounter());
    // With the counter back at 0 the run counts as unfilled, so logical order is place order again
    // and 4 comes first although it was pushed last.
    EXPECT_EQ((std::vector<float>{4, 2, 3, 0, 0}), logicalOrder(buffer));
    buffer.push(9.0f);
    EXPECT_EQ((std::vector<float>{9, 2, 3, 0, 0}), buffer.elements());

    // Shrinking drops places from the end, whatever the age of their values.
    buffer.resize(2);
    EXPECT_EQ((std::vector<float>{9, 2}), buffer.elements());
    EXPECT_EQ(0u, buffer.getCounter());
}

// A default-made buffer has size 0; a push must neither store nor count.
TEST(CyclicBufferTest, AnEmptyRunTakesNothing)
{
    CyclicBuffer buffer;
    buffer.push(1.0f);
    EXPECT_EQ(0u, buffer.size());
    EXPECT_EQ(0u, buffer.getCounter());
}

} // namespace
