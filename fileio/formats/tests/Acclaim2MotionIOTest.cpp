#include "fileio/formats/Acclaim2MotionIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Document.h"
#include "fileio/FileIORegistration.h"
#include "fileio/formats/AMCLoader.h"
#include "fileio/formats/AcclaimIO.h"
#include "fileio/tests/RegisteredFormats.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using QXData::CharacterData;

namespace {

constexpr float kAmcDegree = 0.017453292519943295f;
constexpr float kAmcAngleTolerance = 1e-4f;
const std::vector<std::string> kLegJoints = {"root", "lfemur", "ltibia", "lfoot"};

std::string amcFixture(const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "amc" / name).string();
}

std::string amcSkeletonFixture(const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "asf" / name).string();
}

// The angle of the turn from one rotation to the other: trace(A B^T) is the
// sum of the element products.
float amcTurnBetween(const QX::Matrix4& a, const QX::Matrix4& b)
{
    float trace = 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            trace += a(row, column) * b(row, column);
    return std::acos(std::clamp((trace - 1.0f) * 0.5f, -1.0f, 1.0f));
}

// A character and the frame buffer it records into, the way a scene
// records an import.
class AmcScene {
public:
    AmcScene() { FrameBufferPositions::setCurrent(&cursor()); }
    ~AmcScene()
    {
        if (FrameBufferPositions::getCurrent() == &cursor())
            FrameBufferPositions::setCurrent(nullptr);
    }
    AmcScene(const AmcScene&) = delete;
    AmcScene& operator=(const AmcScene&) = delete;

    void lendTo(QXFileIO& io)
    {
        io.setImportRequest({.target = &character, .cursor = &cursor()});
    }
    // Writes the character, read through the cursor, over the export
    // options' range.
    void exportWith(QXFileIO& io, const std::string& path)
    {
        io.setExportRequest(io.makeExportRequest(&character, &cursor()));
        io.exportFile(path);
    }
    // The character's joints join the buffer, which then holds frames 0
    // and 1.
    void startRecording()
    {
        character.registerBufferedTransforms(nullptr, &cursor());
        while (cursor().getNumFrames() < 2)
            cursor().recordNextFrame();
    }
    // Scan, skeleton and motion of a motion file that names its skeleton.
    void importWithSkeleton(Acclaim2MotionIO& io, const std::string& path)
    {
        lendTo(io);
        io.scanFile(path);
        io.importCharacter(path, io.getImportRequest());
        startRecording();
        io.importMotion(path, io.getImportRequest());
    }

    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }
    QXData::StoredJoint& joint(const std::string& name) { return character.getRelationship(name); }
    QX::Matrix4 recordedAt(const std::string& name, int frame)
    {
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        return joint(name).getTMForBuffer(&look);
    }
    QX::Matrix4 restOf(const std::string& name) { return joint(name).getLocalTM(); }

    CharacterData character;
    FrameBuffer buffer;
};

class Acclaim2MotionIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }
};

TEST_F(Acclaim2MotionIOTest, EachFrameTurnsTheJointsFromTheirRestPose)
{
    AmcScene scene;
    Acclaim2MotionIO io;
    scene.importWithSkeleton(io, amcFixture("leg_v110.amc"));

    ASSERT_EQ(3, scene.cursor().getNumFrames());
    EXPECT_TRUE(io.getAsfPath().empty());
    // The root takes the file's translation in inches over the skeleton's
    // length scale.
    const float unit = 0.0254f / 0.45f;
    for (int frame : {1, 2}) {
        SCOPED_TRACE(frame);
        const QX::Matrix4 root = scene.recordedAt("root", frame);
        EXPECT_NEAR(frame * unit, root(3, 0), 1e-5f);
        EXPECT_NEAR(0.0f, root(3, 1), 1e-5f);
        EXPECT_NEAR(0.0f, root(3, 2), 1e-5f);
        // Every other joint turns by its values away from its rest pose;
        // the second frame's shin value came on a continued line.
        EXPECT_NEAR(frame * 20.0f * kAmcDegree, amcTurnBetween(scene.recordedAt("ltibia", frame), scene.restOf("ltibia")),
                    kAmcAngleTolerance);
        EXPECT_NEAR(frame * 5.0f * kAmcDegree, amcTurnBetween(scene.recordedAt("lfoot", frame), scene.restOf("lfoot")),
                    kAmcAngleTolerance);
        // About x by a and y by b: a trace of cos a + cos b + cos a cos b.
        const float a = frame * 12.0f * kAmcDegree;
        const float b = frame * -3.0f * kAmcDegree;
        const float thigh = std::acos((std::cos(a) + std::cos(b) + std::cos(a) * std::cos(b) - 1.0f) * 0.5f);
        EXPECT_NEAR(thigh, amcTurnBetween(scene.recordedAt("lfemur", frame), scene.restOf("lfemur")),
                    kAmcAngleTolerance);
    }
}

