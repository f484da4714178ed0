#include "scene/model/services/IOOptions.h"

#include "base/core/util/SystemInfo.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tests/support/BinaryAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::BinaryAttributes;

namespace {

using AdvXMLParser::Element;
using Attributes = std::vector<std::pair<std::string, std::string>>;

constexpr float kPi = 3.1415927f;


// The attributes of the element the record writes, in order.
Attributes written(const IOOptions& options)
{
    AdvXMLParser::Document document("Format");
    options.saveToXML(document.getRootElement());
    Attributes result;
    for (const auto& attribute : document.getRootElement().getElement(IOOptions::kElementName).getAttributes())
        result.emplace_back(attribute->getName(), attribute->getValue());
    return result;
}

// A record read from the text of one "IOOptions" element.
IOOptions read(const std::string& element)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse("<Format>" + element + "</Format>");
    IOOptions options;
    options.loadFromXML(document->getRootElement().getElement(IOOptions::kElementName));
    return options;
}

IOOptions roundTrip(const IOOptions& options)
{
    AdvXMLParser::Document document("Format");
    options.saveToXML(document.getRootElement());
    IOOptions result;
    result.loadFromXML(document.getRootElement().getElement(IOOptions::kElementName));
    return result;
}

// Every stored field away from its default.
IOOptions changedStoredFields()
{
    IOOptions options;
    options.startFrame = 5;
    options.endFrame = 250;
    options.frameRate = 24.0f;
    options.frameOffset = -3;
    options.scale = 2.5f;
    options.isYUp = false;
    options.singleNode = true;
    options.deleteExisting = false;
    options.mustCreateAnimEvent = false;
    options.mustCreateSimulationEvents = false;
    options.includeAllChannels = true;
    options.massScale = 0.1f;
    options.angleScale = 0.3f;
    options.lengthScale = 0.01f;
    options.angleUnit = IOOptions::kAngleRevolutions;
    options.distanceUnit = IOOptions::kDistanceInches;
    options.massUnit = 2;
    options.passwordProtected = true;
    options.useParentTransforms = false;
    options.useAscii = false;
    options.refFrame = ObjectNode::CharacterFrame;
    options.exportUnboundedAngles = true;
    options.createHingeLimits = true;
    options.createTwistLimits = true;
    options.createSwingLimits = true;
    options.autoStretchLimits = true;
    options.hingeLimitSize = 0.1f;
    options.twistLimitSize = 0.2f;
    options.swingLimitSize = 0.3f;
    options.exportMergeFile = "/takes/template.fbx";
    options.exportMerging = true;
    options.retargetAccuracy = IOOptions::kRetargetAccurate;
    options.useRetargeting = true;
    options.retargetRefFile = "/characters/reference file.kpc";
    options.retargetType = "Quadruped Rig";
    options.retargetTweak = "Arms only";
    return options;
}

TEST(IOOptionsTest, AFreshRecordWritesItsDefaultsInTheFilesOrder)
{
    const Attributes expected{
        {"startFrame", "0"},
        {"endFrame", "60"},
        {"frameRate", "30.0"},
        {"blengthScale", "3f800000"},
        {"lengthScale", "1.0"},
        {"bmassScale", "3f800000"},
        {"massScale", "1.0"},
        {"bangleScale", "3f800000"},
        {"angleScale", "1.0"},
        {"bscale", "3f800000"},
        {"scale", "1.0"},
        {"isYUp", "true"},
        {"angleUnit", "0"},
        {"distanceUnit", "0"},
        {"massUnit", "0"},
        {"frameOffset", "0"},
        {"deleteExisting", "true"},
        {"exportUnboundedAngles", "false"},
        {"includeAllChannels", "false"},
        {"refFrame", "World"},
        {"createHingeLimits", "false"},
        {"createTwistLimits", "false"},
        {"createSwingLimits", "false"},
        {"autoStretchLimits", "false"},
        {"bhingeLimitSize", "3f490fdb"},
        {"hingeLimitSize", "0.785398"},
        {"btwistLimitSize", "3f490fdb"},
        {"twistLimitSize", "0.785398"},
        {"bswingLimitSize", "3f490fdb"},
        {"swingLimitSize", "0.785398"},
        {"singleNode", "false"},
        {"passwordProtected", "false"},
        {"useParentTransforms", "true"},
        {"useAscii", "true"},
        {"useRetargeting", "false"},
        {"retargetRefFile", ""},
        {"retargetAccuracy", "1"},
        {"mustCreateAnimEvent", "true"},
        {"mustCreateSimulationEvents", "true"},
        {"retargetType", "Standard Character Rig"},
        {"retargetTweak", ""},
        {"exportMergeFile", ""},
        {"exportMerging", "false"},
    };
    EXPECT_EQ(expected, written(IOOptions()));
    EXPECT_EQ(IOOptions(), roundTrip(IOOptions()));
}

