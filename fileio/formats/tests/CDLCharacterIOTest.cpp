/*
 * Drives the CDL reader with fixture files and with short texts written in the tests, then
 * compares the character it builds, the console lines, the errors and the warnings with what is
 * expected. SetUp aims the reader at the fixture's own character, so a test reads first and then
 * looks the results up by name: a joint under its segment's name, a body under that name plus
 * "Mass". Input goes in through readText for bare parsing, loadFromFile for the whole import, or
 * checkImportFile, which gathers warnings and builds nothing. GoogleTest makes a new fixture for
 * each test, but within one test the character and the reader's options carry over from read to
 * read.
 */
#include "fileio/formats/CDLCharacterIO.h"
#include "fileio/tests/RegisteredFormats.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using QXData::CharacterData;

namespace {

// An absolute tolerance, used for lengths, densities, radians and matrix cells alike; it absorbs
// float rounding such as a cosine of 90 degrees that is not exactly 0.
constexpr float kCdlTolerance = 1e-5f;
constexpr double kCdlPi = 3.14159265358979323846;

std::string cdlFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/cdl/" + name;
}

// Works in double and narrows only at the end, so the expected value loses precision once: 45
// gives about 0.785398 and -30 about -0.523599.
float cdlRadians(double degrees)
{
    return static_cast<float>(degrees * kCdlPi / 180.0);
}

class CDLCharacterIOTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite, and not again for each test
    // as it does SetUp.
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    // The current request is taken and only its target replaced, so its other settings stay as the
    // reader set them. A reader made inside a test does not get this target and has to be given
    // one.
    void SetUp() override { io.setImportRequest(io.getImportRequest().withTarget(&character)); }

    // Reads the text without reset or settling; the console lines it wrote.
    std::string readText(const std::string& text, bool expectParsed = true)
    {
        std::istringstream in(text);
        // GoogleTest allows one stdout capture at a time, so a caller must not have one open when
        // it calls readText.
        testing::internal::CaptureStdout();
        const bool parsed = io.readCharacter(in);
        const std::string console = testing::internal::GetCapturedStdout();
        // A mismatch is recorded with the text that caused it, but does not stop the helper, so
        // the caller still gets the console output to compare.
        EXPECT_EQ(expectParsed, parsed) << text;
        return console;
    }

    // The body has to exist and to have an inertial body, since the pointer is followed without a
    // check; tests that are unsure look the body up with findMetaBody first.
    const Geometry& shapeOf(const std::string& body)
    {
        return character.getMetaBody(body).getInertialBody()->getGeometry();
    }

    // Members are built in the order declared and destroyed in reverse. The directory must come
    // before tmp, whose initializer reads its path, and the character before io, which is given
    // its address and so goes away first.
    TempDir temporary;
    ScopedEnv tmp{"TMPDIR", temporary.path().string()};
    CharacterData character;
    CDLCharacterIO io;
};