TEST_F(Acclaim2MotionIOTest, ChannelNamesFillTheRecordsOfTheirDegreesInAnyOrderAndCase)
{
    AmcScene bare;
    Acclaim2MotionIO bareIO;
    bare.importWithSkeleton(bareIO, amcFixture("leg_v110.amc"));
    // Lower-case keywords, and a skeleton named with '\' separators.
    AmcScene byChannel;
    Acclaim2MotionIO channelIO;
    byChannel.importWithSkeleton(channelIO, amcFixture("leg_channels.amc"));

    ASSERT_EQ(bare.cursor().getNumFrames(), byChannel.cursor().getNumFrames());
    for (int frame : {1, 2})
        for (const std::string& name : kLegJoints)
            EXPECT_TRUE(testsupport::nearMatrix(byChannel.recordedAt(name, frame), bare.recordedAt(name, frame), 1e-5f))
                << name << " at frame " << frame;
}

TEST_F(Acclaim2MotionIOTest, AShortBoneLineEndsTheImportAndKeepsTheFramesBefore)
{
    AmcScene scene;
    Acclaim2MotionIO io;
    const std::string path = amcFixture("leg_short.amc");
    scene.lendTo(io);
    io.scanFile(path);
    io.importCharacter(path, io.getImportRequest());
    scene.startRecording();
    const QX::Matrix4 restShin = scene.recordedAt("ltibia", 1);

    // The message names the file, the frame and the bone.
    EXPECT_EQ("Error during import of " + path +
                  ": in frame 2 the bone lfemur gives 1 of the 3 values its joint needs.",
              testsupport::messageOf<IOException>([&] { io.importMotion(path, io.getImportRequest()); }));
    // Frame 0, the whole first frame and the broken one.
    const MotionStore& store = io.getMotionStore();
    ASSERT_EQ(3, store.getNumFrames());
    EXPECT_NEAR(20.0f * kAmcDegree, amcTurnBetween(store.getLocalTM("ltibia", 1), scene.restOf("ltibia")),
                kAmcAngleTolerance);
    // Nothing was transferred.
    EXPECT_EQ(2, scene.cursor().getNumFrames());
    EXPECT_TRUE(testsupport::nearMatrix(scene.recordedAt("ltibia", 1), restShin));
}

