/*
 * Checks how a character reads, writes and guards its calibrations and desired poses. A small
 * wrapper runs the two loaders and the two savers on one element, so whole texts can be loaded and
 * the result compared with fixture files byte for byte. The remaining tests cover absent
 * containers, names that are already taken and loads that fail halfway, after which the earlier
 * contents must still be there.
 */
#include "scene/model/characters/CharacterData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string_view>
#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using QX::Vector4;
using QXData::CalibrationData;
using QXData::CharacterData;
using QXData::DesiredPoseData;

namespace {

// Ends in a slash, so file names are appended directly.
const std::string kDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/calibrations/";

// The calibrations and desired poses of a character element, read and
// written as the character file does.
class CharacterRecords : public LoadableFromXML {
public:
    void loadFromElement(Element& element) override
    {
        character.loadCalibrations(element);
        character.loadDesiredPoses(element);
    }
    Element& saveToElement(Element& element) override
    {
        // The order of these two calls is the order of the containers in the written text.
        // Swapping them would break the byte comparison with the fixtures.
        character.saveCalibrations(element);
        character.saveDesiredPoses(element);
        return element;
    }
    std::string getElementName() const override { return "Character"; }

    std::string rendered()
    {
        std::string text;
        saveToString(text, false);
        return text;
    }

