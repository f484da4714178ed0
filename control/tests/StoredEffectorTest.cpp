/*
 * Checks how effector records are read from XML, written back, cloned, compared and described.
 * Most tests go through the factory, which picks the record class from the element's type
 * attribute, and then cast the result to reach the fields of that kind. A fixture with one
 * effector of each kind is read field by field and also written back for an exact text comparison.
 * Small inline documents cover missing values, unknown kinds and repeated loading. The factory
 * depends on the registration done in the test fixture's setup.
 */
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/math/CompareException.h"
#include "control/Effector.h"
#include "control/EffectorData.h"
#include "control/EffectorGroup.h"
#include "control/EffectorGroupData.h"
#include "control/EffectorSkeletal.h"
#include "control/EffectorSkeletalData.h"
#include "control/EffectorWithMemory.h"
#include "control/EffectorWithMemoryData.h"
#include "control/EffectorWithModes.h"
#include "control/EffectorWithModesData.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/XMLText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using QXData::EffectorBaseData;
using QXData::EffectorData;
using QXData::EffectorGroupData;
using QXData::EffectorSkeletalData;
using QXData::EffectorWithMemoryData;
using QXData::EffectorWithModesData;

namespace {

// Ends in a slash, so file names are appended directly.
const std::string kDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/effectors/";
// Absolute closeness asked of compare for floating-point fields throughout these tests.
constexpr double kTolerance = 1e-6;

// The parsed document is destroyed on return, so the record can be used afterwards only because it
// holds its own values and not references into the XML.
std::unique_ptr<EffectorBaseData> readOne(const std::string& text)
{
    std::unique_ptr<Document> document = testsupport::parseXML(text);
    return EffectorBaseData::createFromElement(document->getRootElement());
}

// Every child of the container read through the factory, in file order.
std::vector<std::unique_ptr<EffectorBaseData>> readAll(const Element& container)
{
    std::vector<std::unique_ptr<EffectorBaseData>> records;
    for (AdvXMLParser::ElementIterator it(container); !it.atEnd(); ++it)
        records.push_back(EffectorBaseData::createFromElement(*it));
    return records;
}

// Turns the exception from compare into a string a test can check: the location of the mismatch,
// or an empty string if the records match. Exceptions of other types pass through and fail the
// test.
std::string compareFailure(const EffectorBaseData& mine, const EffectorBaseData& theirs)
{
    try {
        mine.compare(theirs, kTolerance);
    } catch (const CppUnit::CompareException& e) {
        return e.location;
    }
    return "";
}

class StoredEffectorTest : public ::testing::Test {
protected:
    // The factory can create only registered kinds, and this runs before each test so that any one
    // of them can run alone.
    void SetUp() override { controltest::registerOnce(); }
};

TEST_F(StoredEffectorTest, EveryKindWritesBackTheFixtureByteForByte)
{
    const std::string fixture = TempDir::readFile(kDataDir + "AllKinds.xml");
    // Stops here if the fixture is missing or empty, before the parser is given an empty text.
    ASSERT_FALSE(fixture.empty());
    std::unique_ptr<Document> read = testsupport::parseXML(fixture);
    std::vector<std::unique_ptr<EffectorBaseData>> records = readAll(read->getRootElement());
    ASSERT_EQ(5u, records.size());

    Document written("Effectors");
    // Saving in reading order under a root named "Effectors" rebuilds the fixture's structure. The
    // comparison is on text, so a change in the order of attributes, the format of numbers or the
    // spacing fails it too.
    for (const auto& record : records)
        record->save(written.getRootElement());
    EXPECT_EQ(fixture, testsupport::compactXML(written.getRootElement()));
}

TEST_F(StoredEffectorTest, TheFixtureReadsIntoEachKindsFields)
{
    std::unique_ptr<Document> read = testsupport::parseXML(TempDir::readFile(kDataDir + "AllKinds.xml"));
    std::vector<std::unique_ptr<EffectorBaseData>> records = readAll(read->getRootElement());
    // Guards the fixed indices 0 to 4 used below.
    ASSERT_EQ(5u, records.size());

    // Casting to a reference throws std::bad_cast if the record is of an unrelated kind, so each
    // cast also checks which class the factory chose.
    auto& elbow = dynamic_cast<EffectorData&>(*records[0]);
    EXPECT_EQ("Elbow", elbow.m_name);
    EXPECT_EQ("ElbowJoint", elbow.m_jointName);
    EXPECT_EQ(2.5f, elbow.m_initialSettings.m_gradient);
    EXPECT_EQ(-0.25f, elbow.m_initialSettings.m_rawDesiredDisplacement);

    auto& arm = dynamic_cast<EffectorGroupData&>(*records[1]);
    // The members keep the order of the file and are not sorted: "Wrist" stays ahead of "Elbow".
    EXPECT_EQ((std::vector<std::string>{"Wrist", "Elbow"}), arm.m_childEffectorNames);

    auto& hip = dynamic_cast<EffectorSkeletalData&>(*records[2]);
    EXPECT_FALSE(hip.m_settings.active);
    // Drive modes are kept as plain numbers in the record, here 3 and 8, whatever the text in the
    // file.
    EXPECT_EQ(3, hip.m_settings.linearDriveMode);
    EXPECT_EQ(8, hip.m_settings.angularDriveMode);
    EXPECT_EQ(0.1f, hip.m_settings.twistDamping); // from the exact companion
    EXPECT_EQ(0.5f, hip.m_settings.timeDelay);

    auto& knee = dynamic_cast<EffectorWithMemoryData&>(*records[3]);
    EXPECT_EQ(1u, knee.m_dof);
    EXPECT_FALSE(knee.m_initialSettings.m_isActive);
    EXPECT_EQ(30u, knee.m_memorySpan);
    EXPECT_EQ(0.5f, knee.m_integralGradient);

    auto& wrist = dynamic_cast<EffectorWithModesData&>(*records[4]);
    EXPECT_EQ(12u, wrist.m_memorySpan);
    EXPECT_EQ("Triangle", wrist.m_windowFunctionName);
    EXPECT_EQ(10.0f, wrist.m_windowGain);
    EXPECT_EQ(40.0f, wrist.m_maxAccumulatedParameter);
}

TEST_F(StoredEffectorTest, ValuesMissingFromTheFileReadAsTheFormatSays)
{
    // A standard effector: missing children are 0, a missing "active" keeps it active.
    auto standard = readOne("<Effector name=\"E\" type=\"Standard\"/>");
    // The reference points into the record owned by the variable above, which must therefore stay
    // alive while the fields are read.
    auto& plain = dynamic_cast<EffectorData&>(*standard);
    EXPECT_EQ(0.0f, plain.m_initialSettings.m_gradient);
    EXPECT_EQ(0.0f, plain.m_initialSettings.m_baseForceCap);
    EXPECT_TRUE(plain.m_initialSettings.m_isActive);
    // An attribute that is present but reads "yes" does not count as true, although leaving it out
    // does.
    EXPECT_FALSE(dynamic_cast<EffectorData&>(*readOne("<Effector type=\"Standard\" active=\"yes\"/>"))
                     .m_initialSettings.m_isActive);

    // A skeletal effector: no "active" is inactive, unknown modes are
    // DriveNone, and without "Calibration" the defaults stay.
    auto skeletal = readOne("<Effector name=\"S\" type=\"Skeletal\" linearDriveMode=\"Fast\"/>");
    const SkeletalDriveSettings& settings = dynamic_cast<EffectorSkeletalData&>(*skeletal).m_settings;
    EXPECT_FALSE(settings.active);
    // "Fast" is not a known mode and falls back to 0 instead of raising an error.
    EXPECT_EQ(0, settings.linearDriveMode);
    EXPECT_EQ(SkeletalDriveSettings::kDefaultSwingDamping, settings.swingDamping);

    // A "Calibration" without a value reads that value as 0.
    auto partial = readOne("<Effector type=\"Skeletal\"><Calibration swingDamping=\"3\"/></Effector>");
    const SkeletalDriveSettings& read = dynamic_cast<EffectorSkeletalData&>(*partial).m_settings;
    EXPECT_EQ(3.0f, read.swingDamping);
    // The stiffness is 0 and not its default: once a "Calibration" element exists, it decides
    // every value checked here, even those it leaves out.
    EXPECT_EQ(0.0f, read.linearStiffness);

    // Modes without "WindowFunction" read an empty name.
    EXPECT_EQ("", dynamic_cast<EffectorWithModesData&>(*readOne("<Effector type=\"WithModes\"/>"))
                      .m_windowFunctionName);
}

// The type attribute alone selects the class. A missing or empty type gives a group even under the
// tag "Anything", while an "EffectorGroup" tag with type "Standard" gives a plain effector.
TEST_F(StoredEffectorTest, AnElementWithoutKindIsAGroupWhateverItsTag)
{
    struct Case {
        const char* text;
        const char* className;
    };
    const Case cases[] = {
        {"<Effector name=\"A\"><Effector>B</Effector></Effector>", "EffectorGroupData"},
        {"<Anything name=\"A\" type=\"\"/>", "EffectorGroupData"},
        {"<EffectorGroup name=\"A\" type=\"Standard\"/>", "EffectorData"},
        {"<Effector type=\"WithMemory\"/>", "EffectorWithMemoryData"},
        {"<Effector type=\"WithModes\"/>", "EffectorWithModesData"},
        {"<Effector type=\"Skeletal\"/>", "EffectorSkeletalData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto record = readOne(c.text);
        const auto* read = record.get();
        // typeid on the dereferenced base pointer yields the class of the actual object. It
        // demands an exact match, where a dynamic_cast would accept a derived class as well.
        EXPECT_EQ(c.className, getTypeName(typeid(*read)));
    }
    try {
        readOne("<Effector type=\"Magic\"/>");
        // Reached only if nothing was thrown. FAIL records a failure and returns; it throws
        // nothing that the handler below could catch.
        FAIL() << "an unregistered kind is refused";
    } catch (const UnregisteredTypeException& e) {
        EXPECT_STREQ("Unregistered instance: Magic of class EffectorBaseData", e.what());
    }
}

TEST_F(StoredEffectorTest, AGroupReadTwiceAppendsItsMembersAgain)
{
    // The "Other" child is there to show that only "Effector" children count as members; X must
    // not appear in the list.
    std::unique_ptr<Document> document = testsupport::parseXML(
        "<EffectorGroup name=\"G\"><Effector>A</Effector><Other>X</Other><Effector>B</Effector></EffectorGroup>");
    EffectorGroupData group;
    // Loading adds to the list without clearing it, so two loads of A and B give A, B, A, B. Code
    // that wants a fresh list needs a fresh record.
    group.load(document->getRootElement());
    group.load(document->getRootElement());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "B"}), group.m_childEffectorNames);
}