// A file that stops short of its frames is refused on import naming the
// file, the line and the fault, instead of reading no frames silently; one
// whose skeleton file is missing says so when no character can take it.
TEST_F(Acclaim2MotionIOTest, AFileThatStopsShortOrLacksItsSkeletonSaysWhyOnImport)
{
    const std::string prefix = "Error in \"int loadAMC(const String& file) \": File ";
    struct Case {
        const char* fixture;
        bool withCharacter;
        std::string message;
    };
    const std::string missing =
        (std::filesystem::path(amcFixture("leg_skeleton_missing.amc")).parent_path() / "missing_leg.asf")
            .lexically_normal()
            .string();
    const Case cases[] = {
        {"leg_documentation_open.amc", true,
         prefix + "%s, line 8: the documentation that :DOCUMENTATION opens on line 3 is never closed by "
                  ":END-DOCUMENTATION.\n"},
        {"leg_no_frames.amc", true, prefix + "%s, line 4: the file ends in its header, before its first frame.\n"},
        {"leg_skeleton_missing.amc", false,
         "There is no character to read the AMC file %s onto: the skeleton file " + missing +
             " it names cannot be found. Put the skeleton file there, or select a character to take the motion."},
        // Damage the layout allows, which would read as other motion: each
        // value one whole number after its channel's name, every frame
        // listing the bones of the others.
        {"by_channel_equals_lost.amc", true,
         prefix + "%s, frame 2, bone \"root\": the value \"ty0.5\" has no channel name and \"=\" before it.\n"},
        {"by_channel_value_x.amc", true, prefix + "%s, frame 2, bone \"lfemur\": the value \"x\" is not one number.\n"},
        {"by_channel_value_two_points.amc", true,
         prefix + "%s, frame 3, bone \"lfemur\": the value \"-.8.886643\" is not one number.\n"},
        {"by_channel_value_odd_byte.amc", true,
         prefix + "%s, frame 2, bone \"ltibia\": the value \"1.5\xC2\xB2" "6356\" is not one number.\n"},
        {"by_channel_value_equals_inside.amc", true,
         prefix + "%s, frame 2, bone \"ltibia\": the value \"4=0.0\" is not one number.\n"},
        {"by_channel_value_nul.amc", true,
         prefix + "%s, frame 2, bone \"ltibia\": the value \"4\\x000.0\" is not one number.\n"},
        {"by_channel_name_lost.amc", true, prefix + "%s, frame 2, bone \"lfemur\": \"z\" is no channel name.\n"},
        {"by_channel_name_odd_byte.amc", true,
         prefix + "%s, frame 2, bone \"lfemur\": \"\xC3\xB2x\" is no channel name.\n"},
        {"by_channel_lines_run_together.amc", true,
         prefix + "%s, frame 2, bone \"ltibia\": the value \"40.0lfoot\" is not one number.\n"},
        // A line feed put into a value: its end stands alone on the next
        // line, and its start still reads as a number.
        {"by_channel_value_broken_onto_next_line.amc", true,
         prefix + "%s, frame 2: the number \"0.0\" stands alone on its line, where a bone or the next frame's "
                  "number belongs.\n"},
        // A value split in two in the first frame: the later frames would
        // pass for short lines.
        {"leg_value_split_in_first_frame.amc", true,
         prefix + "%s, frame 1, bone \"lfemur\": it gives 4 values where most frames give 3 values.\n"},
        {"by_channel_cut_short.amc", true,
         prefix + "%s, frame 3 lists 2 bones and not the bone \"lfoot\", which frame 1 lists.\n"},
        {"by_channel_cut_after_first_number.amc", true, prefix + "%s, frame 1 lists no bones.\n"},
        {"by_channel_frame_number_cut.amc", true,
         prefix + "%s, line 17: the file ends on the number 1 in frame 2, which is no bone and not the next frame's "
                  "number, 3; it is cut short.\n"},
        // Read as frame 0 with the keyword's line as a bone, every frame
        // would come one late.
        {"by_channel_asf_colon_lost.amc", true,
         prefix + "%s, line 5: the word \"ASF\" stands where a header keyword, starting with \":\", or the first "
                  "frame's number belongs.\n"},
        // Without its skeleton file's name the file brings no character.
        {"by_channel_asf_keyword_damaged.amc", false,
         "There is no character to read the AMC file %s onto: its header names no skeleton file (it has no "
         "\":ASF\" line). Select a character to take the motion."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = amcFixture(c.fixture);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        AmcScene scene;
        Acclaim2MotionIO io;
        if (c.withCharacter)
            scene.lendTo(io);
        io.scanFile(path);
        const int recorded = scene.cursor().getNumFrames();
        EXPECT_EQ(message,
                  testsupport::messageOf<QXException>([&] { io.importMotion(path, io.getImportRequest()); }));
        EXPECT_EQ(0, io.getMotionStore().getNumFrames());
        EXPECT_EQ(recorded, scene.cursor().getNumFrames());
        if (!c.withCharacter) {
            // Import asks before it changes anything; a selected character
            // would take the motion.
            EXPECT_EQ(message, testsupport::messageOf<QXException>([&] { io.checkImportFile(path, false); }));
            EXPECT_NO_THROW(io.checkImportFile(path, true));
        }
    }
    // The whole file the damaged ones were made from reads.
    AmcScene scene;
    Acclaim2MotionIO io;
    scene.lendTo(io);
    const std::string whole = amcFixture("leg_by_channel.amc");
    io.scanFile(whole);
    io.importCharacter(whole, io.getImportRequest());
    io.importMotion(whole, io.getImportRequest());
    EXPECT_EQ(4, io.getMotionStore().getNumFrames());
}

// A file that ends inside its last line may have lost the end of its last
// value, which still reads as a number; one cut at a line end inside its
// only frame lacks bones its skeleton moves; a header keyword misspelt
// leaves what it sets (the rate, the units) at its default, and a 2.0
// header, which our writer always gives its rate, may lose it. The check
// tells each, naming the file and the line, and the import goes on;
// whole files are read without a word.
TEST_F(Acclaim2MotionIOTest, AFileEndingInsideALineIsReadWithAWarningNamingTheLine)
{
    struct Case {
        const char* fixture;
        std::vector<std::pair<int, std::string>> warnings;
        // The import is run too (its skeleton file is there).
        bool imported = false;
    };
    const std::string unknownRate =
        "the header keyword :FRAMES-PER-SECCOND is none an Acclaim motion file holds; its line is not read";
    // The import options' rate as a new scene holds it.
    const std::string noRate = std::string(Acclaim2MotionIO::kNoFrameRateWarning) + "30 frames a second";
    const Case cases[] = {
        {"by_channel_cut_inside_last_value.amc", {{21, Acclaim2MotionIO::kUnendedLineWarning}}, true},
        {"leg_cut_in_first_frame.amc",
         {{8, "the file ends in frame 1, which lists no values of the bone ltibia that the skeleton moves; the file "
              "may be cut short"}},
         true},
        {"written_v20_rate_misspelt.amc", {{11, unknownRate}, {21, noRate}}},
        {"written_v20_rate_lost.amc", {{20, noRate}}},
        {"leg_by_channel.amc", {}},
        {"leg_channels.amc", {}},
        {"leg_v110.amc", {}},
        {"written_v20.amc", {}},
        {"written_v110.amc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = amcFixture(c.fixture);
        AmcScene scene;
        Acclaim2MotionIO io;
        scene.lendTo(io);
        io.scanFile(path);
        io.checkImportFile(path, true);
        std::vector<ImportWarning> expected;
        for (const auto& [line, text] : c.warnings)
            expected.push_back({path, line, text});
        EXPECT_EQ(expected, io.getImportWarnings());
        if (!c.imported)
            continue;
        // The import reads the file all the same.
        io.importCharacter(path, io.getImportRequest());
        io.importMotion(path, io.getImportRequest());
        EXPECT_GT(io.getMotionStore().getNumFrames(), 0);
        EXPECT_EQ(expected, io.getImportWarnings());
    }
}

TEST_F(Acclaim2MotionIOTest, TheScanFindsTheSkeletonBesideTheFileOrTellsMotionOnly)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::copy_file(amcSkeletonFixture("leg_v110.asf"), dir / "leg.asf");
    std::filesystem::copy_file(amcSkeletonFixture("leg_v110.asf"), dir / "sub" / "leg.asf");
    struct Case {
        std::string named;
        std::string found;
    };
    const std::string nested = (dir / "sub" / "leg.asf").string();
    const Case cases[] = {
        {"leg.asf", (dir / "leg.asf").string()},
        {"sub\\leg.asf", nested},
        {"./sub/leg.asf", (dir / "./sub/leg.asf").string()},
        {nested, nested},
        {"missing.asf", ""},
    };
    const std::string path = (dir / "walk.amc").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TempDir::writeFile(path, ":FULLY-SPECIFIED\n:DEGREES\n:ASF " + c.named + "\n1\nroot 0 0 0 0 0 0\n");
        Acclaim2MotionIO io;
        EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(path));
        EXPECT_EQ(c.found, io.getAsfPath());
        if (c.found.empty()) {
            EXPECT_EQ(FileIOInterface::kMotionContent, io.getContentKind());
            EXPECT_FALSE(io.canSelectRootNode());
            EXPECT_FALSE(io.canCreateHingeLimits());
            // The motion format's own units stay.
            EXPECT_FLOAT_EQ(1.0f, io.getImportOptions().lengthScale);
            continue;
        }
        EXPECT_EQ(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, io.getContentKind());
        EXPECT_TRUE(io.canSelectRootNode());
        EXPECT_TRUE(io.canCreateTwistSwingLimits());
        // The skeleton's tree and units.
        EXPECT_EQ("root", io.getNodeTree().getName());
        ASSERT_EQ(1u, io.getNodeTree().getChildren().size());
        EXPECT_EQ("lfemur", io.getNodeTree().getChildren().front()->getName());
        EXPECT_FLOAT_EQ(0.45f, io.getImportOptions().lengthScale);
        EXPECT_EQ(IOOptions::kDistanceInches, io.getImportOptions().distanceUnit);
    }
}

