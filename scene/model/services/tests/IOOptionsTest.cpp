/*
 * Checks a record of import and export options: how it is written to and read from the attributes
 * of one XML element, and how it converts angles and lengths between the program's units and the
 * file's. The storage tests go through three helpers: one lists the attributes written, one loads
 * a record from literal text, and one saves and reloads through a document in memory. Results are
 * mostly compared as whole records, so a wrong fallback in a field the test does not mention still
 * shows. The conversion tests set fields directly and need no XML.
 */
#include "scene/model/services/IOOptions.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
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

// Pi as a float. The exact comparisons at the end of the angle test rely on this value: half a
// revolution has to give these very bits back, not merely something close.
constexpr float kPi = 3.1415927f;


// The attributes of the element the record writes, in order.
Attributes written(const IOOptions& options)
{
    // The record is saved as a child element under the root, not into the root itself, so each
    // helper looks it up by kElementName. The literals passed to read spell that element
    // IOOptions, and the two have to agree.
    AdvXMLParser::Document document("Format");
    options.saveToXML(document.getRootElement());
    Attributes result;
    // The attributes are copied out as strings in the order the element holds them, so the result
    // does not depend on the document, which ends with this function.
    for (const auto& attribute : document.getRootElement().getElement(IOOptions::kElementName).getAttributes())
        result.emplace_back(attribute->getName(), attribute->getValue());
    return result;
}

// A record read from the text of one "IOOptions" element.
IOOptions read(const std::string& element)
{
    // The parsed document owns the element being read, so it has to stay alive until loadFromXML
    // is done. The root wrapper gives the element a parent to be looked up in.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse("<Format>" + element + "</Format>");
    // Loading starts from a fresh record. Where loading leaves a field alone, the result therefore
    // holds the default, which is what the fallback cases below look for.
    IOOptions options;
    options.loadFromXML(document->getRootElement().getElement(IOOptions::kElementName));
    return options;
}

// Saves into a document in memory and loads from that same tree. No XML text is produced or parsed
// in between, so this covers the choice and conversion of attributes but not escaping. Fields that
// are not stored come back with the value of a fresh record.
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
    // A stored field left out here would be compared default against default, and the round trip
    // would pass even if the field were never saved, so a new stored field needs a line here.
    // Flags that default to true, such as isYUp and useAscii, are set to false; the others are set
    // to true.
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
    // Paths use forward slashes because loading turns backslashes into them; a path with
    // backslashes would not compare equal after a round trip.
    options.exportMergeFile = "/takes/template.fbx";
    options.exportMerging = true;
    // Assigned directly rather than through setRetargetAccuracy, which would also set the two
    // physics tick counts. Those are not stored, and this record is to differ from the defaults in
    // stored fields only.
    options.retargetAccuracy = IOOptions::kRetargetAccurate;
    options.useRetargeting = true;
    options.retargetRefFile = "/characters/reference file.kpc";
    options.retargetType = "Quadruped Rig";
    options.retargetTweak = "Arms only";
    return options;
}

TEST(IOOptionsTest, AFreshRecordWritesItsDefaultsInTheFilesOrder)
{
    // The comparison is between vectors, so order counts as much as content. Each scale and limit
    // size is a pair: the name with a leading b holds the float's bits in hexadecimal, then the
    // plain name holds decimal text, as 3f800000 and 1.0. The frame rate has only the decimal
    // form. Empty strings are still written, as empty attributes.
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
    // The default limit sizes show why the exact form matters: 3f490fdb is the float nearest pi/4,
    // about 0.7853982, while the text 0.785398 reads as a float a few steps lower. From the
    // decimal text alone this comparison would fail.
    EXPECT_EQ(IOOptions(), roundTrip(IOOptions()));
}

TEST(IOOptionsTest, EveryStoredFieldComesBackAndTheUnstoredOnesStartAfresh)
{
    const IOOptions stored = changedStoredFields();
    EXPECT_EQ(stored, roundTrip(stored));

    // The fields set from here on have no attribute. The reloaded record is compared with stored,
    // not with transient, so the test fails if one of them were written and read back, or if
    // loading left it at anything but its fresh value.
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
    // Starts with every stored field changed and adds a few that are not stored, because
    // setDefaults has to reset both kinds, unlike loading, which concerns only what the element
    // carries.
    IOOptions options = changedStoredFields();
    options.takeNames = {"Take 001"};
    options.rootNodeName = "Hips";
    options.physicsTicks = 2;

    options.setDefaults();

    EXPECT_EQ(IOOptions(), options);
}

