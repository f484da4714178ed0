#include "runtime/tests/RuntimeTestSupport.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/FrameBuffer.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/EngineData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ExprParser::ValuePtr;
using runtimetest::EngineFixture;

class SettingsTest : public ::testing::Test {
protected:
    ValuePtr script(const std::string& name)
    {
        SymbolResolver resolver(engine);
        ValuePtr value = resolver.resolveValue(name, engine, nullptr);
        if (!value.getType())
            throw std::logic_error("no script name " + name);
        return value;
    }
    static void write(ValuePtr& target, float value)
    {
        ValuePtr source;
        source.setReal(value);
        target.getType()->assign(target, source);
    }

    EngineFixture fixture;
    RuntimeEngine* engine = fixture.engine.get();
};

TEST_F(SettingsTest, TheFiveScriptNamesReadAndWriteTheEngine)
{
    ValuePtr simulationRate = script("simulationFrameRate");
    write(simulationRate, 100.0f);
    EXPECT_FLOAT_EQ(engine->getPhysicsAdapter().getTimeStep(), 0.01f);
    EXPECT_FLOAT_EQ(engine->getWorld()->getScene().getEngine().m_simulationFrameRate, 100.0f);
    EXPECT_FLOAT_EQ(simulationRate.getType()->getReal(simulationRate), 100.0f);

    ValuePtr poseRate = script("frameBufferResolution");
    write(poseRate, 25.0f);
    EXPECT_FLOAT_EQ(engine->getPosBufferFrameRate(), 25.0f);
    EXPECT_FLOAT_EQ(poseRate.getType()->getReal(poseRate), 25.0f);

    ValuePtr zoom = script("timeZoomFactor");
    write(zoom, 0.0f);
    EXPECT_FLOAT_EQ(engine->getTimeZoomFactor(), 1.0f);
    write(zoom, 3.0f);
    EXPECT_FLOAT_EQ(zoom.getType()->getReal(zoom), 3.0f);

    ValuePtr looping = script("playbackLoopingEnabled");
    engine->enablePlaybackLooping(true);
    write(looping, 0.0f);
    EXPECT_FALSE(engine->getPlaybackLoopingEnabled());
    EXPECT_FALSE(looping.getType()->getBool(looping));

    ValuePtr ticks = script("numTicksToRun");
    write(ticks, 42.0f);
    EXPECT_EQ(engine->getNumTicksToRun(), 42);
    EXPECT_EQ(engine->getWorld()->getScene().getEngine().m_numTicksToRun, 42);
    EXPECT_EQ(ticks.getType()->getInt(ticks), 42);
}

TEST_F(SettingsTest, ASecondRegistrationOfTheScriptNamesIsRefused)
{
    try {
        RuntimeEngine::registerScriptNames(ReflectionRegistry::getInstance());
        ADD_FAILURE() << "no exception";
    } catch (const DuplicateNameException& error) {
        EXPECT_STREQ(error.what(), "ValuePtrType with the name 'frameBufferResolution' already exists.");
    }
    EXPECT_NE(ReflectionRegistry::getInstance().findBinding("RuntimeEngine", "numTicksToRun"), nullptr);
}

} // namespace