TEST_F(Acclaim2MotionIOTest, AVersion20ScanSetsRangeRateScaleAndDeclaredUnits)
{
    TempDir dir;
    const std::string path = (dir / "walk.amc").string();
    TempDir::writeFile(path, ":VERSION 2.0\n:DOCUMENTATION none :END-DOCUMENTATION\n:FULLY-SPECIFIED-BY-CHANNEL\n"
                             ":UNITS\n  length cm*2\n  angle rad\n:FRAMES-PER-SECOND 120\n"
                             ":EXTRAPARAMS scale 3 lfemur\n:EXTRAPARAMS scale 2\n:EXTRAPARAMS scale 4 hips\n"
                             ":FRAMES\n7\nhips rx=1\n8\nhips rx=2\n");
    CharacterData character;
    character.getRoot()->setName("hips");
    Acclaim2MotionIO io;
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    io.scanFile(path);
    const IOOptions& options = io.getImportOptions();
    EXPECT_EQ(7, options.startFrame);
    EXPECT_EQ(7, options.frameOffset);
    EXPECT_EQ(9, options.endFrame);
    EXPECT_FLOAT_EQ(120.0f, options.frameRate);
    // The last entry for the root, or for no bone in particular, wins.
    EXPECT_FLOAT_EQ(4.0f, options.scale);
    EXPECT_EQ(IOOptions::kDistanceCentimetres, options.distanceUnit);
    EXPECT_FLOAT_EQ(2.0f, options.lengthScale);
    EXPECT_EQ(IOOptions::kAngleRadians, options.angleUnit);
    // Mass was not declared.
    EXPECT_EQ(0, options.massUnit);
}

