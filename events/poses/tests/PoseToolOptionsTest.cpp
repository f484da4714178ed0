#include "events/poses/PoseToolOptions.h"

#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/poses/tests/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using QXData::PoseToolOptions;

namespace {

ExprParser::ValuePtr property(PropertySource& source, const std::string& name)
{
    ExprParser::ValuePtr value;
    ReflectionRegistry::getSecondaryInstance().getSymbol(value, &source, name, nullptr);
    return value;
}

TEST(PoseToolOptionsTest, DefaultsAndReset)
{
    PoseToolOptions options;
    EXPECT_TRUE(options.isGroundCollisionEnabled());
    EXPECT_TRUE(options.isCollisionEnabled());
    EXPECT_FALSE(options.isGravityEnabled());
    EXPECT_FALSE(options.friction);
    EXPECT_FALSE(options.behaviours);
    EXPECT_FALSE(options.isProjectRootEnabled());

    options.setGroundCollisionEnabled(false);
    options.friction = true;
    options.reset();
    EXPECT_TRUE(options.groundCollision);
    EXPECT_FALSE(options.friction);
}

TEST(PoseToolOptionsTest, FourSwitchesAreProperties)
{
    posetest::registerOnce();
    PoseToolOptions options;
    struct Case {
        const char* name;
        bool PoseToolOptions::*member;
    };
    for (const Case& c : {Case{"groundEnabled", &PoseToolOptions::groundCollision},
                          Case{"collisionEnabled", &PoseToolOptions::collision},
                          Case{"gravityEnabled", &PoseToolOptions::gravity},
                          Case{"projectRootEnabled", &PoseToolOptions::projectRoot}}) {
        ExprParser::ValuePtr value = property(options, c.name);
        ASSERT_FALSE(ExprParser::isNullValue(value)) << c.name;
        const bool before = options.*(c.member);
        EXPECT_EQ(before, value.getType()->getBool(value)) << c.name;
        ExprParser::ValuePtr flipped;
        flipped.setBool(!before);
        value.getType()->assign(value, flipped);
        EXPECT_EQ(!before, options.*(c.member)) << c.name;
    }
    // Friction and behaviours are not published.
    EXPECT_TRUE(ExprParser::isNullValue(property(options, "frictionEnabled")));
    EXPECT_TRUE(ExprParser::isNullValue(property(options, "behavioursEnabled")));

    // The event shows its options as its sub-property.
    QXData::DesiredPoseEventData event("Pose", 0, 10, 2);
    PropertyIterator child = event.getChildIterator(XMLNames::getToken(PoseToolOptions::kElementName));
    EXPECT_EQ(&event.getPoseToolOptions(), child.getPropertySource());
    // And its own three properties.
    for (const char* name : {"strength", "character", "blendPeriod"})
        EXPECT_FALSE(ExprParser::isNullValue(property(event, name))) << name;
}

} // namespace
