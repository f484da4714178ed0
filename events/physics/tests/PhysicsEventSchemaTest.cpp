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
    eventtest::registerOnce();
    QXData::ForceEventData push("Push", 7, 0);
    push.setForce(QX::Vector3(3.0f, 0.0f, 0.0f));
    push.moveBy(QX::Vector3(1.0f, 2.0f, 0.5f));
    EXPECT_EQ((Rows{{"Force Event", ""},
                    {"name", "Push"},
                    {"frameNumber", "7"},
                    {"relativeAcceleration", "0.2"},
                    {"enabled", "true"},
                    {"visible", "true"},
                    {"Force", ""},
                    {"tx", "1.0"},
                    {"ty", "2.0"},
                    {"tz", "0.5"},
                    // The decomposition's signed zero.
                    {"rx", "0.0"},
                    {"ry", "-0.0"},
                    {"rz", "0.0"},
                    {"theta", "90.0"},
                    {"phi", "0.0"},
                    {"magnitude", "3.0"}}),
              shownRows(push));
}

TEST(PhysicsEventSchemaTest, TheInstalledSchemaShowsTheSeverAndIncarnationEvents)
{
    eventtest::registerOnce();
    QXData::SeverEventData cut("Cut", "Sever", 3, 0);
    EXPECT_EQ((Rows{{"Sever Event", ""},
                    {"name", "Cut"},
                    {"frameNumber", "3"},
                    {"enabled", "true"},
                    {"severType", "Sever"},
                    {"visible", "true"}}),
              shownRows(cut));

    QXData::IncarnationEventData level("Switch", 2);
    level.setKindValue(CollisionOnlyWithInertia);
    level.setMomentumScaleFactor(0.5f);
    EXPECT_EQ((Rows{{"Simulation Event", ""},
                    {"name", "Switch"},
                    {"frameNumber", "2"},
                    {"physicsLevel", "Collision With Momentum"},
                    {"scale", "0.5"},
                    {"enabled", "true"},
                    {"visible", "true"}}),
              shownRows(level));
}

} // namespace