TEST(IOOptionsTest, EachAccuracySetsItsPhysicsTicks)
{
    // The last two rows lie outside the three known accuracies: the number itself is still taken,
    // but the tick counts stay as they were.
    const struct {
        int accuracy;
        int initialTicks;
        int ticks;
    } cases[] = {{IOOptions::kRetargetFast, 12, 2},
                 {IOOptions::kRetargetMedium, 30, 5},
                 {IOOptions::kRetargetAccurate, 50, 10},
                 {3, 7, 8},
                 {-1, 7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accuracy);
        IOOptions options;
        // 7 and 8 occur in none of the known rows, so a tick count that was not set cannot be
        // mistaken for one that was.
        options.initialPhysicsTicks = 7;
        options.physicsTicks = 8;
        options.setRetargetAccuracy(c.accuracy);
        EXPECT_EQ(c.accuracy, options.retargetAccuracy);
        EXPECT_EQ(c.initialTicks, options.initialPhysicsTicks);
        EXPECT_EQ(c.ticks, options.physicsTicks);
    }
}

TEST(IOOptionsTest, TheReferenceFrameIsStoredByName)
{
    struct Case {
        int frame;
        const char* name;
    };
    // Two constants share the name Parent, so the file does not tell them apart; the name Parent
    // reads back as ParentFrame.
    for (const Case& c : {Case{ObjectNode::WorldFrame, "World"}, Case{ObjectNode::CharacterFrame, "Character"},
                          Case{ObjectNode::ParentFrame, "Parent"}, Case{ObjectNode::ParentFrameAlias, "Parent"}}) {
        SCOPED_TRACE(c.frame);
        IOOptions options;
        options.refFrame = c.frame;
        const Attributes attributes = written(options);
        const auto found = std::find_if(attributes.begin(), attributes.end(),
                                        [](const auto& attribute) { return attribute.first == "refFrame"; });
        // This has to be a fatal check, since the next line dereferences the iterator.
        ASSERT_NE(attributes.end(), found);
        EXPECT_EQ(c.name, found->second);
    }
}

// What an element without any attribute reads: absent ints and floats read
// 0 and flags false, except where a group keeps its defaults.
IOOptions emptyElementRecord()
{
    // Only fields whose default differs from the absent reading need a line: the end frame goes
    // from 60 to 0, the rate from 30 to 0, isYUp from true to false and the accuracy from 1 to 0.
    // The start frame, the offset and the units already default to 0.
    IOOptions options;
    options.endFrame = 0;
    options.frameRate = 0.0f;
    options.isYUp = false;
    options.retargetAccuracy = IOOptions::kRetargetFast;
    return options;
}

