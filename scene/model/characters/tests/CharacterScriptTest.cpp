/*
 * Checks what scripts can do with a character: switch calibrations, fetch runtime effectors, write
 * setPhysicsLevel and setPose, and use the displayName and scale properties. Values come either
 * from the character's own symbols or from the reflection registry, and assigning through the
 * value's type carries the change to the character. Doubles for the runtime character and the
 * effectors note the calls that arrive, while pose files are written to a temporary directory.
 */
#include "base/core/errors/NotFoundException.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/ObjectType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/nodes/bodies/PoseLoader.h"
#include "tests/support/TempDir.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using QXData::CharacterData;
using charactertest::CharacterWorld;
using charactertest::JointCreatorScope;
using testsupport::translation;

namespace {

// Counts resets, which shows whether a level written by a script resets the run-time state first.
class CountingRuntimeCharacter : public Character {
public:
    void reset() override { ++resets; }
    void updateEffectors() override {}
    int resets = 0;
};

// Notes the calibrations it is switched to.
class RecordingRuntimeEffector : public RuntimeEffector {
public:
    explicit RecordingRuntimeEffector(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name))
    {
    }
    void setCalibration(const std::string& calibrationName) override
    {
        m_log.push_back(m_name + " " + calibrationName);
    }

private:
    // Shared by the effectors of a rig, so it shows which of them were reached and in what order.
    // It has to outlive them.
    std::vector<std::string>& m_log;
    std::string m_name;
};

// An effector whose kind and run-time counterpart are set by the test. The counterpart is not
// owned and may be null.
class TestEffector : public charactertest::StoredEffectorDouble {
public:
    TestEffector(const std::string& name, int kind, RuntimeEffector* runtime) : m_kind(kind), m_runtime(runtime)
    {
        setName(name);
    }
    int getEffectorKind() const override { return m_kind; }
    RuntimeEffector* getRuntimeEffector() const override { return m_runtime; }

private:
    int m_kind;
    RuntimeEffector* m_runtime;
};

// A character with a single effector and a group, each with a run-time
// effector, and a single effector without one.
struct Rig {
    // The order of the members matters: the run-time effectors refer to the log, and the
    // character's effectors point to them, so the character is declared last and destroyed first.
    std::vector<std::string> log;
    RecordingRuntimeEffector grip{log, "Grip"};
    RecordingRuntimeEffector arms{log, "Arms"};
    CharacterData character;

    Rig()
    {
        character.addEffector("Grip", std::make_unique<TestEffector>("Grip", QXData::EffectorBaseData::kSingleKind, &grip));
        character.addEffector("Arms", std::make_unique<TestEffector>("Arms", QXData::EffectorBaseData::kGroupKind, &arms));
        character.addEffector("Idle", std::make_unique<TestEffector>("Idle", QXData::EffectorBaseData::kSingleKind, nullptr));
        // The name alone is enough for setCalibration to accept "Walk", even with a null
        // calibration behind it.
        character.addCalibration("Walk", nullptr);
    }
};

// Fetches a name from the character itself. A value without a type means the name is unknown;
// throwing here keeps the callers, which use the type at once, from going through a null pointer.
ValuePtr symbol(CharacterData& character, const char* name)
{
    ValuePtr value = character.getSymbol(name);
    if (!value.getType())
        throw std::logic_error(std::string("no symbol ") + name);
    return value;
}

// As symbol, but the name is looked up in the reflection registry, where the properties are
// published.
ValuePtr property(CharacterData& character, const char* name)
{
    ValuePtr value;
    ReflectionRegistry::getSecondaryInstance().getSymbol(value, &character, name, nullptr);
    if (!value.getType())
        throw std::logic_error(std::string("no property ") + name);
    return value;
}

class CharacterScriptTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(CharacterScriptTest, SetCalibrationReachesOnlyTheSingleEffectorsRunTimeCounterparts)
{
    Rig rig;
    rig.character.setCalibration("Walk");
    // Arms is skipped because it is a group, and Idle because it has no run-time effector to pass
    // the name to.
    EXPECT_EQ(std::vector<std::string>{"Grip Walk"}, rig.log);
    rig.log.clear();
    rig.character.setCalibration("Run");
    EXPECT_TRUE(rig.log.empty()) << "a name without a calibration changes nothing";
}

TEST_F(CharacterScriptTest, GetRuntimeEffectorPrintsAndThrowsForAMissingName)
{
    Rig rig;
    EXPECT_EQ(&rig.grip, rig.character.getRuntimeEffector("Grip"));
    // An effector that exists without a run-time counterpart gives null; only an unknown name
    // throws.
    EXPECT_EQ(nullptr, rig.character.getRuntimeEffector("Idle"));

    // The message is printed as well as thrown, so the output is captured around the call. The
    // printed text has no quotes around the name and ends with a line break, unlike the
    // exception's.
    testing::internal::CaptureStdout();
    try {
        rig.character.getRuntimeEffector("Foot");
        ADD_FAILURE() << "no exception";
    } catch (const NotFoundException& error) {
        EXPECT_STREQ("Effector with the name 'Foot' could not be found.", error.what());
    }
    EXPECT_EQ("Effector with the name Foot could not be found.\n", testing::internal::GetCapturedStdout());
}