TEST(IOOptionsTest, EveryStoredFieldComesBackAndTheUnstoredOnesStartAfresh)
{
    const IOOptions stored = changedStoredFields();
    EXPECT_EQ(stored, roundTrip(stored));

    IOOptions transient = stored;
    transient.takeNames = {"Take 001", "Take 002"};
    transient.takeIndex = 2;
    transient.exportCharacter = false;
    transient.exportEnvironment = true;
    transient.exportAllCharacters = true;
    transient.rootNodeName = "Hips";
    transient.checkLimits = true;
    transient.initialPhysicsTicks = 50;
    transient.physicsTicks = 10;
    EXPECT_EQ(stored, roundTrip(transient));
}

TEST(IOOptionsTest, SettingTheDefaultsUndoesEveryChange)
{
    IOOptions options = changedStoredFields();
    options.takeNames = {"Take 001"};
    options.rootNodeName = "Hips";
    options.physicsTicks = 2;

    options.setDefaults();

    EXPECT_EQ(IOOptions(), options);
}

TEST(IOOptionsTest, TheReferenceFrameIsStoredByName)
{
    struct Case {
        int frame;
        const char* name;
    };
    for (const Case& c : {Case{ObjectNode::WorldFrame, "World"}, Case{ObjectNode::CharacterFrame, "Character"},
                          Case{ObjectNode::ParentFrame, "Parent"}, Case{ObjectNode::ParentFrameAlias, "Parent"}}) {
        SCOPED_TRACE(c.frame);
        IOOptions options;
        options.refFrame = c.frame;
        const Attributes attributes = written(options);
        const auto found = std::find_if(attributes.begin(), attributes.end(),
                                        [](const auto& attribute) { return attribute.first == "refFrame"; });
        ASSERT_NE(attributes.end(), found);
        EXPECT_EQ(c.name, found->second);
    }
}

TEST(IOOptionsTest, ReadingANamedReferenceFrameIgnoresCase)
{
    struct Case {
        const char* element;
        int frame;
    };
    for (const Case& c : {Case{R"(<IOOptions refFrame="Character"/>)", ObjectNode::CharacterFrame},
                          Case{R"(<IOOptions refFrame="character"/>)", ObjectNode::CharacterFrame},
                          Case{R"(<IOOptions refFrame="parent"/>)", ObjectNode::ParentFrame},
                          Case{R"(<IOOptions refFrame="Other"/>)", ObjectNode::ParentFrame},
                          Case{R"(<IOOptions refFrame="World"/>)", ObjectNode::WorldFrame},
                          Case{R"(<IOOptions refFrame="WORLD"/>)", ObjectNode::WorldFrame},
                          Case{R"(<IOOptions/>)", ObjectNode::WorldFrame}}) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(c.frame, read(c.element).refFrame);
    }
}