// An export of the recorded leg read back onto a fresh copy of the leg.
TEST_F(Acclaim2MotionIOTest, AnExportReadsBackAsTheRecordedMotion)
{
    for (int version : {Acclaim2MotionIO::kVersion20, 0}) {
        SCOPED_TRACE(version);
        AmcScene recorded;
        Acclaim2MotionIO io;
        recorded.importWithSkeleton(io, amcFixture("leg_v110.amc"));
        // The skeleton's units, so a 1.1 file (which declares none) reads
        // back through them.
        io.getExportOptions().lengthScale = io.getImportOptions().lengthScale;
        io.setFileVersion(version);
        io.setCreatorText("Tavolant Export");
        TempDir dir;
        const std::string path = (dir / "out" / "walk.amc").string();
        recorded.exportWith(io, path);

        const std::string text = TempDir::readFile(path);
        if (version == Acclaim2MotionIO::kVersion20) {
            const std::string asf = getRelativePath((dir / "out").string(), amcSkeletonFixture("leg_v110.asf"));
            EXPECT_EQ(0u, text.find(":VERSION 2.00\n:DOCUMENTATION\n    Tavolant Export\n:END-DOCUMENTATION\n"
                                    ":FULLY-SPECIFIED-BY-CHANNEL\n:UNITS\n  mass   kg\n  length in*0.45\n"
                                    "  angle  deg\n:FRAMES-PER-SECOND 30\n:ASF " +
                                    asf + "\n:FRAMES\n1\nroot tx="))
                << text;
        } else {
            EXPECT_EQ(0u, text.find(":FULLY-SPECIFIED\n:DEGREES\n1\nroot ")) << text;
        }
        EXPECT_NE(std::string::npos, text.find("\n2\n")) << text;
        EXPECT_EQ(std::string::npos, text.find("\n3\n")) << text;

        AmcScene readBack;
        Acclaim2MotionIO reader;
        readBack.lendTo(reader);
        Acclaim2CharacterIO skeleton;
        skeleton.setImportRequest({.target = &readBack.character, .cursor = &readBack.cursor()});
        skeleton.importCharacter(amcSkeletonFixture("leg_v110.asf"), skeleton.getImportRequest());
        readBack.startRecording();
        reader.getImportOptions() = skeleton.getImportOptions();
        reader.importMotion(path, reader.getImportRequest());
        ASSERT_EQ(recorded.cursor().getNumFrames(), readBack.cursor().getNumFrames());
        for (int frame : {1, 2})
            for (const std::string& name : kLegJoints)
                EXPECT_TRUE(testsupport::nearMatrix(readBack.recordedAt(name, frame), recorded.recordedAt(name, frame)))
                    << name << " at frame " << frame;
    }
}