TEST_F(CDLCharacterIOTest, AFileBuildsBodiesJointsAndParentsAndSettlesThroughTheCharacterFile)
{
    testing::internal::CaptureStdout();
    io.loadFromFile(cdlFixture("three_segments.cdl"));
    const std::string console = testing::internal::GetCapturedStdout();

    // The settling pass may add the character loader's own lines after ours.
    EXPECT_EQ(0u, console.rfind(std::string(CDLCharacterIO::kOpenedLine) + "\n", 0)) << console;
    EXPECT_EQ(std::string::npos, console.find("Default to")) << console;
    EXPECT_EQ("walker", character.getName());
    for (const char* body : {"pelvisMass", "thighMass", "shinMass"})
        EXPECT_NE(nullptr, character.findMetaBody(body)) << body;
    EXPECT_EQ(Geometry::Cuboid, shapeOf("pelvisMass").getKind());
    EXPECT_NEAR(0.3f, shapeOf("pelvisMass").getParam(0), kCdlTolerance);
    EXPECT_NEAR(0.1f, shapeOf("pelvisMass").getParam(2), kCdlTolerance);
    EXPECT_NEAR(2.5f, character.getMetaBody("pelvisMass").getInertialBody()->getDensity(), kCdlTolerance);
    EXPECT_EQ(Geometry::Sphyl, shapeOf("thighMass").getKind());
    EXPECT_EQ(Geometry::Sphere, shapeOf("shinMass").getKind());

    // Six degrees, one and three give an RPRO joint, a hinge and a
    // skeletal joint, each below the segment named as its parent.
    auto* thigh = dynamic_cast<QXData::HingeData*>(character.findRelationship("thigh"));
    // The cast gives null both when no joint has this name and when it has another kind, so one
    // check covers both. The checks below are ASSERTs because the pointers are followed
    // afterwards.
    auto* shin = dynamic_cast<QXData::SkeletalJointData*>(character.findRelationship("shin"));
    ASSERT_NE(nullptr, thigh);
    ASSERT_NE(nullptr, shin);
    // The first segment is the root's, whatever its dof line.
    EXPECT_EQ("pelvis", character.getRoot()->getName());
    EXPECT_EQ(character.getRoot(), thigh->getParent());
    EXPECT_EQ(thigh, shin->getParent());
    EXPECT_EQ("thighMass", thigh->getMetaBodyName1());
    // Row 3 of the matrix holds the translation, so cells (3, 0) and (3, 1) are the joint's x and
    // y offsets.
    EXPECT_NEAR(0.1f, thigh->getLocalTM()(3, 0), kCdlTolerance);
    EXPECT_NEAR(-0.2f, thigh->getLocalTM()(3, 1), kCdlTolerance);
}

TEST_F(CDLCharacterIOTest, OrderKeepsOnlyTheDofDegreesAndTakesAllWithoutADofLine)
{
    // Segment a has no dof line, so each degree its order line names is kept and only "junk" falls
    // out, leaving tx, rz, ry. Segment b allows rx, ry and rz, so tx is dropped and rz, ry, rx
    // remain, in the sequence of the order line and not of the dof line.
    readText("units m object o\n"
             "segment a\n order tx rz junk ry\n"
             "segment b\n parent a\n dof rx ry rz\n order tx rz ry rx\n"
             "end\n");
    const std::vector<ChannelValue>* root = io.findChannels("a");
    const std::vector<ChannelValue>* filtered = io.findChannels("b");
    // A null pointer has to end the test here, because both lists are dereferenced in the loops
    // below.
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, filtered);
    std::vector<int> rootTypes;
    for (const ChannelValue& c : *root)
        rootTypes.push_back(c.type);
    std::vector<int> filteredTypes;
    for (const ChannelValue& c : *filtered)
        filteredTypes.push_back(c.type);
    EXPECT_EQ((std::vector<int>{ChannelValue::kTranslationX, ChannelValue::kRotationZ, ChannelValue::kRotationY}),
              rootTypes);
    EXPECT_EQ((std::vector<int>{ChannelValue::kRotationZ, ChannelValue::kRotationY, ChannelValue::kRotationX}),
              filteredTypes);
    // Without a dof line the segment names the root joint.
    EXPECT_EQ("a", character.getRoot()->getName());
    EXPECT_EQ(character.getRoot(), character.getRelationship("b").getParent());
}

TEST_F(CDLCharacterIOTest, HingeTakesTheRxLimitsInRadiansAndAngleWordsAreCaseBlind)
{
    testing::internal::CaptureStdout();
    io.loadFromFile(cdlFixture("crlf_hinge.cdl"));
    testing::internal::GetCapturedStdout();
    auto* leg = dynamic_cast<QXData::HingeData*>(character.findRelationship("leg"));
    ASSERT_NE(nullptr, leg);
    // Limit 1 is the first number of the pair, limit 0 the second; the rz
    // pair is not the hinge's.
    const QXData::HingeLimit& limit = leg->getHingeFrame()->getLimit();
    // The lower limit expected here is the larger number, 45 against -30: the pair is taken by
    // position and not sorted by size.
    EXPECT_NEAR(cdlRadians(45.0), limit.getLowerLimit(), kCdlTolerance);
    EXPECT_NEAR(cdlRadians(-30.0), limit.getUpperLimit(), kCdlTolerance);
    EXPECT_NEAR(2.0f, shapeOf("hipMass").getParam(1), kCdlTolerance) << "a carriage return ends the line";

    // The two reads use the names s and s2 because both build into the same character, with no
    // reset between them. Each read writes the unit it finds into the import options, where the
    // test picks it up.
    readText("units m object o angles RADIANS segment s end");
    EXPECT_EQ(IOOptions::kAngleRadians, io.getImportOptions().angleUnit);
    readText("units m object o angles Revolutions segment s2 end");
    EXPECT_EQ(IOOptions::kAngleRevolutions, io.getImportOptions().angleUnit);
}