TEST_F(StoredEffectorTest, TheFactoryCopiesItsOwnKindAndRefusesAnother)
{
    ClassFactory<EffectorBaseData>& kinds = ClassFactory<EffectorBaseData>::getInstance();
    EffectorWithMemoryData source;
    source.m_name = "Knee";
    source.m_memorySpan = 7;
    // With a source given, the new record takes over its fields: the span of 7 and the name "Knee"
    // can only come from there.
    auto copy = kinds.create("WithMemory", &source, true);
    EXPECT_EQ(7u, dynamic_cast<EffectorWithMemoryData&>(*copy).m_memorySpan);
    EXPECT_EQ("Knee", copy->m_name);
    try {
        // The source is a "WithMemory" record, so asking for a "Group" made from it must throw and
        // not return a half-filled group.
        kinds.create("Group", &source, true);
        FAIL() << "a source of another kind is refused";
    } catch (const QXException& e) {
        EXPECT_STREQ("Incorrect source type for cloning EffectorBaseData", e.what());
    }
    // Kinds and class names are separate: the kind "Standard" belongs to "EffectorData", so one
    // cannot be formed from the other by a fixed rule.
    EXPECT_EQ("EffectorSkeletalData", *kinds.findClassName("Skeletal"));
    EXPECT_EQ("EffectorData", *kinds.findClassName("Standard"));
}