// The working folder while a test runs in it; the one before afterwards.
class AmcWorkingFolder {
public:
    explicit AmcWorkingFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~AmcWorkingFolder() { std::filesystem::current_path(m_previous); }
    AmcWorkingFolder(const AmcWorkingFolder&) = delete;
    AmcWorkingFolder& operator=(const AmcWorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The skeleton a motion file names is found from the motion file's folder:
// an export to a relative path, of a character whose skeleton file was
// named relative to the working folder, names it from the motion file's
// folder too, and the pair reads back. Whole paths, as the file dialogs give
// them, keep the name they had.
TEST_F(Acclaim2MotionIOTest, TheSkeletonIsNamedFromTheMotionFilesFolder)
{
    struct Case {
        const char* skeleton; // the character's skeleton file, from the working folder
        const char* motion;   // the exported file, from the working folder
        const char* named;    // what the file names
    };
    const Case cases[] = {
        {"takes/leg.asf", "takes/walk.amc", "./leg.asf"},
        {"leg.asf", "takes/walk.amc", "../leg.asf"},
        {"takes/leg.asf", "walk.amc", "./takes/leg.asf"},
        {"takes/deep/leg.asf", "takes/walk.amc", "./deep/leg.asf"},
    };
    for (const Case& c : cases) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(c.motion) + (whole ? " as whole paths" : ""));
            TempDir dir;
            const AmcWorkingFolder inside(dir.path());
            std::filesystem::create_directories((dir / c.skeleton).parent_path());
            std::filesystem::create_directories(dir / "takes");
            std::filesystem::copy_file(amcSkeletonFixture("leg_v110.asf"), dir / c.skeleton);
            AmcScene recorded;
            Acclaim2MotionIO io;
            recorded.importWithSkeleton(io, amcFixture("leg_v110.amc"));
            recorded.character.setAsfPath(whole ? (dir / c.skeleton).string() : std::string(c.skeleton));
            io.setFileVersion(Acclaim2MotionIO::kVersion20);
            const std::string motion = whole ? (dir / c.motion).string() : std::string(c.motion);
            recorded.exportWith(io, motion);

            const std::string text = TempDir::readFile((dir / c.motion).string());
            EXPECT_NE(std::string::npos, text.find(std::string(":ASF ") + c.named + "\n")) << text;
            Acclaim2MotionIO reader;
            EXPECT_EQ(QXFileIO::kScanDone, reader.scanFile((dir / c.motion).string()));
            EXPECT_FALSE(reader.getAsfPath().empty());
            EXPECT_EQ(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, reader.getContentKind());
        }
    }
}

TEST_F(Acclaim2MotionIOTest, AnExportIntoATemplateKeepsWhatItDoesNotWrite)
{
    AmcScene recorded;
    Acclaim2MotionIO io;
    recorded.importWithSkeleton(io, amcFixture("leg_v110.amc"));
    TempDir dir;
    const std::string templatePath = (dir / "template.amc").string();
    TempDir::writeFile(templatePath, ":VERSION 2.0\n:NAME take\n:DOCUMENTATION kept :END-DOCUMENTATION\n"
                                     ":FULLY-SPECIFIED-BY-CHANNEL\n:UNITS\n  length in*0.45\n  angle  deg\n"
                                     ":FRAMES\n1\nroot tx=9 ty=9 tz=9 rx=9 ry=9 rz=9\nlfemur rx=9 \\\n ry=9\n"
                                     "tail 1 2 3\n");
    IOOptions& options = io.getExportOptions();
    options.exportMerging = true;
    options.exportMergeFile = templatePath;
    const std::string path = (dir / "merged.amc").string();
    recorded.exportWith(io, path);

    const std::string text = TempDir::readFile(path);
    EXPECT_EQ(0u, text.find(":VERSION 2.00\n:NAME take\n:DOCUMENTATION kept :END-DOCUMENTATION\n"
                            ":FULLY-SPECIFIED-BY-CHANNEL\n:UNITS\n  length in*0.45\n  angle  deg\n:FRAMES\n1\n"))
        << text;
    // The template's range chooses the frames: its frame 1 is the
    // buffer's second. The continued thigh line stays continued, the new
    // channel follows, and a bone of the template alone stays as it was.
    EXPECT_NE(std::string::npos, text.find("\nlfemur rx=24.0 \\\n ry=-6.0 rz=0.0\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\ntail 1 2 3\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nltibia rx=40.0\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("\n2\n")) << text;
    // What was written reads back.
    AMCData::Motion motion;
    EXPECT_TRUE(AMCLoader(motion).loadAMC(path));
    EXPECT_EQ(1, motion.m_frameCount);
}

// Notes the texts and ranges it is shown.
class AmcProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back(text); }
    void step() override {}
    void setRange(int min, int max) override { calls.push_back(std::to_string(min) + ".." + std::to_string(max)); }
    void setPosition(int position) override { last = position; }
    std::vector<std::string> calls;
    int last = -1;
};