// Older files lack attributes; each group falls back its own way.
TEST(IOOptionsTest, EachGroupReadsWhatIsThereAndFallsBackForWhatIsNot)
{
    // A case is an element's text and a function that changes the empty element's record into the
    // expected one, so it names only what differs from reading no attributes at all. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* element;
        void (*expect)(IOOptions&);
    };
    const Case cases[] = {
        {"<IOOptions/>", [](IOOptions&) {}},
        {R"(<IOOptions startFrame="4" endFrame="90" frameRate="23.976" frameOffset="-7" angleUnit="1"
            distanceUnit="4" massUnit="3" isYUp="true" includeAllChannels="true" exportUnboundedAngles="true"/>)",
         [](IOOptions& o) {
             // Units are stored by number, unlike the reference frame: angleUnit 1 is radians and
             // distanceUnit 4 is feet.
             o.startFrame = 4;
             o.endFrame = 90;
             o.frameRate = 23.976f;
             o.frameOffset = -7;
             o.angleUnit = IOOptions::kAngleRadians;
             o.distanceUnit = IOOptions::kDistanceFeet;
             o.massUnit = 3;
             o.isYUp = true;
             o.includeAllChannels = true;
             o.exportUnboundedAngles = true;
         }},
        // A flag is true only for the text "true".
        {R"(<IOOptions isYUp="TRUE" exportMerging="1"/>)", [](IOOptions&) {}},
        // The reference frame by name, in any letter case; any other name,
        // even an empty one, is the parent.
        {R"(<IOOptions refFrame="Character"/>)", [](IOOptions& o) { o.refFrame = ObjectNode::CharacterFrame; }},
        {R"(<IOOptions refFrame="character"/>)", [](IOOptions& o) { o.refFrame = ObjectNode::CharacterFrame; }},
        {R"(<IOOptions refFrame="parent"/>)", [](IOOptions& o) { o.refFrame = ObjectNode::ParentFrame; }},
        {R"(<IOOptions refFrame="Other"/>)", [](IOOptions& o) { o.refFrame = ObjectNode::ParentFrame; }},
        {R"(<IOOptions refFrame=""/>)", [](IOOptions& o) { o.refFrame = ObjectNode::ParentFrame; }},
        {R"(<IOOptions refFrame="World"/>)", [](IOOptions& o) { o.refFrame = ObjectNode::WorldFrame; }},
        {R"(<IOOptions refFrame="WORLD" startFrame="2"/>)", [](IOOptions& o) { o.startFrame = 2; }},
        // Without "createHingeLimits" the file predates every limit option.
        {R"(<IOOptions createTwistLimits="true" createSwingLimits="true" autoStretchLimits="true"
            hingeLimitSize="0.1" twistLimitSize="0.2" swingLimitSize="0.3"/>)",
         [](IOOptions&) {}},
        {R"(<IOOptions createHingeLimits="true" createTwistLimits="true" hingeLimitSize="0.1"/>)",
         [](IOOptions& o) {
             // With createHingeLimits present the whole limit group is read, and its absent
             // members no longer keep their defaults: the twist and swing sizes become 0 instead
             // of about 0.785. In the case before, the same attributes are ignored because that
             // one is missing.
             o.createHingeLimits = true;
             o.createTwistLimits = true;
             o.hingeLimitSize = 0.1f;
             o.twistLimitSize = 0.0f;
             o.swingLimitSize = 0.0f;
         }},
        // Without "singleNode" the node and file switches keep their
        // defaults.
        {R"(<IOOptions passwordProtected="true" useParentTransforms="false" useAscii="false"/>)", [](IOOptions&) {}},
        {R"(<IOOptions singleNode="true" useAscii="true"/>)",
         [](IOOptions& o) {
             // singleNode plays the same part for its group. Once it is there, the absent
             // useParentTransforms reads false although its default is true, and useAscii stays
             // true only because the element says so.
             o.singleNode = true;
             o.useParentTransforms = false;
         }},
        // Switches of newer writers are read where present.
        {R"(<IOOptions deleteExisting="false" mustCreateAnimEvent="false" mustCreateSimulationEvents="false"
            retargetType="" retargetTweak="Legs"/>)",
         [](IOOptions& o) {
             // These attributes are judged one by one, with no marker for a group: the empty
             // element leaves them at their defaults. An empty retargetType counts as present and
             // replaces the default name.
             o.deleteExisting = false;
             o.mustCreateAnimEvent = false;
             o.mustCreateSimulationEvents = false;
             o.retargetType.clear();
             o.retargetTweak = "Legs";
         }},
        // Read whether or not the others are there.
        {R"(<IOOptions useRetargeting="true" retargetRefFile="characters\ref.kpc" retargetAccuracy="2"
            exportMergeFile="takes\base\template.fbx" exportMerging="true"/>)",
         [](IOOptions& o) {
             // Backslashes in both paths come out as forward slashes, whatever the platform.
             o.useRetargeting = true;
             o.retargetRefFile = "characters/ref.kpc";
             o.retargetAccuracy = IOOptions::kRetargetAccurate;
             o.exportMergeFile = "takes/base/template.fbx";
             o.exportMerging = true;
         }},
        // The exact form wins over the decimal text (3f000000 is 0.5); the
        // decimal text alone still reads; a scale of 0 keeps 1.
        {R"(<IOOptions blengthScale="3f000000" lengthScale="0.25" bscale="3f000000" scale="0.25"
            massScale="2" angleScale="3"/>)",
         [](IOOptions& o) {
             // Both forms are given on purpose with different values, 0.5 as bits and 0.25 as
             // text, so the result tells which was used. The mass and angle scales have only the
             // text.
             o.lengthScale = 0.5f;
             o.scale = 0.5f;
             o.massScale = 2.0f;
             o.angleScale = 3.0f;
         }},
        {R"(<IOOptions lengthScale="0" bmassScale="00000000" angleScale="0" scale="0.0"/>)", [](IOOptions&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A new baseline for each case, as the expect function modifies the record it is given.
        IOOptions expected = emptyElementRecord();
        c.expect(expected);
        EXPECT_EQ(expected, read(c.element));
    }
    // A scale that reads as 0 would turn every length written into 0 and
    // every length read into infinity.
    EXPECT_EQ(2.5f, read("<IOOptions/>").importLength(2.5f));
    // 2.5 comes through unchanged in both directions because the absent unit reads 0, which is
    // metres, and both scales that act on lengths stay at 1.
    EXPECT_EQ(2.5f, read("<IOOptions/>").exportLength(2.5f));
}

