/*
 * Checks the rows of names and values that the installed property schema shows for three physics
 * events. Each test builds an event, sets a few values and compares the whole list, so the order
 * of the rows and the values left at their defaults are checked too.
 */
#include "events/physics/ForceEventData.h"
#include "events/physics/IncarnationEventData.h"
#include "events/physics/SeverEventData.h"
#include "events/tests/EventTestSupport.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

TEST(PhysicsEventSchemaTest, TheInstalledSchemaShowsTheForceEventAndItsArrow)
{
    // The kinds must be registered before an event's properties are asked for.
    eventtest::registerOnce();
    QXData::ForceEventData push("Push", 7, 0);
    // The schema shows the force as angles and a length: (3, 0, 0) gives Theta 90.0, Phi 0.0 and
    // Magnitude 3.0.
    push.setForce(QX::Vector3(3.0f, 0.0f, 0.0f));
    // The event starts at the origin, so this shift appears unchanged in Tx, Ty and Tz.
    push.moveBy(QX::Vector3(1.0f, 2.0f, 0.5f));
    EXPECT_EQ((Rows{{"Force Event", ""},
                    {"Name", "Push"},
                    {"Frame Number", "7"},
                    {"Relative Acceleration", "0.2"},
                    {"Enabled", "true"},
                    {"Visible", "true"},
                    {"Force", ""},
                    {"Tx", "1.0"},
                    {"Ty", "2.0"},
                    {"Tz", "0.5"},
                    // The decomposition's signed zero.
                    {"Rx", "0.0"},
                    {"Ry", "-0.0"},
                    {"Rz", "0.0"},
                    {"Theta", "90.0"},
                    {"Phi", "0.0"},
                    {"Magnitude", "3.0"}}),
              shownRows(push));
}

TEST(PhysicsEventSchemaTest, TheInstalledSchemaShowsTheSeverAndIncarnationEvents)
{
    eventtest::registerOnce();
    QXData::SeverEventData cut("Cut", "Sever", 3, 0);
    EXPECT_EQ((Rows{{"Sever Event", ""},
                    {"Name", "Cut"},
                    {"Frame Number", "3"},
                    {"Enabled", "true"},
                    {"Sever Type", "Sever"},
                    {"Visible", "true"}}),
              shownRows(cut));

    QXData::IncarnationEventData level("Switch", 2);
    // The row shows a label for this value, "Collision With Momentum", which differs from the
    // constant's own name.
    level.setKindValue(CollisionOnlyWithInertia);
    level.setMomentumScaleFactor(0.5f);
    EXPECT_EQ((Rows{{"Simulation Event", ""},
                    {"Name", "Switch"},
                    {"Frame Number", "2"},
                    {"Physics Level", "Collision With Momentum"},
                    {"Scale", "0.5"},
                    {"Enabled", "true"},
                    {"Visible", "true"}}),
              shownRows(level));
}

} // namespace
