/*
 * Checks which values the physics adapter takes from its settings XML, which it keeps or resets
 * when an attribute is absent or unusable, and which texts it refuses. The settings tests load XML
 * into an adapter without creating its world, then read the result through the adapter and through
 * the world and space objects it owns. The debug draw tests drive the same option bits twice, once
 * through member functions and once through reflected properties. The last test pins a few names
 * to their positions in the level tables.
 */
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsLevelTables.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"

#include "base/core/xml/InvalidXMLException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row: the settings loaded on top of kEarlier and the values expected afterwards. The name
// labels the failure messages.
struct WorldCase {
    const char* name;
    std::string engine;
    float timeStep;
    QX::Vector3 gravity;
    float unitLength;
    float unitMass;
    int maxBodies;
};

// Settings that differ from every default, so that "kept" can be told
// from "read".
const char* const kEarlier = "<Engine><WorldParams timeStepSize=\"0.02\" unitLength=\"2\" unitMass=\"3\" "
                             "maxNumBodies=\"40\"><Gravity><Vector3 x=\"1\" y=\"-2\" z=\"3\"/></Gravity>"
                             "</WorldParams></Engine>";

TEST(MainPhysicsAdapterSettings, WorldParamsLoadOverEarlierSettings)
{
    // The step is the inverse of the frame rate, so 60 gives 1/60, and a usable frame rate beats a
    // step given beside it. The steps near the limits are judged by the rate they imply: 1e-45 has
    // an inverse too large for a float, 1e7 gives a rate of 1e-7 and 1e-9 a rate of about 1e9, and
    // all three leave the step at 0.02.
    const WorldCase cases[] = {
        {"frame rate only", "<Engine><WorldParams simulationFrameRate=\"60\"/></Engine>", 1.0f / 60,
         {1, -9.8f, 3}, 2, 3, 0},
        {"step only", "<Engine><WorldParams timeStepSize=\"0.005\"/></Engine>", 0.005f, {1, -9.8f, 3}, 2, 3, 0},
        {"frame rate wins", "<Engine><WorldParams timeStepSize=\"0.005\" simulationFrameRate=\"50\"/></Engine>",
         1.0f / 50, {1, -9.8f, 3}, 2, 3, 0},
        // A step of 0 would stop the simulation: the current step stays.
        {"neither", "<Engine><WorldParams maxNumBodies=\"7\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3, 7},
        {"zero frame rate", "<Engine><WorldParams simulationFrameRate=\"0\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3,
         0},
        {"negative frame rate", "<Engine><WorldParams simulationFrameRate=\"-30\"/></Engine>", 0.02f,
         {1, -9.8f, 3}, 2, 3, 0},
        // A step that gives no finite frame rate keeps the current step too.
        {"zero step", "<Engine><WorldParams timeStepSize=\"0\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3, 0},
        {"negative step", "<Engine><WorldParams timeStepSize=\"-0.01\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3, 0},
        {"step of NaN", "<Engine><WorldParams timeStepSize=\"nan\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3, 0},
        {"infinite step", "<Engine><WorldParams timeStepSize=\"inf\"/></Engine>", 0.02f, {1, -9.8f, 3}, 2, 3, 0},
        {"step of an infinite rate", "<Engine><WorldParams timeStepSize=\"1e-45\"/></Engine>", 0.02f,
         {1, -9.8f, 3}, 2, 3, 0},
        {"step below the smallest rate", "<Engine><WorldParams timeStepSize=\"1e7\"/></Engine>", 0.02f,
         {1, -9.8f, 3}, 2, 3, 0},
        {"step of a rate above the highest", "<Engine><WorldParams timeStepSize=\"1e-9\"/></Engine>", 0.02f,
         {1, -9.8f, 3}, 2, 3, 0},
        {"frame rate above the highest", "<Engine><WorldParams simulationFrameRate=\"2000000000\"/></Engine>",
         0.02f, {1, -9.8f, 3}, 2, 3, 0},
        {"zero step, then a frame rate", "<Engine><WorldParams timeStepSize=\"0\" simulationFrameRate=\"50\"/></Engine>",
         1.0f / 50, {1, -9.8f, 3}, 2, 3, 0},
        {"gravity text", "<Engine><WorldParams><Gravity>-3.7</Gravity></WorldParams></Engine>", 0.02f,
         {1, -3.7f, 3}, 2, 3, 0},
        {"gravity vector", "<Engine><WorldParams><Gravity><Vector3 x=\"0.5\" y=\"-1\" z=\"0\"/></Gravity>"
                           "</WorldParams></Engine>",
         0.02f, {0.5f, -1, 0}, 2, 3, 0},
        {"units", "<Engine><WorldParams unitLength=\"0.01\" unitMass=\"1000\"/></Engine>", 0.02f, {1, -9.8f, 3},
         0.01f, 1000, 0},
        {"no WorldParams", "<Engine><SpaceParams/></Engine>", 0.02f, {1, -2, 3}, 2, 3, 40},
    };
    for (const WorldCase& c : cases) {
        // A new adapter for each row keeps the values of one row from passing for kept values in
        // the next.
        MainPhysicsAdapter adapter;
        simtest::load(adapter, kEarlier);
        // The second load is the one under test; it must come after kEarlier, whose values it
        // either replaces or leaves.
        simtest::load(adapter, c.engine);
        const MeWorld& world = adapter.getWorld().getDynamics();
        EXPECT_FLOAT_EQ(adapter.getTimeStep(), c.timeStep) << c.name;
        EXPECT_EQ(world.gravity, c.gravity) << c.name;
        EXPECT_FLOAT_EQ(world.unitLength, c.unitLength) << c.name;
        EXPECT_FLOAT_EQ(world.unitMass, c.unitMass) << c.name;
        EXPECT_EQ(adapter.getMaxNumBodies(), c.maxBodies) << c.name;
    }
}

// A number that is not one number of its kind is refused naming the
// attribute and its text, where the C library's reading took "0.01s" as
// 0.01 and "12abc" as 12 bodies.
TEST(MainPhysicsAdapterSettings, WorldParamsThatAreNoNumberAreRefused)
{
    // Each row pairs the attribute text with the complete message expected. An empty value is
    // shown as a pair of quotes in the message, and 60.5 is refused because the frame rate has to
    // be a whole number.
    const std::pair<const char*, const char*> cases[] = {
        {"timeStepSize=\"0.01s\"", "The attribute timeStepSize of <WorldParams> is 0.01s, not a number"},
        {"maxNumBodies=\"12abc\"", "The attribute maxNumBodies of <WorldParams> is 12abc, not a whole number"},
        {"simulationFrameRate=\"60.5\"",
         "The attribute simulationFrameRate of <WorldParams> is 60.5, not a whole number"},
        {"unitLength=\"\"", "The attribute unitLength of <WorldParams> is \"\", not a number"},
    };
    for (const auto& [attributes, refusal] : cases) {
        SCOPED_TRACE(attributes);
        MainPhysicsAdapter adapter;
        try {
            simtest::load(adapter, std::string("<Engine><WorldParams ") + attributes + "/></Engine>");
            // Reached when the load accepts the text. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "taken";
        } catch (const InvalidXMLException& e) {
            EXPECT_EQ(refusal, std::string(e.what()));
        }
    }
}

// An Engine element without children leaves the adapter at its starting values, here a step of
// 1/120, gravity along negative y and a body count of 0. Loading does not create the world either.
TEST(MainPhysicsAdapterSettings, FreshAdapterHasTheDefaults)
{
    MainPhysicsAdapter adapter;
    simtest::load(adapter, "<Engine/>");
    const MeWorld& world = adapter.getWorld().getDynamics();
    EXPECT_FLOAT_EQ(adapter.getTimeStep(), 1.0f / 120);
    EXPECT_EQ(world.gravity, QX::Vector3(0, -9.8f, 0));
    EXPECT_EQ(adapter.getMaxNumBodies(), 0);
    EXPECT_EQ(adapter.getMaxNumCollisionObjects(), Space::kDefaultMaxNumCollisionObjects);
    EXPECT_FALSE(adapter.isCreated());
}

// The second row has a SpaceParams element without an object count, which gives 0 and not the
// default of 1024. The third has no SpaceParams at all, so both defaults stay. The unit length
// stays 1 in both.
TEST(MainPhysicsAdapterSettings, SpaceParamsReadCapacitiesAlwaysAndUnitOnlyWhenGiven)
{
    struct Case {
        std::string engine;
        int objects;
        int pairs;
        float unitLength;
    } const cases[] = {
        {"<Engine><SpaceParams maxNumCollisionObjects=\"30\" maxNumCollisionPairs=\"90\" unitLength=\"0.5\"/>"
         "</Engine>",
         30, 90, 0.5f},
        {"<Engine><SpaceParams maxNumCollisionPairs=\"90\"/></Engine>", 0, 90, 1.0f},
        {"<Engine><WorldParams/></Engine>", Space::kDefaultMaxNumCollisionObjects,
         Space::kDefaultMaxNumCollisionPairs, 1.0f},
    };
    for (const Case& c : cases) {
        MainPhysicsAdapter adapter;
        simtest::load(adapter, c.engine);
        const Space& space = adapter.getWorld().getSpace();
        EXPECT_EQ(adapter.getMaxNumCollisionObjects(), c.objects) << c.engine;
        EXPECT_EQ(space.maxNumCollisionPairs, c.pairs) << c.engine;
        EXPECT_FLOAT_EQ(space.unitLength, c.unitLength) << c.engine;
    }
}

TEST(MainPhysicsAdapterSettings, TimeStepIsReadAndWrittenInEitherState)
{
    MainPhysicsAdapter adapter;
    // The world has not been created at this point, yet the new step must read back from the
    // adapter and from its world alike.
    adapter.setTimeStep(0.004f);
    EXPECT_FLOAT_EQ(adapter.getTimeStep(), 0.004f);
    EXPECT_FLOAT_EQ(adapter.getWorld().getTimeStep(), 0.004f);
}

TEST(MainPhysicsAdapterDebugDraw, SwitchesToggleOnlyTheirOwnBit)
{
    MainPhysicsAdapter adapter;
    EXPECT_EQ(adapter.getDebugDrawOptions(), MainPhysicsAdapter::kInitialDebugDrawOptions);
    EXPECT_FALSE(adapter.isDebugDrawEnabled());

    // The contacts switch is bit 1: with it the options are 63, without it 62, which is the sum of
    // the remaining bits 2, 4, 8, 16 and 32.
    adapter.setIsDrawContactsEnabled(true);
    EXPECT_EQ(adapter.getDebugDrawOptions(), 63u);
    adapter.setIsDrawContactsEnabled(false);
    EXPECT_EQ(adapter.getDebugDrawOptions(), 62u);

    // A setter, its getter and the option bit they share, held as member function pointers so that
    // one loop can check all four.
    struct Switch {
        void (MainPhysicsAdapter::*set)(bool);
        bool (MainPhysicsAdapter::*get)() const;
        std::uint32_t bit;
    } const switches[] = {
        {&MainPhysicsAdapter::setIsDrawContactForcesEnabled, &MainPhysicsAdapter::isDrawContactForcesEnabled, 2},
        {&MainPhysicsAdapter::setIsDrawAABBSEnabled, &MainPhysicsAdapter::isDrawAABBSEnabled, 8},
        {&MainPhysicsAdapter::setIsDrawGeometryEnabled, &MainPhysicsAdapter::isDrawGeometryEnabled, 16},
        {&MainPhysicsAdapter::setIsDrawEnabledOnlyEnabled, &MainPhysicsAdapter::isDrawEnabledOnlyEnabled, 32},
    };
    for (const Switch& s : switches) {
        MainPhysicsAdapter fresh;
        (fresh.*s.set)(false);
        EXPECT_FALSE((fresh.*s.get)());
        // A fresh adapter starts at 63, so clearing the bit 8 for instance must give 55; any other
        // result means a neighbouring bit was touched.
        EXPECT_EQ(fresh.getDebugDrawOptions(), 63u & ~s.bit);
        (fresh.*s.set)(true);
        EXPECT_EQ(fresh.getDebugDrawOptions(), 63u);
    }
    // The main switch is kept apart from the option bits: turning it on leaves the 62 from above
    // as it was.
    adapter.setIsDebugDrawEnabled(true);
    EXPECT_TRUE(adapter.isDebugDrawEnabled());
    EXPECT_EQ(adapter.getDebugDrawOptions(), 62u);
}

// Looks the property up by name on this adapter. The value returned is bound to the adapter, so
// assigning to it changes the adapter's switch, and the adapter has to outlive it.
ExprParser::ValuePtr propertyOf(MainPhysicsAdapter& adapter, const char* name)
{
    ExprParser::ValuePtr value;
    ReflectionRegistry::getSecondaryInstance().getSymbol(value, &adapter, name, nullptr);
    return value;
}

TEST(MainPhysicsAdapterDebugDraw, PropertiesReadAndWriteTheSwitches)
{
    // The properties have to be registered before propertyOf can find them.
    simtest::registerOnce();
    struct Case {
        const char* property;
        bool (MainPhysicsAdapter::*get)() const;
        bool initially;
    } const cases[] = {
        {"enabled", &MainPhysicsAdapter::isDebugDrawEnabled, false},
        {"contacts", &MainPhysicsAdapter::isDrawContactsEnabled, true},
        {"contactForces", &MainPhysicsAdapter::isDrawContactForcesEnabled, true},
        {"boundingBox", &MainPhysicsAdapter::isDrawAABBSEnabled, true},
        {"geometry", &MainPhysicsAdapter::isDrawGeometryEnabled, true},
        {"enabledOnly", &MainPhysicsAdapter::isDrawEnabledOnlyEnabled, true},
    };
    for (const Case& c : cases) {
        MainPhysicsAdapter adapter;
        ExprParser::ValuePtr value = propertyOf(adapter, c.property);
        // Stops the test on an unregistered name before the type of the value is used below.
        ASSERT_NE(ReflectionRegistry::getSecondaryInstance().findBinding(
                      getStaticTypeName<MainPhysicsAdapter>(), c.property),
                  nullptr)
            << c.property;
        EXPECT_EQ(value.getType()->getReal(value), c.initially ? 1.0 : 0.0) << c.property;
        ExprParser::ValuePtr source;
        // Writing the opposite of the starting value makes sure that an assignment without effect
        // is noticed, both by the getter and by reading the property again.
        source.setBool(!c.initially);
        value.getType()->assign(value, source);
        EXPECT_EQ((adapter.*c.get)(), !c.initially) << c.property;
        EXPECT_EQ(value.getType()->getReal(value), c.initially ? 0.0 : 1.0) << c.property;
    }
}

// The entries are found by index, so their order matters as much as their text. The comparison is
// of the characters, not of the pointers.
TEST(PhysicsLevelTables, RequiredLevelsAndBlendWindowsInStoredOrder)
{
    EXPECT_STREQ(PhysicsLevelTables::kRequiredLevelNames[0], "No Simulation");
    EXPECT_STREQ(PhysicsLevelTables::kRequiredLevelNames[1], "N/A");
    EXPECT_STREQ(PhysicsLevelTables::kRequiredLevelNames[4], "Collision With Momentum");
    EXPECT_STREQ(PhysicsLevelTables::kBlendWindowNames[2], "Slow In Slow Out");
}

} // namespace