// A number of the options that is not one number of its kind is refused
// naming the attribute and the text: "abc" read as frame 0 in silence and
// "12abc" as frame 12.
TEST(IOOptionsTest, ANumberThatIsNotOneNumberIsRefused)
{
    // Three refusals are told apart: text that is not a whole number, a whole number outside the
    // range of int, and text that is not a number at all. 2147483648 is one more than the largest
    // 32-bit int. 1e40 is refused as not whole, since an exponent is not accepted for an int.
    // Empty text appears in quotes so that the message still shows something in its place.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<IOOptions startFrame="abc"/>)", "The attribute startFrame of <IOOptions> is abc, not a whole number"},
        {R"(<IOOptions endFrame="12abc"/>)", "The attribute endFrame of <IOOptions> is 12abc, not a whole number"},
        {R"(<IOOptions frameOffset=""/>)", "The attribute frameOffset of <IOOptions> is \"\", not a whole number"},
        {R"(<IOOptions startFrame="1e40"/>)", "The attribute startFrame of <IOOptions> is 1e40, not a whole number"},
        {R"(<IOOptions angleUnit="2147483648"/>)",
         "The attribute angleUnit of <IOOptions> is 2147483648, beyond the whole numbers an int holds"},
        {R"(<IOOptions frameRate="30fps"/>)", "The attribute frameRate of <IOOptions> is 30fps, not a number"},
        {R"(<IOOptions lengthScale="2x"/>)", "The attribute lengthScale of <IOOptions> is 2x, not a number"},
    };
    for (const auto& [element, refusal] : cases) {
        // Caught by hand because the message is checked as well as the type. Reaching the line
        // after read means that the element was accepted; the failure recorded there does not stop
        // the remaining cases.
        try {
            read(element);
            ADD_FAILURE() << element << " taken";
        } catch (const InvalidXMLException& e) {
            EXPECT_EQ(refusal, std::string(e.what()));
        }
    }
}