TEST_F(StoredEffectorTest, ClonesKeepTheirKindAndStoredFieldsButNoRun)
{
    EffectorWithModesData modes;
    modes.m_name = "Wrist";
    modes.m_jointName = "WristJoint";
    modes.m_dof = 2;
    modes.m_initialSettings.m_gradient = 4.0f;
    modes.m_windowFunctionName = "DiagUp";
    modes.m_windowGain = 3.0f;
    modes.m_maxAccumulatedParameter = 9.0f;
    // The index belongs to a run and is not stored. The clone goes back to 0, and the match
    // reported by compare shows that the index takes no part in the comparison.
    modes.m_effectorIndex = 5;
    std::unique_ptr<EffectorBaseData> modesClone = modes.clone();
    // Cloning is called through the concrete type but returns the base, so the cast confirms that
    // the object was not cut down to a simpler kind.
    ASSERT_NE(nullptr, dynamic_cast<EffectorWithModesData*>(modesClone.get()));
    EXPECT_EQ("", compareFailure(modes, *modesClone));
    EXPECT_EQ(0, modesClone->m_effectorIndex);

    EffectorWithMemoryData memory;
    memory.m_memorySpan = 3;
    memory.m_integralGradient = 0.25f;
    std::unique_ptr<EffectorBaseData> memoryClone = memory.clone();
    ASSERT_NE(nullptr, dynamic_cast<EffectorWithMemoryData*>(memoryClone.get()));
    EXPECT_EQ("", compareFailure(memory, *memoryClone));

    EffectorSkeletalData skeletal;
    skeletal.m_settings.timeDelay = 0.75f;
    skeletal.m_settings.angularDriveMode = 5;
    auto skeletalClone = skeletal.clone();
    // Read field by field rather than through compare, so these two checks do not depend on how
    // skeletal records are compared.
    EXPECT_EQ(0.75f, dynamic_cast<EffectorSkeletalData&>(*skeletalClone).m_settings.timeDelay);
    EXPECT_EQ(5, dynamic_cast<EffectorSkeletalData&>(*skeletalClone).m_settings.angularDriveMode);

    EffectorGroupData group;
    group.m_name = "Arm";
    group.m_childEffectorNames = {"Wrist", "Elbow"};
    EXPECT_EQ("", compareFailure(group, *group.clone()));
}