TEST_F(Acclaim2MotionIOTest, ProgressTextsAndRanges)
{
    AmcScene scene;
    Acclaim2MotionIO io;
    const std::string path = amcFixture("leg_v110.amc");
    scene.lendTo(io);
    io.scanFile(path);
    io.importCharacter(path, io.getImportRequest());
    scene.startRecording();
    AmcProgress progress;
    io.setProgressClient(&progress);
    io.importMotion(path, io.getImportRequest());
    EXPECT_EQ((std::vector<std::string>{"Opening AMC file...", "0..6", "Importing AMC animation...", "Transferring..."}),
              progress.calls);

    // With motion transfer the range has room for its passes.
    progress.calls.clear();
    io.getImportOptions().useRetargeting = true;
    io.getImportOptions().retargetAccuracy = 2;
    io.importMotion(path, io.getImportRequest());
    ASSERT_LE(2u, progress.calls.size());
    EXPECT_EQ("0.." + std::to_string((2 - 1) * 8 + 12 + (2 + 3) * 2), progress.calls[1]);

    progress.calls.clear();
    TempDir dir;
    scene.exportWith(io, (dir / "progress.amc").string());
    EXPECT_EQ((std::vector<std::string>{"Exporting AMC animation...", "0..1"}), progress.calls);
    EXPECT_EQ(2, progress.last);
}

TEST_F(Acclaim2MotionIOTest, SettingsCapabilitiesAndOptionsElement)
{
    fileiotest::registerProgramFormats();
    Acclaim2MotionIO io;
    EXPECT_EQ(FileIOInterface::kMotionContent, io.getContentKind());
    EXPECT_EQ(ObjectNode::CharacterFrame, io.getImportOptions().refFrame);
    EXPECT_EQ(IOOptions::kDistanceInches, io.getImportOptions().distanceUnit);
    EXPECT_FALSE(io.getImportOptions().exportUnboundedAngles);
    EXPECT_TRUE(io.getExportOptions().exportUnboundedAngles);
    EXPECT_EQ(" %14.3f", io.getNumberFormat().getFloatFormat());
    EXPECT_EQ(Acclaim2MotionIO::kVersion20, io.getFileVersion());
    const FileDialogOffers offers = io.getDialogOffers();
    EXPECT_TRUE(io.usesAMCTemplate() && offers.exportToTemplate && offers.cleanupCurves);
    EXPECT_FALSE(offers.importLengthUnits || offers.importAngleUnits || offers.importScale);
    EXPECT_TRUE(io.canEditImportFrameRate());
    EXPECT_FALSE(io.isWholeTreeSelected());

    AdvXMLParser::Document document("Formats");
    io.getImportOptions().scale = 2.0f;
    io.saveToXML(document.getRootElement());
    io.saveToXML(document.getRootElement());
    AdvXMLParser::Element& own = document.getRootElement().getElement("ASF");
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(own));
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("ASF", 1)));
    Acclaim2MotionIO read;
    read.loadFromXML(own);
    EXPECT_FLOAT_EQ(2.0f, read.getImportOptions().scale);
}

// --- The pair ---------------------------------------------------------------------

TEST_F(Acclaim2MotionIOTest, ThePairAnswersByContentKindAndAnimationEventFlag)
{
    struct Case {
        int kind;
        bool flag;
        bool usesTemplate;  // also frame rate and both character offsets
        bool selectsRoot;
    };
    const int skeleton = FileIOInterface::kCharacterContent;
    const int motion = FileIOInterface::kMotionContent;
    const int both = skeleton | motion;
    fileiotest::registerProgramFormats();
    const Case cases[] = {
        {skeleton, true, false, true}, {skeleton, false, false, true}, {motion, true, true, false},
        {motion, false, false, false}, {both, true, true, true},       {both, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.flag ? " with events" : " without"));
        AcclaimIO pair;
        pair.setContentKind(c.kind);
        pair.setCanApplyMotion(c.flag);
        EXPECT_EQ(c.kind, pair.getContentKind());
        EXPECT_EQ(c.usesTemplate, pair.usesAMCTemplate());
        EXPECT_EQ(c.usesTemplate, pair.canEditImportFrameRate());
        EXPECT_EQ(c.usesTemplate, pair.canExportCharacterOffset());
        EXPECT_EQ(c.usesTemplate, pair.canImportCharacterOffset());
        EXPECT_EQ(c.selectsRoot, pair.canSelectRootNode());
        // Only the skeleton format refuses motion transfer.
        EXPECT_EQ(c.kind != skeleton, pair.canExportMotionTransfer());
        const FileDialogOffers offers = pair.getDialogOffers();
        EXPECT_FALSE(offers.exportUpAxis);
        EXPECT_FALSE(offers.importLengthUnits || offers.importAngleUnits || offers.importScale);
        EXPECT_TRUE(offers.importSpace && pair.canCreateTwistSwingLimits());
        EXPECT_FALSE(pair.isWholeTreeSelected());
    }
    EXPECT_EQ(FileIOInterface::kCharacterContent, AcclaimIO().getContentKind());
}