    CharacterData character;
};

// A project whose "DesiredPose" import "wave" is the fixture pose file.
class WaveProject {
public:
    WaveProject()
    {
        TempDir::writeFile(m_dir / "project.qxp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project><Imports>"
                                                  "<File type=\"DesiredPose\" name=\"wave\" path=\"" +
                                                      kDataDir + "poses/wave.xml\"/>"
                                                      "</Imports></Project>\n");
        // The project is loaded from disk, so the file has to be written first.
        m_project.load((m_dir / "project.qxp").string());
    }

private:
    // Declared before the project and so destroyed after it: the directory exists for as long as
    // the project loaded from it.
    TempDir m_dir;
    FileProject m_project;
};

// Lists the names in iteration order; the expectations below are written in alphabetical order.
template <typename Map>
std::vector<std::string> keys(const Map& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

} // namespace

TEST(CharacterCalibrationsTest, CalibrationsAndDesiredPosesAreReadAndWrittenBackByteExactly)
{
    // Created before the character is read and kept until the test ends, so that the import "wave"
    // is known while the fixture is loaded. Nothing below calls the object itself.
    WaveProject project;
    const std::string fixture = TempDir::readFile(kDataDir + "character.xml");
    CharacterRecords records;
    records.loadFromString(fixture);
    const CharacterData& character = records.character;

    EXPECT_EQ((std::vector<std::string>{"Default", "Walk"}), keys(character.getCalibrations()));
    // A const character still hands out a calibration that can be changed; its constness covers
    // the set of records, not their contents.
    CalibrationData& calibration = character.getCalibration("Default");
    EXPECT_EQ("Default", calibration.getName());
    EXPECT_EQ((std::vector<std::string>{"ankle", "elbow", "spine"}), keys(calibration.getEntries()));
    // Exact comparison works here because the stored text and the literal must round to the same
    // float.
    EXPECT_EQ(0.1f, calibration.findVariables("elbow")->getGradient());
    EXPECT_EQ(40.0f, calibration.findVariables("ankle")->getBaseForceCap());
    EXPECT_EQ(0.05f, calibration.findVariables("spine")->getTimeDelay());
    EXPECT_EQ(0.8f, calibration.findVariables("spine")->getSwingForceLimit());
    EXPECT_TRUE(character.getCalibration("Walk").getEntries().empty());

    EXPECT_EQ((std::vector<std::string>{"Crouch", "Wave"}), keys(character.getDesiredPoses()));
    // find() on this map gives something that dereferences to the value itself, not to a pair of
    // name and value as with std::map.
    DesiredPoseData& crouch = *character.getDesiredPoses().find("Crouch");
    EXPECT_EQ(Vector4(0.7071068f, -0.7071068f, 0, 0), *crouch.getEntries().find("hip"));
    DesiredPoseData& wave = *character.getDesiredPoses().find("Wave");
    EXPECT_EQ("Wave", wave.getName());
    EXPECT_EQ(Vector4(0.25f, 0, 1, 0), *wave.getEntries().find("shoulder"));

    // Nothing was changed between reading and writing, so any difference in order, number format
    // or white space shows up here.
    EXPECT_EQ(fixture, records.rendered());
}

TEST(CharacterCalibrationsTest, OlderAndUnusualFormsAreReadAndWrittenInTheCurrentForm)
{
    CharacterRecords records;
    records.loadFromString(TempDir::readFile(kDataDir + "older.xml"));
    CalibrationData& run = records.character.getCalibration("Run");
    // The child of another tag is skipped.
    EXPECT_EQ((std::vector<std::string>{"back", "neck", "wrist"}), keys(run.getEntries()));
    // The exact companion wins over the text; missing values read as 0.
    EXPECT_EQ(1.0f, run.findVariables("back")->getLinearStiffness());
    EXPECT_EQ(0.0f, run.findVariables("back")->getTimeDelay());
    EXPECT_EQ(0.05f, run.findVariables("neck")->getTimeDelay());
    EXPECT_EQ(0.0f, run.findVariables("wrist")->getBaseForceCap());
    // "DesiredAngle" is taken before "DesiredRotation".
    DesiredPoseData& sit = *records.character.getDesiredPoses().find("Sit");
    EXPECT_EQ(Vector4(0.5f, 0, 0, 0), *sit.getEntries().find("knee"));
    // An entry without a usable rotation is kept and holds a default vector; it is not left out.
    EXPECT_EQ(Vector4(), *sit.getEntries().find("ankle"));

    // The expected text is a second file because the older spelling is not preserved: what was
    // read in an old form is written in the current one.
    EXPECT_EQ(TempDir::readFile(kDataDir + "older-saved.xml"), records.rendered());
}

TEST(CharacterCalibrationsTest, EmptyMapsWriteNothingAndAbsentContainersEmptyTheMaps)
{
    CharacterRecords records;
    // Both maps get a record first. Without them the checks below would also pass for a loader
    // that does nothing when a container is absent.
    records.character.addCalibration("Default", nullptr);
    records.character.addDesiredPose("Rest", std::make_unique<DesiredPoseData>());
    records.loadFromString("<Character/>");
    EXPECT_TRUE(records.character.getCalibrations().empty());
    EXPECT_TRUE(records.character.getDesiredPoses().empty());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character/>", records.rendered());
}

TEST(CharacterCalibrationsTest, AddedCalibrationsTakeTheirNameAndTakenNamesAreRefused)
{
    CharacterData character;
    // Passing null asks for a new, empty calibration, which takes its name from the key.
    CalibrationData& made = character.addCalibration("Default", nullptr);
    EXPECT_EQ("Default", made.getName());
    EXPECT_EQ(&made, &character.getCalibration("Default"));

    auto given = std::make_unique<CalibrationData>();
    // The object's own name gives way to the key: added as "Walk", it no longer answers to "Old".
    given->setName("Old");
    EXPECT_EQ("Walk", character.addCalibration("Walk", std::move(given)).getName());

    auto refused = std::make_unique<CalibrationData>();
    refused->setName("Mine");
    try {
        // std::move by itself moves nothing. The call must find the duplicate before it takes the
        // object over, so that the caller still owns it afterwards with its name "Mine" untouched,
        // as checked below.
        character.addCalibration("Walk", std::move(refused));
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("CalibrationData with the name 'Walk' already exists.", e.what());
    }
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ("Mine", refused->getName());

    try {
        character.getCalibration("Run");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("CalibrationData with the name 'Run' could not be found.", e.what());
    }

    character.addDesiredPose("Rest", std::make_unique<DesiredPoseData>());
    EXPECT_THROW(character.addDesiredPose("Rest", std::make_unique<DesiredPoseData>()), DuplicateNameException);
}

TEST(CharacterCalibrationsTest, ARecordThatCannotBeReadFailsWithItsKindWordAndKeepsTheMap)
{
    using Loader = void (CharacterData::*)(const Element&);
    // Each row picks one of the two loaders through a member pointer, so both go through the same
    // steps.
    struct Case {
        Loader load;
        const char* text;
        const char* message;
    };
    // Names can clash at two levels, and the message tells which: two calibrations or poses of one
    // name give the record's class, two entries inside one record give the word for the entry,
    // which for a pose is "Vector4".
    const Case cases[] = {
        {&CharacterData::loadCalibrations,
         "<Character><Calibrations><Calibration name=\"Run\"/><Calibration name=\"Run\"/></Calibrations></Character>",
         "CalibrationData with the name 'Run' already exists."},
        {&CharacterData::loadDesiredPoses,
         "<Character><DesiredPoses><DesiredPose name=\"Sit\"/><DesiredPose name=\"Sit\"/></DesiredPoses></Character>",
         "DesiredPoseData with the name 'Sit' already exists."},
        {&CharacterData::loadCalibrations,
         "<Character><Calibrations><Calibration name=\"Run\"><EffectorParameters name=\"knee\"/>"
         "<EffectorParameters name=\"knee\"/></Calibration></Calibrations></Character>",
         "CalibrationVariable with the name 'knee' already exists."},
        {&CharacterData::loadDesiredPoses,
         "<Character><DesiredPoses><DesiredPose name=\"Sit\"><EffectorParameters name=\"knee\"/>"
         "<EffectorParameters name=\"knee\"/></DesiredPose></DesiredPoses></Character>",
         "Vector4 with the name 'knee' already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterData character;
        // Both maps start with one record, which a failed load must leave in place. In the first
        // row the first "Run" is readable and the second is refused, yet afterwards neither may be
        // visible: the map still holds just "Default".
        character.addCalibration("Default", nullptr);
        character.addDesiredPose("Rest", std::make_unique<DesiredPoseData>());
        std::unique_ptr<Document> document = AdvXMLParser::Parser().parse(std::string_view(c.text));
        try {
            (character.*c.load)(document->getRootElement());
            FAIL() << "no exception";
        } catch (const DuplicateNameException& e) {
            EXPECT_STREQ(c.message, e.what());
        }
        // The map that was not being loaded is checked too, so a failure in one loader must not
        // disturb the other's records.
        EXPECT_EQ((std::vector<std::string>{"Default"}), keys(character.getCalibrations()));
        EXPECT_EQ((std::vector<std::string>{"Rest"}), keys(character.getDesiredPoses()));
    }
}