// Older files lack attributes; each field falls back its own way.
TEST(IOOptionsTest, AbsentAttributesFallBackAsOlderFilesNeed)
{
    const IOOptions empty = read("<IOOptions/>");
    EXPECT_EQ(0, empty.endFrame);
    EXPECT_EQ(0.0f, empty.frameRate);
    EXPECT_FALSE(empty.isYUp);
    // A scale of 0 would write every length as 0 and read it as infinite.
    EXPECT_EQ(1.0f, empty.lengthScale);
    EXPECT_EQ(1.0f, empty.massScale);
    EXPECT_EQ(2.5f, empty.importLength(2.5f));
    EXPECT_EQ(2.5f, empty.exportLength(2.5f));
    EXPECT_EQ(1.0f, empty.angleScale);
    EXPECT_EQ(1.0f, empty.scale);
    EXPECT_TRUE(empty.deleteExisting);
    EXPECT_TRUE(empty.mustCreateAnimEvent);
    EXPECT_TRUE(empty.mustCreateSimulationEvents);
    EXPECT_EQ("Standard Character Rig", empty.retargetType);
    EXPECT_EQ(IOOptions::kRetargetFast, empty.retargetAccuracy);

    const IOOptions off =
        read(R"(<IOOptions deleteExisting="false" mustCreateAnimEvent="false" mustCreateSimulationEvents="false"
                angleScale="0" scale="0.0" retargetType="" retargetTweak="Legs"/>)");
    EXPECT_FALSE(off.deleteExisting);
    EXPECT_FALSE(off.mustCreateAnimEvent);
    EXPECT_FALSE(off.mustCreateSimulationEvents);
    EXPECT_EQ(1.0f, off.angleScale);
    EXPECT_EQ(1.0f, off.scale);
    EXPECT_EQ("", off.retargetType);
    EXPECT_EQ("Legs", off.retargetTweak);
}

TEST(IOOptionsTest, TheLimitAndNodeGroupsAreReadOnlyWhereTheFileHasThem)
{
    // Without "createHingeLimits" the file predates every limit option.
    const IOOptions noLimits = read(R"(<IOOptions createTwistLimits="true" createSwingLimits="true"
        autoStretchLimits="true" hingeLimitSize="0.1" twistLimitSize="0.2" swingLimitSize="0.3"/>)");
    EXPECT_FALSE(noLimits.createTwistLimits);
    EXPECT_FALSE(noLimits.createSwingLimits);
    EXPECT_FALSE(noLimits.autoStretchLimits);
    EXPECT_EQ(0.7853982f, noLimits.hingeLimitSize);
    EXPECT_EQ(0.7853982f, noLimits.twistLimitSize);
    EXPECT_EQ(0.7853982f, noLimits.swingLimitSize);

    const IOOptions limits = read(R"(<IOOptions createHingeLimits="false" createTwistLimits="true"
        hingeLimitSize="0.1"/>)");
    EXPECT_TRUE(limits.createTwistLimits);
    EXPECT_EQ(0.1f, limits.hingeLimitSize);
    EXPECT_EQ(0.0f, limits.twistLimitSize);

    // Without "singleNode" the node and file switches keep their defaults.
    const IOOptions noNode = read(R"(<IOOptions passwordProtected="true" useParentTransforms="false"
        useAscii="false"/>)");
    EXPECT_FALSE(noNode.passwordProtected);
    EXPECT_TRUE(noNode.useParentTransforms);
    EXPECT_TRUE(noNode.useAscii);

    const IOOptions node = read(R"(<IOOptions singleNode="true" useAscii="true"/>)");
    EXPECT_TRUE(node.singleNode);
    EXPECT_FALSE(node.useParentTransforms);
    EXPECT_TRUE(node.useAscii);
}