TEST_F(CDLCharacterIOTest, PrimitiveWordsFallBackWithTheirConsoleLines)
{
    struct Case {
        const char* word;
        Geometry::Kind kind;
        // Null means that the word is accepted silently; otherwise this is the single line the
        // reader must print.
        const char* line;
    };
    const std::vector<Case> cases = {
        {"box", Geometry::Cuboid, nullptr},
        {"sphere", Geometry::Sphere, nullptr},
        {"tube", Geometry::Sphyl, nullptr},
        {"line", Geometry::Sphyl, CDLCharacterIO::kLineFallback},
        {"billboard", Geometry::Cuboid, CDLCharacterIO::kBillboardFallback},
        {"cone", Geometry::Sphere, CDLCharacterIO::kUnknownGeometry},
    };
    for (const Case& c : cases) {
        // Each case builds a segment s again, so the body of the case before has to be gone first.
        character.reset();
        const std::string console =
            readText(std::string("units m object o segment s primitive ") + c.word + " end");
        EXPECT_EQ(c.kind, shapeOf("sMass").getKind()) << c.word;
        // The whole console text is compared, so an extra line fails as well as a missing one. The
        // null test comes first because a std::string must not be made from a null pointer.
        EXPECT_EQ(c.line ? std::string(c.line) + "\n" : std::string(), console) << c.word;
    }
}

TEST_F(CDLCharacterIOTest, JointKindsFollowTheDegreeCountAndOtherCountsGetNoJoint)
{
    // The dof counts are the point here: n names none and gets a null relationship, two names two
    // and gets a console line but no joint, and six names six and gets an RPRO joint. The body of
    // segment two is still built.
    const std::string console = readText("units m object o\nsegment r\n"
                                         "segment n\n parent r\n dof\n"
                                         "segment two\n parent r\n dof rx ry\n translate 1 2 3\n"
                                         "segment six\n parent r\n dof rx ry rz tx ty tz\n"
                                         "  translate 0.5 1.5 2.5 9 9\n rotate 0 0 90\n"
                                         "end\n");
    EXPECT_NE(nullptr, dynamic_cast<QXData::NullRelationshipData*>(character.findRelationship("n")));
    EXPECT_EQ(nullptr, character.findRelationship("two"));
    EXPECT_NE(nullptr, character.findMetaBody("twoMass"));
    EXPECT_EQ(std::string(CDLCharacterIO::kNoJointKindLine) + "two\n", console);
    auto* six = dynamic_cast<QXData::RPROJointData*>(character.findRelationship("six"));
    ASSERT_NE(nullptr, six);
    // The first three numbers of a longer translate line, then a quarter
    // turn about Z that carries the translation with it.
    const QX::Matrix4& tm = six->getLocalTM();
    EXPECT_NEAR(0.0f, tm(0, 0), kCdlTolerance);
    // Only the length of the x and y part is compared, so the check holds whichever way the
    // quarter turn goes: the square root of 0.25 + 2.25 is about 1.5811 before and after. The z
    // offset of 2.5 lies on the turning axis and stays.
    const float length = std::sqrt(tm(3, 0) * tm(3, 0) + tm(3, 1) * tm(3, 1));
    EXPECT_NEAR(std::sqrt(0.5f * 0.5f + 1.5f * 1.5f), length, kCdlTolerance);
    EXPECT_NEAR(2.5f, tm(3, 2), kCdlTolerance);
}