TEST_F(StoredEffectorTest, CompareNamesTheFirstFieldThatDiffers)
{
    // The untouched defaults serve as the reference. Each case changes one field of a fresh second
    // record, so the reported location can come from that field only.
    EffectorWithModesData mine;
    struct Case {
        void (*change)(EffectorWithModesData&);
        const char* field;
    };
    // The lambdas capture nothing and therefore convert to the plain function pointers in Case.
    // The fields span the common base data, the initial settings, the memory and the modes, so a
    // level that skipped comparing its own part would show up.
    const Case cases[] = {
        {[](EffectorWithModesData& e) { e.m_name = "x"; }, "m_name"},
        {[](EffectorWithModesData& e) { e.m_jointName = "x"; }, "m_jointName"},
        {[](EffectorWithModesData& e) { e.m_dof = 4; }, "m_dof"},
        {[](EffectorWithModesData& e) { e.m_initialSettings.m_gradientCap = 2.0f; }, "m_gradientCap"},
        {[](EffectorWithModesData& e) { e.m_initialSettings.m_isActive = false; }, "m_isActive"},
        {[](EffectorWithModesData& e) { e.m_memorySpan = 1; }, "m_memorySpan"},
        {[](EffectorWithModesData& e) { e.m_windowFunctionName = "Zero"; }, "m_windowFunctionName"},
        {[](EffectorWithModesData& e) { e.m_windowGain = 1.0f; }, "m_windowGain"},
    };
    for (const Case& c : cases) {
        EffectorWithModesData theirs;
        c.change(theirs);
        EXPECT_EQ(c.field, compareFailure(mine, theirs));
    }
    EffectorWithModesData nearlyEqual;
    // A shift of 1e-7 lies within the tolerance of 1e-6 and must not be reported.
    nearlyEqual.m_windowGain += 1e-7f;
    EXPECT_EQ("", compareFailure(mine, nearlyEqual));

    try {
        EffectorWithMemoryData a;
        EffectorWithMemoryData b;
        // The default span is 20, so 21 differs by one. The exception carries the value of the
        // record that compare was called on as expected and that of its argument as actual, both
        // as text.
        b.m_memorySpan = 21;
        a.compare(b, kTolerance);
        FAIL();
    } catch (const CppUnit::CompareException& e) {
        EXPECT_EQ("20", e.expected);
        EXPECT_EQ("21", e.actual);
    }

    EffectorGroupData group;
    // Lists of one and two names share their first entry, so the length is what differs, and it is
    // reported under its own location.
    group.m_childEffectorNames = {"A"};
    EffectorGroupData other;
    other.m_childEffectorNames = {"A", "B"};
    EXPECT_EQ("m_childEffectorNames.size", compareFailure(group, other));
    // Checked in both directions, because records of different kinds must be refused whichever
    // side the comparison starts from.
    EXPECT_EQ("kind", compareFailure(EffectorData(), EffectorWithMemoryData()));
    EXPECT_EQ("kind", compareFailure(EffectorWithMemoryData(), EffectorData()));
}

