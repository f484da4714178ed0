/*
 * Compares the rows the property grid gets for each event, label and displayed value in order,
 * using events built in memory. Since whole lists are compared, a renamed, moved or extra property
 * fails here. Rows that depend on a setting are then checked by position after that setting is
 * changed.
 */
#include "events/tests/EventTestSupport.h"
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/TransitionEventData.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using QXData::MetaBodyConstraintData;
using QXData::TransitionEventData;
using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

TEST(TransitionEventsSchemaTest, TheGridShowsAConstraintsProperties)
{
    eventtest::registerOnce();
    MetaBodyConstraintData event("Pin", MetaBodyConstraintData::LockPosition, 2, 9, 3);
    // Without a run this writes the stored strength, which is what the grid shows. The angular
    // strength was never set and shows its default of 100000 for each axis.
    event.setPositionStrengthFromFSM(QX::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(shownRows(event), (Rows{{"Constraint Event", ""},
                                      {"Start Frame Number", "2"},
                                      {"End Frame Number", "9"},
                                      {"Lock Type", "LockPosition"},
                                      {"Enabled", "true"},
                                      {"Name", "Pin"},
                                      {"Visible", "true"},
                                      {"Position Strength", ""},
                                      {"X", "1.0"},
                                      {"Y", "2.0"},
                                      {"Z", "3.0"},
                                      {"Angular Strength", ""},
                                      {"X", "100000.0"},
                                      {"Y", "100000.0"},
                                      {"Z", "100000.0"}}));
    // The offset is offered for lock type 3 only.
    event.setLockType(MetaBodyConstraintData::LockWithParent);
    // LockWithParent puts one row directly after Lock Type, at index 4. The size check guards the
    // two index reads.
    const Rows withParent = shownRows(event);
    ASSERT_GT(withParent.size(), 4u);
    EXPECT_EQ(withParent[3], (std::pair<std::string, std::string>{"Lock Type", "LockWithParent"}));
    EXPECT_EQ(withParent[4], (std::pair<std::string, std::string>{"Preserve Offset", "true"}));
}

TEST(TransitionEventsSchemaTest, TheGridShowsATransitionsProperties)
{
    eventtest::registerOnce();
    // Window and level are not constructor arguments, so the rows Linear and No Simulation, level
    // 0, show the defaults.
    TransitionEventData event("Hand over", 10, 20, 0);
    EXPECT_EQ(shownRows(event), (Rows{{"Transition Event", ""},
                                      {"Start Frame Number", "10"},
                                      {"End Frame Number", "20"},
                                      {"Window", "Linear"},
                                      {"Physics Level", "No Simulation"},
                                      {"Enabled", "true"},
                                      {"Name", "Hand over"},
                                      {"Visible", "true"}}));
    // The momentum factor is offered for "Collision With Momentum" only.
    event.setRequiredPhysicsLevelName("Collision With Momentum");
    event.setMomentumScaleFactor(0.5f);
    const Rows withMomentum = shownRows(event);
    // One row more than the eight above: Scale stands right after the physics level at index 4,
    // and so at index 5.
    ASSERT_EQ(withMomentum.size(), 9u);
    EXPECT_EQ(withMomentum[5], (std::pair<std::string, std::string>{"Scale", "0.5"}));
}

} // namespace