TEST_F(CDLCharacterIOTest, PlacementKeywordsMoveTheBodyOrTheJoint)
{
    // Segment b has two transforms. The first comes before its dof line, when there is no joint
    // yet, and its numbers are skipped; density 4 after it must still be read. The second follows
    // the dof line and sets the joint, three numbers to a row with a letter closing each row.
    readText("units m object o\n"
             "segment r\n primitive tube\n centre 1 2 3\n bone_rotate 0 0 90\n"
             "segment b\n parent r\n primitive box\n axis X\n bone_rotate 0 0 90\n"
             "  transform 9 9 9 a 9 9 9 b 9 9 9 c 9 9 9 d density 4\n"
             "  dof rx ry rz\n transform 0 1 0 a -1 0 0 b 0 0 1 c 4 5 6 d\n"
             "end\n");
    // The capsule's whole transform turns a quarter about Z, its centre
    // with it.
    const QX::Matrix4& root = character.getMetaBody("rMass").getLocalTM();
    // A quarter turn about Z takes the centre (1, 2, 3) to x of size 2, y of size 1 and an
    // unchanged z of 3. The absolute values leave the direction of the turn open.
    EXPECT_NEAR(0.0f, root(0, 0), kCdlTolerance);
    EXPECT_NEAR(1.0f, std::fabs(root(0, 1)), kCdlTolerance);
    EXPECT_NEAR(1.0f, std::fabs(root(3, 1)), kCdlTolerance);
    EXPECT_NEAR(2.0f, std::fabs(root(3, 0)), kCdlTolerance);
    EXPECT_NEAR(3.0f, root(3, 2), kCdlTolerance);
    // A box takes the axis turn but no bone rotation, whose numbers are
    // skipped like the transform before any joint.
    const QX::Matrix4& box = character.getMetaBody("bMass").getLocalTM();
    // Row 2 becomes (1, 0, 0), so the body's own Z axis now lies along X. Cell (1, 1) shows that
    // the bone rotation was left out: a further quarter turn about Z would make it 0.
    EXPECT_NEAR(-1.0f, box(0, 2), kCdlTolerance);
    EXPECT_NEAR(1.0f, box(2, 0), kCdlTolerance);
    EXPECT_NEAR(1.0f, box(1, 1), kCdlTolerance);
    EXPECT_NEAR(4.0f, character.getMetaBody("bMass").getInertialBody()->getDensity(), kCdlTolerance);
    const QX::Matrix4& joint = character.getRelationship("b").getLocalTM();
    // The rows come back as written: a is (0, 1, 0), b is (-1, 0, 0), c is (0, 0, 1), and d
    // supplies the translation, with 4 in x and 6 in z.
    EXPECT_NEAR(1.0f, joint(0, 1), kCdlTolerance);
    EXPECT_NEAR(-1.0f, joint(1, 0), kCdlTolerance);
    EXPECT_NEAR(1.0f, joint(2, 2), kCdlTolerance);
    EXPECT_NEAR(4.0f, joint(3, 0), kCdlTolerance);
    EXPECT_NEAR(6.0f, joint(3, 2), kCdlTolerance);
}

TEST_F(CDLCharacterIOTest, SettingsAndOptionsElement)
{
    fileiotest::registerProgramFormats();
    // These are the settings of an untouched reader, so they must be checked before the mass scale
    // is changed below, which would also make the import and export options differ.
    EXPECT_EQ(FileIOInterface::kCharacterContent, io.getContentKind());
    EXPECT_EQ(IOOptions::kDistanceMetres, io.getImportOptions().distanceUnit);
    EXPECT_EQ(IOOptions::kAngleDegrees, io.getImportOptions().angleUnit);
    EXPECT_TRUE(io.getImportOptions().isYUp);
    EXPECT_EQ(io.getImportOptions(), io.getExportOptions());
    EXPECT_EQ("%11.3f", io.getNumberFormat().getFloatFormat());
    EXPECT_EQ("%d", io.getNumberFormat().getIntFormat());
    EXPECT_TRUE(io.canCreateTwistSwingLimits());
    const FileDialogOffers offers = io.getDialogOffers();
    for (bool answer : {offers.exportUpAxis, offers.exportUnits, offers.editExportFrameRate, offers.importFrameOffset,
                        offers.animationEvent, offers.simulationEvents})
        EXPECT_FALSE(answer);

    AdvXMLParser::Document document("Formats");
    io.getImportOptions().massScale = 2.0f;
    io.saveToXML(document.getRootElement());
    AdvXMLParser::Element& own = document.getRootElement().getElement("CDL");
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(own));
    // A second reader takes the element, so the 2 it reports has travelled through the XML instead
    // of being left over in io. The first reader keeps its own 2 for the density check, where 3 /
    // 2 gives 1.5.
    CDLCharacterIO read;
    read.loadFromXML(own);
    EXPECT_FLOAT_EQ(2.0f, read.getImportOptions().massScale);
    // The mass scale divides the file's densities.
    readText("units m object o segment s density 3 end");
    EXPECT_NEAR(1.5f, character.getMetaBody("sMass").getInertialBody()->getDensity(), kCdlTolerance);
}