TEST_F(StoredEffectorTest, EachKindGivesItsCalibrationDefaultsAndDescription)
{
    for (const EffectorBaseData* standard :
         std::initializer_list<const EffectorBaseData*>{new EffectorData, new EffectorWithMemoryData}) {
        std::unique_ptr<const EffectorBaseData> owned(standard);
        auto desired = standard->createDesiredPoseCalibrationVariables();
        // Stops on the wrong variables class before its values are read.
        ASSERT_EQ("HingeCalibrationVariables", desired->getTypeName());
        EXPECT_EQ(3.0f, desired->getGradient());
        EXPECT_EQ(5.0f, desired->getGradientCap());
        EXPECT_EQ(20.0f, desired->getBaseForceCap());
        // Two sets with different purposes: variables for a desired pose start with working gains
        // of 3, 5 and 20, while the default set starts from zero.
        auto defaults = standard->createDefaultCalibrationVariables();
        EXPECT_EQ(0.0f, defaults->getGradient());
        EXPECT_EQ(0.0f, defaults->getBaseForceCap());
    }

    EffectorSkeletalData skeletal;
    auto desired = skeletal.createDesiredPoseCalibrationVariables();
    ASSERT_EQ("SkeletalCalibrationVariables", desired->getTypeName());
    // The same split as for the standard kinds, but here the default set is not zero: swing
    // stiffness is 10000 for a desired pose and 10 by default.
    EXPECT_EQ(1000.0f, desired->getLinearStiffness());
    EXPECT_EQ(10000.0f, desired->getSwingStiffness());
    EXPECT_EQ(10000.0f, desired->getTwistStiffness());
    EXPECT_EQ(1000.0f, desired->getTwistForceLimit());
    EXPECT_EQ(0.0f, desired->getTimeDelay());
    auto defaults = skeletal.createDefaultCalibrationVariables();
    EXPECT_EQ(10.0f, defaults->getSwingStiffness());
    EXPECT_EQ(10.0f, defaults->getLinearForceLimit());

    EffectorGroupData group;
    // A group has no calibration of its own and returns null for both, so callers that handle
    // every kind must check the result before using it.
    EXPECT_EQ(nullptr, group.createDesiredPoseCalibrationVariables());
    EXPECT_EQ(nullptr, group.createDefaultCalibrationVariables());

    // The plain effector describes itself as "Effector", while the other four use their full class
    // name.
    const std::pair<std::unique_ptr<EffectorBaseData>, const char*> described[] = {
        {std::make_unique<EffectorData>(), "Effector(A)"},
        {std::make_unique<EffectorWithMemoryData>(), "EffectorWithMemoryData(A)"},
        {std::make_unique<EffectorWithModesData>(), "EffectorWithModesData(A)"},
        {std::make_unique<EffectorGroupData>(), "EffectorGroupData(A)"},
        {std::make_unique<EffectorSkeletalData>(), "EffectorSkeletalData(A)"},
    };
    // The pair is const, but a const unique_ptr still gives access to a changeable record, which
    // is why setName compiles here.
    for (const auto& [record, text] : described) {
        record->setName("A");
        EXPECT_EQ(text, record->describe());
    }
}

} // namespace
