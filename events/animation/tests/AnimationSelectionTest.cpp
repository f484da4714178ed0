/*
 * Checks how an animation event takes part in selection: the filters and draw modes it hands out,
 * and the turning of legacy object names into node names. For the names, a ScratchLog is shared by
 * the test and the recording selection: the test fills in the answer before the conversion and
 * reads the noted arguments after it.
 */
#include "events/animation/tests/AnimationSelectionSupport.h"
#include "events/animation/tests/AnimationTestSupport.h"

#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXData::AnimationEventData;

namespace {

class AnimationSelectionTest : public animationtest::AnimationFixture {};

TEST_F(AnimationSelectionTest, TheSelectionToolsPickJointsOfItsCharacter)
{
    AnimationEventData& event = makeEvent(10, 40);
    // The caller's limits stay; the rest is the event's.
    SelectionFilter in(SelectionFilter::kAllCategories, 3, nullptr);
    // The limits 3 and 4 differ, so a mix-up of the two filters would show below.
    SelectionFilter out(SelectionFilter::kAllCategories, 4, nullptr);
    int drawMode = 2;
    int secondaryDrawMode = 2;
    event.getSelectionSettings(in, out, drawMode, secondaryDrawMode);
    using F = SelectionFilter;
    // Only the first filter gains kClimbToOwner; the second must come back without it.
    EXPECT_EQ(F(F::kJointCategory | F::kKeepParts | F::kClimbToOwner, 3, bob), in);
    EXPECT_EQ(F(F::kJointCategory | F::kKeepParts, 4, bob), out);
    EXPECT_EQ(AnimationEventData::kSelectionGranularity, drawMode);
    EXPECT_EQ(AnimationEventData::kSelectionGranularity, secondaryDrawMode);
}

TEST_F(AnimationSelectionTest, LegacyNamesBecomeTheNamesOfWhatAScratchSelectionMakesOfThem)
{
    AnimationEventData& event = makeEvent(10, 40);
    nodetest::TestNode hip("hip");
    nodetest::TestNode arm("arm");
    const std::vector<std::string> legacy{"Bob.thigh", "Bob.arm", "ghost"};

    struct Case {
        const char* what;
        bool tools;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"with the editing tools", true, {"hip", "arm"}},
        {"without them the names stay", false, legacy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animationtest::ScratchLog log;
        // Declared after the log, so the maker is uninstalled before the log it points to goes
        // away, and the next case starts with none.
        animationtest::ScratchMakerScope tools(c.tools ? &log : nullptr);
        log.answer = {&hip, &arm};
        // Set again in each pass, because the conversion rewrites the event's own list.
        event.getObjectNames() = legacy;
        event.convertLegacyObjectNames();
        EXPECT_EQ(c.names, event.getObjectNames());
        // With no maker installed nothing writes to the log, so there are no calls to compare.
        if (!c.tools)
            continue;
        ASSERT_EQ(1, log.made);
        EXPECT_EQ(legacy, log.names);
        EXPECT_EQ(EditingSelection::Change::Replace, log.change);
        using F = SelectionFilter;
        EXPECT_EQ(F(F::kJointCategory | F::kKeepParts | F::kClimbToOwner, 0, bob), log.filter);
        // The scratch buffer leaves every draw mode alone.
        EXPECT_EQ(AnimationEventData::kLegacySelectionGranularity, log.drawMode);
        EXPECT_EQ(AnimationEventData::kLegacySelectionGranularity, log.secondaryDrawMode);
    }
}

} // namespace