TEST_F(CDLCharacterIOTest, UnitsScaleAndSkippedKeywordsLeaveWhatTheyShould)
{
    // Inches are set before the load so that a unit word the reader does not convert can be seen
    // to leave the option alone; the fixture's word is "cm".
    io.getImportOptions().distanceUnit = IOOptions::kDistanceInches;
    testing::internal::CaptureStdout();
    io.loadFromFile(cdlFixture("root_only.cdl"));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(IOOptions::kDistanceInches, io.getImportOptions().distanceUnit) << "only m sets metres";
    const std::string expected = std::string(CDLCharacterIO::kOpenedLine) + "\n" +
                                 CDLCharacterIO::kBillboardFallback + "\n" + CDLCharacterIO::kScaleWarning + "\n";
    // A backward search from position 0 can match only at the start, so this asks whether the
    // console begins with the three lines in this order. Whatever the settling pass prints after
    // them is allowed.
    EXPECT_EQ(0u, console.rfind(expected, 0)) << console;
    EXPECT_EQ("lone", character.getName());
    EXPECT_EQ(Geometry::Cuboid, shapeOf("bodyMass").getKind());
}

TEST_F(CDLCharacterIOTest, FailuresReportAndKeepWhatWasBuilt)
{
    struct Case {
        const char* name;
        const char* text;
        const char* kept;  // a body part built before the failure, or null
        bool parseError;   // the parse message, else the exception named below
    };
    // The kept column follows the point of failure: the first three texts stop before a body
    // exists, "unfinished" has already built sMass when the text runs out, and segment t has its
    // body before the parent "ghost" is looked up.
    const std::vector<Case> cases = {
        {"no units", "object o segment s end", nullptr, true},
        {"no object", "units m segment s end", nullptr, true},
        {"no segment", "units m object o angles degrees", nullptr, true},
        {"unfinished", "units m object o segment s", "sMass", true},
        {"unknown parent", "units m object o segment s segment t parent ghost end", "tMass", false},
        {"repeated segment", "units m object o segment s segment s end", "sMass", false},
    };
    // The character is not reset here, since loadFromFile clears it at the start of each load.
    // Without that, the sMass left by "unfinished" would still be there when the next text names
    // segment s.
    for (const Case& c : cases) {
        const std::filesystem::path file = temporary / "bad.cdl";
        TempDir::writeFile(file, c.text);
        testing::internal::CaptureStdout();
        // Handlers are tried in the order written, so the two specific exceptions stand ahead of
        // QXException, which is left for the parse failures.
        try {
            io.loadFromFile(file.string());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const NotFoundException& e) {
            EXPECT_FALSE(c.parseError) << c.name;
            EXPECT_NE(std::string::npos, std::string(e.what()).find("ghost")) << c.name;
        } catch (const DuplicateNameException&) {
            EXPECT_FALSE(c.parseError) << c.name;
        } catch (const QXException& e) {
            EXPECT_TRUE(c.parseError) << c.name;
            EXPECT_EQ(std::string(CDLCharacterIO::kParseError) + file.string() + "\n", e.what()) << c.name;
        }
        // Runs whether or not the load threw, because a capture left open would make the next
        // CaptureStdout fail.
        testing::internal::GetCapturedStdout();
        if (c.kept)
            EXPECT_NE(nullptr, character.findMetaBody(c.kept)) << c.name;
        else
            EXPECT_TRUE(character.getMetaBodies().empty()) << c.name;
    }

    // A size no shape can hold is refused, naming the file and the size.
    const std::filesystem::path negative = temporary / "negative.cdl";
    TempDir::writeFile(negative, "units m object o segment s primitive sphere radius -5 end");
    testing::internal::CaptureStdout();
    try {
        io.loadFromFile(negative.string());
        ADD_FAILURE() << "a negative radius read";
    } catch (const QXException& e) {
        // The whole message is compared: the parse error with the path, a line break, and then the
        // shape's own reason with the rejected number in it.
        EXPECT_EQ(std::string(CDLCharacterIO::kParseError) + negative.string() +
                      "\nThe radius of the Sphere cannot be -5, below 0: the size of a Sphere cannot be negative",
                  e.what());
    }
    testing::internal::GetCapturedStdout();

    // A file that cannot be opened builds nothing and is named.
    const std::string missing = (temporary / "missing.cdl").string();
    try {
        io.loadFromFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const QXException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(missing));
    }
    // The load of the negative radius came just before on the same character, so an empty list
    // also shows that a failed opening leaves no bodies from an earlier load.
    EXPECT_TRUE(character.getMetaBodies().empty());
}

