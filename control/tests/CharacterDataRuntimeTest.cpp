/*
 * Checks the path from the stored character to the run-time one: the creator makes it, the stored
 * character holds it, and ticks, resets and its removal are seen through recording doubles and a
 * counting cache.
 */
#include "control/RuntimeCharacter.h"

#include "control/tests/ControlTestSupport.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/CharacterData.h"

#include <gtest/gtest.h>

using controltest::CountingPairCache;
using controltest::Journal;
using controltest::RecordingEffector;
using controltest::RecordingSensor;

// The stored character holds the run-time character through the scene's
// interface and drives it from there.
TEST(CharacterDataRuntimeTest, TheStoredCharacterRunsResetsAndDropsWhatTheCreatorMade)
{
    controltest::registerOnce();
    // Declared before hero, so it is still installed when hero is destroyed.
    CountingPairCache cache;
    Journal journal;
    RecordingEffector knee("Knee", journal);
    RecordingSensor eye("Eye", journal);
    QXData::CharacterData hero;
    hero.setRuntimeCharacter(CharacterCreator::getInstance()->create());
    ASSERT_NE(nullptr, hero.getRuntimeCharacter());
    hero.getRuntimeCharacter()->addSensor("Eye", &eye);
    hero.getRuntimeCharacter()->addEffector("Knee", &knee);

    hero.getRuntimeCharacter()->updateEffectors();
    hero.resetRuntime(nullptr);
    // The reset reaches the effector before the sensor, although the sensor was added first.
    EXPECT_EQ((Journal{"Knee tick", "Knee reset", "Eye reset"}), journal);

    // Dropping the run-time character empties the installed pair cache exactly once.
    hero.setRuntimeCharacter(nullptr);
    EXPECT_EQ(1, cache.clears);
}