TEST_F(Acclaim2MotionIOTest, ThePairImportsTheSkeletonAndTransfersItsMotion)
{
    AmcScene alone;
    Acclaim2MotionIO motionIO;
    alone.importWithSkeleton(motionIO, amcFixture("leg_v110.amc"));

    AmcScene scene;
    AcclaimIO pair;
    pair.setContentKind(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent);
    scene.lendTo(pair);
    EXPECT_EQ(QXFileIO::kScanDone, pair.scanFile(amcSkeletonFixture("leg_v110.asf")));
    EXPECT_EQ("root", pair.getNodeTree().getName());
    // The scan leaves the pair's options alone; the import brings the
    // skeleton's units into both.
    EXPECT_FLOAT_EQ(1.0f, pair.getImportOptions().lengthScale);
    pair.importCharacter(amcSkeletonFixture("leg_v110.asf"), pair.getImportRequest());
    EXPECT_FLOAT_EQ(0.45f, pair.getImportOptions().lengthScale);
    EXPECT_EQ(pair.getImportOptions(), pair.getExportOptions());
    EXPECT_EQ(amcSkeletonFixture("leg_v110.asf"), scene.character.getAsfPath());
    scene.startRecording();
    pair.importMotion(amcFixture("leg_v110.amc"), pair.getImportRequest());

    ASSERT_EQ(alone.cursor().getNumFrames(), scene.cursor().getNumFrames());
    for (int frame : {1, 2})
        for (const std::string& name : kLegJoints)
            EXPECT_TRUE(testsupport::nearMatrix(scene.recordedAt(name, frame), alone.recordedAt(name, frame)))
                << name << " at frame " << frame;

    // A short bone line stops the motion import before the transfer.
    AmcScene broken;
    AcclaimIO other;
    other.setContentKind(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent);
    broken.lendTo(other);
    other.importCharacter(amcSkeletonFixture("leg_v110.asf"), other.getImportRequest());
    broken.startRecording();
    EXPECT_EQ(0u, testsupport::messageOf<IOException>([&] {
                      other.importMotion(amcFixture("leg_short.amc"), other.getImportRequest());
                  }).rfind("Error during import of " + amcFixture("leg_short.amc"), 0));
    EXPECT_EQ(2, broken.cursor().getNumFrames());
}

TEST_F(Acclaim2MotionIOTest, ThePairExportsTheSkeletonFileOnly)
{
    AmcScene scene;
    Acclaim2MotionIO motionIO;
    scene.importWithSkeleton(motionIO, amcFixture("leg_v110.amc"));
    AcclaimIO pair;
    scene.lendTo(pair);
    pair.setFileVersion(0);
    pair.setCreatorText("Tavolant Export");
    TempDir dir;
    const std::string path = (dir / "leg.asf").string();
    scene.exportWith(pair, path);

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"leg.asf"}, written);
    const std::string text = TempDir::readFile(path);
    EXPECT_EQ(0u, text.find("# Acclaim Skeleton File, Produced by kestrova.\n:version 1.10\n")) << text;
    EXPECT_NE(std::string::npos, text.find(":documentation\n  Tavolant Export\n")) << text;
    EXPECT_EQ(0, pair.getCharacterIO().getFileVersion());
    EXPECT_EQ(0, pair.getMotionIO().getFileVersion());
}

TEST_F(Acclaim2MotionIOTest, BothKeysAreRegisteredAndShareTheSkeletonsElement)
{
    try {
        registerFileIOClasses();
    } catch (const QXException&) {
        // Another test of this process registered them first.
    }
    auto& formats = ClassFactory<FileIOInterface>::getInstance();
    const std::unique_ptr<FileIOInterface> pair = formats.create("ASF", nullptr, true);
    const std::unique_ptr<FileIOInterface> motion = formats.create("AMC", nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<AcclaimIO*>(pair.get()));
    EXPECT_NE(nullptr, dynamic_cast<Acclaim2MotionIO*>(motion.get()));
    AdvXMLParser::Document document("Formats");
    motion->saveToXML(document.getRootElement());
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("ASF")));
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("AMC")));
}

} // namespace