// A word that a closed list does not hold (a keyword, a unit, a primitive,
// an axis or a degree name), as damage leaves it, is passed by and its
// default kept: the check before the import tells each, naming the file
// and the line, and changes nothing; whole files read without a word.
TEST_F(CDLCharacterIOTest, AWordNoListHoldsIsToldWithItsLineBeforeTheImport)
{
    struct Case {
        const char* fixture;
        // Zero marks a fixture that must give no warning; other values are the line the warning
        // has to name.
        int line;
        std::string text;
    };
    // Shared by the dof and order cases; the order case adds that the word is passed by.
    const std::string degrees = ", which is no degree of freedom (rx, ry, rz, tx, ty or tz)";
    const Case cases[] = {
        {"primitive_misspelt.cdl", 17,
         "the primitive \"tueb\" of segment \"thigh\" is none of box, sphere, tube, line or billboard; the segment is "
         "a sphere"},
        {"keyword_misspelt.cdl", 12,
         "the word \"densty\" in segment \"pelvis\" is no keyword a segment holds; it is passed by, with the values "
         "after it"},
        {"dof_word_damaged.cdl", 23, "\"dof\" of segment \"shin\" names \"ryy\"" + degrees},
        {"order_word_damaged.cdl", 8, "\"order\" of segment \"pelvis\" names \"rxx\"" + degrees + "; it is passed by"},
        {"angle_unit_misspelt.cdl", 4,
         "the angle unit \"RADIANZ\" is none of degrees, radians or revolutions; angles are read in the import's unit"},
        {"axis_misspelt.cdl", 11, "the axis \"y\" of segment \"pelvis\" is none of X, Y or Z; the body lies along Z"},
        {"root_only.cdl", 1, "the unit \"cm\" after \"units\" is none the reader converts (m); lengths are read in the "
                             "import's unit"},
        {"three_segments.cdl", 0, ""},
        {"crlf_hinge.cdl", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = cdlFixture(c.fixture);
        // A new reader for each fixture starts with no warnings, so those of one file cannot be
        // counted with the next. It needs the target set by hand because SetUp did that only for
        // io.
        CDLCharacterIO checked;
        checked.setImportRequest(checked.getImportRequest().withTarget(&character));
        testing::internal::CaptureStdout();
        checked.checkImportFile(path, false);
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        // Comparing whole vectors asks for exactly one warning, with path, line and text all
        // equal, or for none when the line is 0.
        const std::vector<ImportWarning> expected =
            c.line > 0 ? std::vector<ImportWarning>{{path, c.line, c.text}} : std::vector<ImportWarning>{};
        EXPECT_EQ(expected, checked.getImportWarnings());
        // The character is shared by all the cases and not reset between them, so a body built by
        // any check so far would show up here.
        EXPECT_TRUE(character.getMetaBodies().empty());
    }
}

} // namespace