TEST(IOOptionsTest, ExactScalesWinOverTheirDecimalTextAndTheDecimalAloneStillReads)
{
    // 3f000000 is 0.5.
    const IOOptions exact = read(R"(<IOOptions blengthScale="3f000000" lengthScale="0.25" bscale="3f000000"
        scale="0.25" bhingeLimitSize="3f000000" hingeLimitSize="0.25" createHingeLimits="false"/>)");
    EXPECT_EQ(0.5f, exact.lengthScale);
    EXPECT_EQ(0.5f, exact.scale);
    EXPECT_EQ(0.5f, exact.hingeLimitSize);

    const IOOptions decimal = read(R"(<IOOptions lengthScale="0.25" massScale="2" angleScale="3" scale="4"/>)");
    EXPECT_EQ(0.25f, decimal.lengthScale);
    EXPECT_EQ(2.0f, decimal.massScale);
    EXPECT_EQ(3.0f, decimal.angleScale);
    EXPECT_EQ(4.0f, decimal.scale);
}

// Without the exact form the scales still need their decimal text: a file
// without it would read a length scale of 0.
TEST(IOOptionsTest, WithoutExactFloatsTheScalesAreStillWrittenAsDecimals)
{
    BinaryAttributes off(false);
    IOOptions options = changedStoredFields();
    options.lengthScale = 0.5f;
    options.hingeLimitSize = 0.25f;

    const Attributes attributes = written(options);

    // No stored name but the exact forms starts with "b".
    for (const auto& [name, value] : attributes)
        EXPECT_NE('b', name.front()) << name << "=" << value;
    EXPECT_NE(attributes.end(), std::find(attributes.begin(), attributes.end(),
                                          std::pair<std::string, std::string>("lengthScale", "0.5")));
    EXPECT_EQ(options, roundTrip(options));
}

TEST(IOOptionsTest, StoredPathsWithWindowsSeparatorsReadAsPosixPaths)
{
    const IOOptions options =
        read(R"(<IOOptions retargetRefFile="characters\ref.kpc" exportMergeFile="takes\base\template.fbx"/>)");
    EXPECT_EQ("characters/ref.kpc", options.retargetRefFile);
    EXPECT_EQ("takes/base/template.fbx", options.exportMergeFile);
}

