/*
 * Checks how a character registers effectors and sensors under names, finds them again by child
 * symbol, and runs them. Recording effectors and sensors write each tick and reset into a shared
 * journal, so the tests can compare the exact order of calls. Refused additions are checked to
 * leave the lists and the refused object as they were. The remaining tests cover the calibration
 * and desired pose managers, what destruction does to the body pair cache and to the registered
 * objects, and the creator that registration installs.
 */
#include "control/RuntimeCharacter.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "control/ControlRegistration.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using controltest::CountingPairCache;
using controltest::Journal;
using controltest::RecordingEffector;
using controltest::RecordingSensor;
using controltest::messageOf;
using controltest::registerOnce;

namespace {

// A character with two effectors and two sensors, one of them unnamed.
struct Walker {
    // Sensors are added before effectors, so a test that sees effectors handled first knows it is
    // not merely seeing the order of addition.
    Walker()
    {
        character.addSensor("Eye", &eye);
        character.addSensor("", &contact);
        character.addEffector("Hip", &hip);
        character.addEffector("Knee", &knee);
    }

    // The journal comes first because the four recorders below are built with it. The character
    // comes last and is therefore destroyed first, while the objects it points to still exist.
    Journal journal;
    RecordingEffector hip{"Hip", journal};
    RecordingEffector knee{"Knee", journal};
    RecordingSensor eye{"Eye", journal};
    RecordingSensor contact{"Contact", journal};
    RuntimeCharacter character;
};

// The object a dotted path of child names leads to from the character, or
// null where a step finds nothing.
SymbolSource* lookUp(SymbolSource& from, const std::vector<std::string>& path)
{
    // An empty path returns the starting object itself. The walk stops at the first name that is
    // not found, so no child is asked of a null pointer.
    SymbolSource* at = &from;
    for (const std::string& name : path) {
        at = at->getChildSymbol(name);
        if (!at)
            return nullptr;
    }
    return at;
}

} // namespace

TEST(RuntimeCharacterTest, ChildNamesReachTheEffectorsSensorsAndManagers)
{
    Walker walker;
    // The null cases fix the rules of lookup: names are case sensitive, effectors and sensors do
    // not show up under each other's branch, and neither is a direct child of the character. The
    // sensor added with an empty name is found neither by "" nor by the name "Contact" it was
    // built with.
    struct Case {
        std::vector<std::string> path;
        SymbolSource* expected;
    } cases[] = {
        {{"Effectors", "Knee"}, &walker.knee},
        {{"Effectors", "Hip"}, &walker.hip},
        {{"Sensors", "Eye"}, &walker.eye},
        {{"Calibrations"}, &walker.character.getCalibrationManager()},
        {{"DesiredPoses"}, &walker.character.getDesiredPoseManager()},
        {{"Effectors", "Ankle"}, nullptr},
        {{"Effectors", "Eye"}, nullptr},
        {{"Sensors", "Knee"}, nullptr},
        {{"Sensors", ""}, nullptr},
        {{"Sensors", "Contact"}, nullptr},
        {{"Knee"}, nullptr},
        {{"effectors"}, nullptr},
        {{"Calibrations", "Walk"}, nullptr},
        {{"DesiredPoses", "Crouch"}, nullptr},
    };
    for (const Case& c : cases) {
        // Joined only for the failure message, for example "Effectors/Knee/".
        std::string path;
        for (const std::string& name : c.path)
            path += name + "/";
        EXPECT_EQ(c.expected, lookUp(walker.character, c.path)) << path;
    }
}

TEST(RuntimeCharacterTest, TheManagersPublishNoSymbols)
{
    RuntimeCharacter character;
    // A default-built value supplies the type that stands for no symbol, so the test need not name
    // that type.
    const ExprParser::ValuePtr none;
    EXPECT_EQ(none.getType(), character.getCalibrationManager().getSymbol("Walk").getType());
    EXPECT_EQ(none.getType(), character.getDesiredPoseManager().getSymbol("Crouch").getType());
}

TEST(RuntimeCharacterTest, AnAddedEffectorGetsTheCharactersManagers)
{
    Walker walker;
    // Addresses are compared, so the effector must have been given the character's own managers
    // and not copies.
    EXPECT_EQ(&walker.character.getCalibrationManager(), walker.knee.getCalibrationManager());
    EXPECT_EQ(&walker.character.getDesiredPoseManager(), walker.knee.getDesiredPoseManager());
}

TEST(RuntimeCharacterTest, ATakenEffectorNameIsRefusedBeforeAnythingChanges)
{
    Walker walker;
    // Built with the name "Knee2", yet refused: what counts is the name passed to addEffector, not
    // the effector's own.
    RecordingEffector second("Knee2", walker.journal);
    EXPECT_EQ("Effector with the name 'Knee' already exists.",
              messageOf([&] { walker.character.addEffector("Knee", &second); }));
    EXPECT_EQ((std::vector<EffectorBase*>{&walker.hip, &walker.knee}), walker.character.getEffectors());
    // Null managers show that the name is checked before the effector is wired to the character.
    EXPECT_EQ(nullptr, second.getCalibrationManager());
    EXPECT_EQ(nullptr, second.getDesiredPoseManager());
    EXPECT_EQ(&walker.knee, lookUp(walker.character, {"Effectors", "Knee"}));
}

TEST(RuntimeCharacterTest, TheEmptyEffectorNameIsANameLikeAnyOther)
{
    RuntimeCharacter character;
    Journal journal;
    RecordingEffector first("First", journal);
    RecordingEffector second("Second", journal);
    character.addEffector("", &first);
    // Unlike a sensor, an effector added under "" can be looked up by it, and a second one under
    // "" is a duplicate.
    EXPECT_EQ(&first, lookUp(character, {"Effectors", ""}));
    EXPECT_THROW(character.addEffector("", &second), DuplicateNameException);
    EXPECT_EQ(1u, character.getEffectors().size());
}