TEST_F(CharacterScriptTest, SetPhysicsLevelIsAWriteOnlyScriptName)
{
    nodetest::FakeWorld world;
    JointCreatorScope joints;
    CharacterData character;
    auto runtime = std::make_unique<CountingRuntimeCharacter>();
    // Kept because the character takes over the runtime object in the next line.
    CountingRuntimeCharacter* counter = runtime.get();
    character.setRuntimeCharacter(std::move(runtime));

    ValuePtr level = symbol(character, "setPhysicsLevel");
    EXPECT_FALSE(level.getType()->isReadable());
    level.getType()->assign(level, valuetest::intValue(2));
    EXPECT_EQ(2, character.getPhysicsLevel());
    EXPECT_EQ(1, counter->resets);
    // The reset comes before the new level. There is no "root 0" in front, because the character
    // was at level 0 already and lowering it changed nothing.
    EXPECT_EQ((std::vector<std::string>{"root reset", "root 2"}), joints.journal);
}

TEST_F(CharacterScriptTest, SetPoseAppliesAPoseLoadersFileAndIgnoresOtherValues)
{
    nodetest::FakeWorld world;
    JointCreatorScope joints;
    TempDir dir;
    QXData::PoseData pose;
    pose.addRelationship("root", translation(0.0f, 1.0f, 0.0f));
    pose.characterTM = translation(3.0f, 0.0f, 0.0f);
    const std::string path = (dir / "step.kpp").string();
    // Saved before the character exists, so the placement at 3, 0, 0 can reach it only through the
    // loader.
    pose.save(path);

    CharacterData character;
    FrameBufferIterator* position = &world.position;
    ValuePtr setPose = symbol(character, "setPose");

    // Not a pose loader: nothing happens.
    setPose.getType()->assign(setPose, valuetest::intValue(4));
    EXPECT_EQ(QX::Matrix4(), character.getTMForBuffer(position));

    auto* missing = new PoseLoader;
    // A file that does not exist is reported on the standard output with its path. The assignment
    // does not throw, and the character stays where it was.
    missing->setPath((dir / "missing.kpp").string());
    testing::internal::CaptureStdout();
    setPose.getType()->assign(setPose, ExprParser::ObjectContainer::makeHandle(ExprParser::ObjectType::instance(), missing));
    const std::string reported = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, reported.find("missing.kpp")) << reported;
    EXPECT_EQ(QX::Matrix4(), character.getTMForBuffer(position));

    const auto broken = dir / "broken.kpp";
    // This file can be opened but not parsed: three elements are begun and none is closed. It has
    // to end like the missing file, with a report and an unmoved character.
    TempDir::writeFile(broken, "<?xml version=\"1.0\"?>\n<Pose><Relationships><Relationship name=\"root\">");
    auto* unreadable = new PoseLoader;
    unreadable->setPath(broken.string());
    testing::internal::CaptureStdout();
    setPose.getType()->assign(setPose,
                              ExprParser::ObjectContainer::makeHandle(ExprParser::ObjectType::instance(), unreadable));
    const std::string brokenReport = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, brokenReport.find("broken.kpp")) << brokenReport;
    EXPECT_EQ(QX::Matrix4(), character.getTMForBuffer(position));

    auto* loader = new PoseLoader;
    loader->setPath(path);
    setPose.getType()->assign(setPose, ExprParser::ObjectContainer::makeHandle(ExprParser::ObjectType::instance(), loader));
    // The same symbol still works after the failed attempts, and the file sets both the
    // character's placement and its root joint.
    EXPECT_EQ(translation(3.0f, 0.0f, 0.0f), character.getTMForBuffer(position));
    EXPECT_EQ(translation(0.0f, 1.0f, 0.0f), character.getRoot()->getTMForBuffer(position));
}

TEST_F(CharacterScriptTest, DisplayNameAndScaleAreProperties)
{
    CharacterWorld world;
    world.editing = true;
    // Has to stay alive through the test: it holds the name "Hero" in the world, which is why the
    // second character is given "Hero01" when it asks for the same one.
    auto hero = charactertest::namedCharacter(world, "Hero");
    CharacterData character;
    character.setWorld(&world);

    ValuePtr displayName = property(character, "displayName");
    displayName.getType()->assign(displayName, ValuePtr("Hero"));
    EXPECT_EQ("Hero01", character.getDisplayName());
    // Read back through the registry, the property shows the name that was really given, not the
    // one assigned.
    EXPECT_EQ("Hero01", valuetest::text(property(character, "displayName")));

    ValuePtr scale = property(character, "scale");
    ValuePtr half;
    half.setReal(0.5f);
    scale.getType()->assign(scale, half);
    EXPECT_FLOAT_EQ(0.5f, character.getScaleFactor());
    EXPECT_FLOAT_EQ(0.5f, valuetest::real(property(character, "scale")));

    // Both are published for the environment's type too.
    EXPECT_EQ("CharacterData", *ReflectionRegistry::getSecondaryInstance().findBaseClass("BackGroundData"));
}

} // namespace