TEST(IOOptionsTest, WithExactFloatsOffNeitherFormOfTheScalesAndSizesIsWritten)
{
    IOOptions options = changedStoredFields();
    std::vector<std::string> names;
    // Declared outside the block so that it outlives the switch below, as does the list of names.
    IOOptions reread;
    {
        // The switch is an object whose life ends with the inner block, so both the listing and
        // the round trip have to happen inside it. The checks come after it.
        BinaryAttributes off(false);
        for (const auto& [name, value] : written(options))
            names.push_back(name);
        reread = roundTrip(options);
    }

    for (const char* name : {"lengthScale", "massScale", "angleScale", "scale", "hingeLimitSize", "twistLimitSize",
                             "swingLimitSize"}) {
        // Both spellings are looked for: lengthScale and blengthScale, for example.
        EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), name)) << name;
        EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), std::string("b") + name)) << name;
    }
    // A fresh record writes 43 attributes with exact floats on. The seven scales and sizes account
    // for two each, and 43 - 14 leaves 29. A new stored field changes this count. The frame rate
    // is still among them, as it is not part of any pair.
    EXPECT_EQ(29u, names.size());
    // They read back as absent: the scales keep 1, the sizes of a file with
    // the limit group read 0.
    IOOptions expected = options;
    // Starting from the changed record, only the seven values that were not written are replaced;
    // the rest has to survive the trip.
    expected.lengthScale = 1.0f;
    expected.massScale = 1.0f;
    expected.angleScale = 1.0f;
    expected.scale = 1.0f;
    expected.hingeLimitSize = 0.0f;
    expected.twistLimitSize = 0.0f;
    expected.swingLimitSize = 0.0f;
    EXPECT_EQ(expected, reread);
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
    // The last frame is count - 1, so -5..20 of 10 becomes 0..9. An end before the start is raised
    // to it: 7..3 becomes 7..7. The start is raised to 0 but not lowered to the count, so 12..30
    // of 10 gives 12..12. With a count of 0 the range is 0..0.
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
    // Each row is used in both directions, so radians and inUnit have to be the same angle: pi is
    // 180 degrees or half a revolution. Unit 7 is none of the known ones and leaves the value in
    // radians.
    for (const Case& c : {Case{IOOptions::kAngleDegrees, kPi, 180.0f}, Case{IOOptions::kAngleDegrees, -kPi / 2, -90.0f},
                          Case{IOOptions::kAngleRadians, 1.25f, 1.25f}, Case{IOOptions::kAngleRevolutions, kPi, 0.5f},
                          Case{IOOptions::kAngleRevolutions, 2 * kPi, 1.0f}, Case{7, 1.25f, 1.25f}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", " << c.radians);
        IOOptions options;
        options.angleUnit = c.unit;
        EXPECT_FLOAT_EQ(c.inUnit, options.toAngleUnit(c.radians));
        EXPECT_FLOAT_EQ(c.radians, options.fromAngleUnit(c.inUnit));
        // The vector forms have to treat each component on its own and agree with the scalar
        // forms; different values and signs per component would show a mixed-up index.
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
    // Compared with EXPECT_EQ, as the tolerance of EXPECT_FLOAT_EQ above would let a result
    // through that is a few float steps off.
    EXPECT_EQ(0.5f, revolutions.toAngleUnit(kPi));
    EXPECT_EQ(0.5f, revolutions.toAngleUnit(QX::Vector3(kPi, kPi, kPi))[2]);
    EXPECT_EQ(kPi, revolutions.fromAngleUnit(0.5f));
}

TEST(IOOptionsTest, LengthsConvertToAndFromTheFilesUnit)
{
    // Metres in the file's unit, and a value of the file in metres. The
    // two yard factors are not exact inverses; files rely on both.
    struct Case {
        // Two separate pairs, because one row cannot always serve both directions. For yards, 1
        // metre gives 1.0936 and 1 yard gives 0.9144 metres, but 1.0936 * 0.9144 is about
        // 0.999988, so a length taken there and back shrinks slightly. Unit -1 is unknown and acts
        // as metres.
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
    // The scales all differ from 1 and from each other, so a factor that is left out, applied
    // twice or taken from the wrong field changes the result.
    IOOptions options;
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    options.lengthScale = 0.5f;
    options.scale = 3.0f;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.angleScale = 2.0f;

    // 2 metres are 200 centimetres; times the length scale 0.5 and the general scale 3 that makes
    // 300. Import divides by the same factors.
    EXPECT_FLOAT_EQ(300.0f, options.exportLength(2.0f));
    EXPECT_FLOAT_EQ(2.0f, options.importLength(300.0f));
    // Pi is 180 degrees, and the angle scale 2 makes it 360. The general scale 3 does not enter
    // into angles.
    EXPECT_FLOAT_EQ(360.0f, options.exportAngle(kPi));
    EXPECT_FLOAT_EQ(kPi, options.importAngle(360.0f));

    const QX::Vector3 length = options.exportLength(QX::Vector3(2.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(300.0f, length[0]);
    EXPECT_FLOAT_EQ(-150.0f, length[1]);
    const QX::Vector3 imported = options.importLength(length);
    EXPECT_FLOAT_EQ(2.0f, imported[0]);
    EXPECT_FLOAT_EQ(-1.0f, imported[1]);
    // The trip through the file's unit and back has to restore each component: -pi/4 goes out as
    // -90, which is -45 degrees times 2, and returns as -pi/4.
    const QX::Vector3 angle = options.importAngle(options.exportAngle(QX::Vector3(kPi, 0.0f, -kPi / 4)));
    EXPECT_FLOAT_EQ(kPi, angle[0]);
    EXPECT_FLOAT_EQ(-kPi / 4, angle[2]);
}

} // namespace