TEST(RuntimeCharacterTest, ATakenSensorNameIsRefusedBeforeAnythingChanges)
{
    Walker walker;
    RecordingSensor second("Eye2", walker.journal);
    EXPECT_EQ("Sensor with the name 'Eye' already exists.",
              messageOf([&] { walker.character.addSensor("Eye", &second); }));
    // The list is compared whole, so it shows both that the newcomer was left out and that the
    // order stayed the same.
    EXPECT_EQ((std::vector<Sensor*>{&walker.eye, &walker.contact}), walker.character.getSensors());
    EXPECT_EQ(&walker.eye, lookUp(walker.character, {"Sensors", "Eye"}));
}

TEST(RuntimeCharacterTest, UnnamedSensorsAreAllKept)
{
    Walker walker;
    RecordingSensor another("Another", walker.journal);
    // The walker already holds one sensor under "", so a duplicate check on the empty name would
    // throw here.
    walker.character.addSensor("", &another);
    EXPECT_EQ((std::vector<Sensor*>{&walker.eye, &walker.contact, &another}), walker.character.getSensors());
}

TEST(RuntimeCharacterTest, UpdateTicksEveryEffectorInTheOrderAdded)
{
    Walker walker;
    walker.character.updateEffectors();
    // The sensors add no entry, so the update reaches effectors only.
    EXPECT_EQ((Journal{"Hip tick", "Knee tick"}), walker.journal);
}

TEST(RuntimeCharacterTest, ResetResetsTheEffectorsBeforeAnySensor)
{
    Walker walker;
    // Added in the other order than the reset runs them.
    RecordingSensor late("Late", walker.journal);
    RecordingEffector ankle("Ankle", walker.journal);
    walker.character.addSensor("Late", &late);
    walker.character.addEffector("Ankle", &ankle);
    walker.character.reset();
    // Late joined before Ankle but is reset after it: all effectors run first, then all sensors,
    // each group in the order added.
    EXPECT_EQ((Journal{"Hip reset", "Knee reset", "Ankle reset", "Eye reset", "Contact reset", "Late reset"}),
              walker.journal);
}

TEST(RuntimeCharacterTest, CalibrationsAndDesiredPosesGoToTheManagers)
{
    RuntimeCharacter character;
    auto calibration = std::make_unique<RuntimeCalibration>();
    auto variables = std::make_unique<QXData::HingeCalibrationVariables>();
    variables->setGradient(2.5f);
    // Ownership of the variables moves into the calibration, and below that of the calibration
    // moves to the character. The number 4 is the key that the lookups must repeat along with the
    // name "Walk".
    calibration->add(4, std::move(variables));
    character.addCalibration("Walk", std::move(calibration));
    auto pose = std::make_unique<RuntimeDesiredPose>();
    pose->insert(DesiredPoseEntry{4, QX::Vector4(0.5f, 0.0f, 0.0f, 0.0f)});
    character.addDesiredPose("Crouch", std::move(pose));

    // Stops the test on a missing entry, since the next line dereferences the result.
    ASSERT_NE(nullptr, character.getCalibrationManager().findCalibration(4, "Walk"));
    EXPECT_EQ(2.5f, character.getCalibrationManager().findCalibration(4, "Walk")->getGradient());
    // The stored vector is (0.5, 0, 0, 0), and the single desired value read back equals its first
    // component.
    EXPECT_EQ(0.5f, character.getDesiredPoseManager().getDesiredValue(4, "Crouch"));
}

TEST(RuntimeCharacterTest, DestructionEmptiesTheBodyPairCacheOnce)
{
    // Declared outside the inner block so that it outlives the walker and can still be read once
    // the character is gone.
    CountingPairCache cache;
    {
        Walker walker;
        walker.character.reset();
        walker.character.updateEffectors();
        // Still 0 after a reset and an update, so the one clear counted below belongs to the
        // destructor.
        EXPECT_EQ(0, cache.clears);
    }
    EXPECT_EQ(1, cache.clears);
}

TEST(RuntimeCharacterTest, DestructionWithoutACacheLeavesTheEffectorsAndSensorsAlone)
{
    Journal journal;
    RecordingEffector knee("Knee", journal);
    RecordingSensor eye("Eye", journal);
    {
        RuntimeCharacter character;
        character.addEffector("Knee", &knee);
        character.addSensor("Eye", &eye);
    }
    // Both are still whole: the character referred to them only.
    knee.tick();
    eye.reset();
    // The journal holds just the two direct calls, so destroying the character neither ticked nor
    // reset anything.
    EXPECT_EQ((Journal{"Knee tick", "Eye reset"}), journal);
}

TEST(RuntimeCharacterTest, TheRegisteredCreatorMakesRuntimeCharacters)
{
    registerOnce();
    ASSERT_NE(nullptr, CharacterCreator::getInstance());
    std::unique_ptr<Character> made = CharacterCreator::getInstance()->create();
    // The creator returns the base type; the cast gives null if the object behind it is of another
    // class.
    EXPECT_NE(nullptr, dynamic_cast<RuntimeCharacter*>(made.get()));
}

TEST(RuntimeCharacterTest, ASecondRegistrationThrows)
{
    // Makes sure that a first registration has happened, whichever tests ran before, so the direct
    // call below is a repeat.
    registerOnce();
    EXPECT_THROW(registerControlClasses(), QXException);
}
