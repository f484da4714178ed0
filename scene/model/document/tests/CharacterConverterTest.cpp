/*
 * Runs two character converters, the reloader and the upgrader, over the same scene file and
 * checks what they write. The tests go through one helper that sets up a converter, lets it write
 * into the fixture's temporary directory and returns the output as one string. That string is
 * compared whole with a stored scene file, either the expected result or, where nothing should
 * change, the input itself.
 */
#include "base/core/errors/IOException.h"
#include "scene/model/document/CharacterReloader.h"
#include "scene/model/document/CharacterUpgrader.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using scenefile::fixture;
using scenefile::scenesDir;

namespace {

class CharacterConverterTest : public scenefile::SceneFileTest {
protected:
    // The converter types need no common base: whatever has characterFile, characterName and
    // convertFile will do here.
    template <typename Converter>
    std::string converted(const std::string& characterName, const std::string& file = "robot-mk2.kpc")
    {
        Converter converter;
        converter.characterFile = scenesDir() + file;
        converter.characterName = characterName;
        // The missing-file test looks for this same path by hand, so the two must change together.
        const auto output = dir / "out" / "converted.kps";
        converter.convertFile(scenesDir() + "convert.kps", output.string());
        return TempDir::readFile(output);
    }
};

// The whole-file comparison is the strict check; the searches after it name the parts that matter,
// so a failure tells which rule broke.
TEST_F(CharacterConverterTest, ReloadReplacesOnlyTheNamedSceneCharacterByTheFilesUnderTheScenesName)
{
    const std::string output = converted<CharacterReloader>("Robot");
    EXPECT_EQ(output, fixture("convert-reloaded.kps"));
    // The file's sensors and the scene's own body part are gone with the
    // rest of the scene's character; the scene's name and path stay.
    EXPECT_EQ(output.find("name=\"Tail\""), std::string::npos);
    EXPECT_NE(output.find("reading=\"0.9\""), std::string::npos);
    EXPECT_NE(output.find("<Character name=\"Robot\" displayName=\"RobotMk2\""), std::string::npos);
    EXPECT_NE(output.find("path=\"characters/robot.kpc\">"), std::string::npos);
}

TEST_F(CharacterConverterTest, UpgradeKeepsTheScenesEditablePartsAndTakesTheRestFromTheFile)
{
    const std::string output = converted<CharacterUpgrader>("Robot");
    EXPECT_EQ(output, fixture("convert-upgraded.kps"));
    // The body part added in the scene and its scale stay; the sensor added
    // in the scene goes, the file's sensor reading comes.
    EXPECT_NE(output.find("name=\"Tail\""), std::string::npos);
    EXPECT_NE(output.find("scaleFactor=\"2.0\""), std::string::npos);
    EXPECT_EQ(output.find("name=\"Nose\""), std::string::npos);
    EXPECT_NE(output.find("reading=\"0.9\""), std::string::npos);
}

// A name that matches nothing is no error: the output is still written, equal to the input.
TEST_F(CharacterConverterTest, ReferencesOtherNamesAndCharactersOutsideTheScenesListAreCopiedUnchanged)
{
    const std::string unchanged = fixture("convert.kps");
    EXPECT_EQ(converted<CharacterReloader>("Ref"), unchanged);
    EXPECT_EQ(converted<CharacterUpgrader>("Ref"), unchanged);
    EXPECT_EQ(converted<CharacterReloader>("Nobody"), unchanged);
    EXPECT_EQ(converted<CharacterUpgrader>("Nobody"), unchanged);
}

TEST_F(CharacterConverterTest, AnUnreadableCharacterFileEndsTheConversionBeforeTheOutputIsWritten)
{
    // The second pass relies on the first leaving no output behind, as both look at the same path.
    for (bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "upgrade" : "reload");
        EXPECT_THROW(upgrade ? converted<CharacterUpgrader>("Robot", "missing.kpc")
                             : converted<CharacterReloader>("Robot", "missing.kpc"),
                     IOException);
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / "converted.kps"));
    }
}

} // namespace