TEST(IOOptionsTest, TheFrameRangeIsClampedIntoTheCountAndNeverReversed)
{
    struct Case {
        int start;
        int end;
        int count;
        int clampedStart;
        int clampedEnd;
    };
    for (const Case& c : {Case{-5, 20, 10, 0, 9}, Case{7, 3, 10, 7, 7}, Case{2, 8, 10, 2, 8}, Case{2, 9, 10, 2, 9},
                          Case{12, 30, 10, 12, 12}, Case{0, 60, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " of " << c.count);
        IOOptions options;
        options.startFrame = c.start;
        options.endFrame = c.end;
        EXPECT_TRUE(options.clampFrameRange(c.count));
        EXPECT_EQ(c.clampedStart, options.startFrame);
        EXPECT_EQ(c.clampedEnd, options.endFrame);
    }
}

TEST(IOOptionsTest, AnglesConvertToAndFromTheFilesUnit)
{
    struct Case {
        int unit;
        float radians;
        float inUnit;
    };
    for (const Case& c : {Case{IOOptions::kAngleDegrees, kPi, 180.0f}, Case{IOOptions::kAngleDegrees, -kPi / 2, -90.0f},
                          Case{IOOptions::kAngleRadians, 1.25f, 1.25f}, Case{IOOptions::kAngleRevolutions, kPi, 0.5f},
                          Case{IOOptions::kAngleRevolutions, 2 * kPi, 1.0f}, Case{7, 1.25f, 1.25f}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", " << c.radians);
        IOOptions options;
        options.angleUnit = c.unit;
        EXPECT_FLOAT_EQ(c.inUnit, options.toAngleUnit(c.radians));
        EXPECT_FLOAT_EQ(c.radians, options.fromAngleUnit(c.inUnit));
        const QX::Vector3 vector = options.toAngleUnit(QX::Vector3(c.radians, 0.0f, -c.radians));
        EXPECT_FLOAT_EQ(c.inUnit, vector[0]);
        EXPECT_EQ(0.0f, vector[1]);
        EXPECT_FLOAT_EQ(-c.inUnit, vector[2]);
        const QX::Vector3 back = options.fromAngleUnit(QX::Vector3(c.inUnit, c.inUnit, 0.0f));
        EXPECT_FLOAT_EQ(c.radians, back[0]);
        EXPECT_FLOAT_EQ(c.radians, back[1]);
    }
    // A half revolution is exactly pi and back.
    IOOptions revolutions;
    revolutions.angleUnit = IOOptions::kAngleRevolutions;
    EXPECT_EQ(0.5f, revolutions.toAngleUnit(kPi));
    EXPECT_EQ(0.5f, revolutions.toAngleUnit(QX::Vector3(kPi, kPi, kPi))[2]);
    EXPECT_EQ(kPi, revolutions.fromAngleUnit(0.5f));
}

TEST(IOOptionsTest, LengthsConvertToAndFromTheFilesUnit)
{
    // Metres in the file's unit, and a value of the file in metres. The
    // two yard factors are not exact inverses; files rely on both.
    struct Case {
        int unit;
        float metres;
        float inUnit;
        float fileValue;
        float fileValueInMetres;
    };
    for (const Case& c : {Case{IOOptions::kDistanceMetres, 1.5f, 1.5f, 2.0f, 2.0f},
                          Case{IOOptions::kDistanceCentimetres, 1.5f, 150.0f, 150.0f, 1.5f},
                          Case{IOOptions::kDistanceMillimetres, 1.5f, 1500.0f, 1500.0f, 1.5f},
                          Case{IOOptions::kDistanceInches, 0.0254f, 1.0f, 1.0f, 0.0254f},
                          Case{IOOptions::kDistanceFeet, 0.3048f, 1.0f, 1.0f, 0.3048f},
                          Case{IOOptions::kDistanceYards, 1.0f, 1.0936f, 1.0f, 0.9144f},
                          Case{-1, 1.5f, 1.5f, 2.0f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit);
        IOOptions options;
        options.distanceUnit = c.unit;
        EXPECT_FLOAT_EQ(c.inUnit, options.toLengthUnit(c.metres));
        EXPECT_FLOAT_EQ(c.fileValueInMetres, options.fromLengthUnit(c.fileValue));
        const QX::Vector3 vector = options.toLengthUnit(QX::Vector3(c.metres, -c.metres, 0.0f));
        EXPECT_FLOAT_EQ(c.inUnit, vector[0]);
        EXPECT_FLOAT_EQ(-c.inUnit, vector[1]);
        EXPECT_EQ(0.0f, vector[2]);
        const QX::Vector3 back = options.fromLengthUnit(QX::Vector3(0.0f, c.fileValue, -c.fileValue));
        EXPECT_FLOAT_EQ(c.fileValueInMetres, back[1]);
        EXPECT_FLOAT_EQ(-c.fileValueInMetres, back[2]);
    }
}

TEST(IOOptionsTest, ExportAndImportApplyTheScalesAndUndoEachOther)
{
    IOOptions options;
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    options.lengthScale = 0.5f;
    options.scale = 3.0f;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.angleScale = 2.0f;

    EXPECT_FLOAT_EQ(300.0f, options.exportLength(2.0f));
    EXPECT_FLOAT_EQ(2.0f, options.importLength(300.0f));
    EXPECT_FLOAT_EQ(360.0f, options.exportAngle(kPi));
    EXPECT_FLOAT_EQ(kPi, options.importAngle(360.0f));

    const QX::Vector3 length = options.exportLength(QX::Vector3(2.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(300.0f, length[0]);
    EXPECT_FLOAT_EQ(-150.0f, length[1]);
    const QX::Vector3 imported = options.importLength(length);
    EXPECT_FLOAT_EQ(2.0f, imported[0]);
    EXPECT_FLOAT_EQ(-1.0f, imported[1]);
    const QX::Vector3 angle = options.importAngle(options.exportAngle(QX::Vector3(kPi, 0.0f, -kPi / 4)));
    EXPECT_FLOAT_EQ(kPi, angle[0]);
    EXPECT_FLOAT_EQ(-kPi / 4, angle[2]);
}

} // namespace
