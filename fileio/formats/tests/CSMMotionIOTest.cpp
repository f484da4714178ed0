/*
 * Exports recorded marker motion to CSM files and compares them byte for byte with stored ones,
 * then reads CSM files back and checks positions, names and error texts. The export fixture owns a
 * frame buffer, a cursor over it, a character and a temporary folder. Its tests follow one order:
 * addMarkers binds markers to the cursor, record fills three frames, and an export request made
 * from the character and the cursor carries them to the file. The current buffer position is state
 * shared outside the fixture, set for its lifetime and lifted only while recording. The import
 * tests need none of this: they call importMotion for its errors and readMotion for the
 * trajectories it returns.
 */
#include "fileio/formats/CSMMotionIO.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The place goes into the fourth row, at indices (3, 0) to (3, 2), the same layout the FBX tests
// read translations from.
QX::Matrix4 at(float x, float y, float z)
{
    QX::Matrix4 m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A character whose markers are recorded for three frames: "a" walks along
// x at 1 m height, "b" stands 1 m in front; other names stand where "a" does.
class CSMExportTest : public ::testing::Test {
protected:
    // A character has a root joint only once the joint kinds are registered.
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    // Buffered transforms are read while a World's position is current.
    CSMExportTest() { FrameBufferPositions::setCurrent(&cursor); }
    // The cursor is a member and dies right after this body, so the shared pointer to it must be
    // cleared here or the next test would find it dangling.
    ~CSMExportTest() override { FrameBufferPositions::setCurrent(nullptr); }

    // Names are added in the order given, which a case may choose on purpose: an export that sorts
    // markers must give the same file whatever the order.
    void addMarkers(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            auto marker = std::make_unique<QXData::Marker>();
            marker->setName(name);
            // Taken before the move: the unique_ptr is empty afterwards, and the character owns
            // the marker that this pointer still reaches.
            QXData::Marker* added = marker.get();
            hero.addMarker(name, std::move(marker));
            // Binding comes before record, so that the frames recorded later have this marker's
            // transform in them.
            added->bindToFrameBuffer(&cursor);
        }
    }
    // Records as a simulation does: from the nodes' live transforms.
    void record(float rate)
    {
        // The transforms set in the loop must be the live ones, which recordNextFrame then copies
        // into the buffer. A buffer position left current would send the writes elsewhere, so it
        // is cleared here and put back once the last frame is recorded.
        FrameBufferPositions::setCurrent(nullptr);
        buffer.setFrameRate(rate);
        for (int frame = 1; frame <= 3; ++frame) {
            for (const auto& entry : hero.getMarkers()) {
                const bool front = entry.first == "b";
                // Markers other than "b" stand at x 0.25, 0.5 and 0.75 m in frames 1, 2 and 3, at
                // y 1. Since "b" does not move, a mix-up of the two markers shows in any frame.
                entry.second->getLocalTMRef() = front ? at(0.0f, 0.0f, 1.0f) : at(0.25f * frame, 1.0f, 0.0f);
            }
            cursor.recordNextFrame();
        }
        FrameBufferPositions::setCurrent(&cursor);
    }
    // Sets the frame range, makes the request, exports and hands back the file's bytes. Nothing in
    // the fixture creates the folder "out", so the read succeeds only if the export makes it.
    // Options such as the unit and scale must be set on the io before this call, because it
    // exports at once.
    std::string exported(CSMMotionIO& io)
    {
        io.getExportOptions().startFrame = 0;
        io.getExportOptions().endFrame = 60; // clamped to the recorded frames
        io.setExportRequest(io.makeExportRequest(&hero, &cursor));
        const std::filesystem::path file = folder / "out" / "take.csm";
        io.exportFile(file.string());
        return TempDir::readFile(file);
    }
    // Declared before the cursor, which is built from its address. Members are destroyed in
    // reverse, so the character with its bound markers goes first, then the cursor, then the
    // buffer.
    FrameBuffer buffer;
    FrameBufferIterator cursor{&buffer};
    QXData::CharacterData hero;
    TempDir folder;
};

TEST_F(CSMExportTest, WritesTheFixturesByteForByte)
{
    // One export and the stored file it must equal. The markers are listed in the order they are
    // added, and the rate is the one recorded at, while the remaining fields go into the export
    // options and the creator text.
    struct Case {
        const char* fixture;
        std::vector<std::string> markers;
        bool yUp;
        int unit;
        float scale;
        float rate;
        const char* creator;
    };
    // Between them the cases cover both up axes, two units, a fractional rate, a filled and an
    // empty creator text, and marker names of 47 and 50 characters, which their fixtures place at
    // and beyond the width of the name field.
    const std::vector<Case> cases = {
        // Added b before a: written a before b. Default options turn Y up
        // into the file's Z up, 1000 per metre.
        {"csm/two_markers_z_up.csm", {"b", "a"}, false, IOOptions::kDistanceMetres, 1000.0f, 30.0f,
         "Tavolant Export"},
        {"csm/two_markers_y_up_scaled.csm", {"a", "b"}, true, IOOptions::kDistanceCentimetres, 2.0f, 29.97f, ""},
        {"csm/name_fills_field.csm", {std::string(47, 'm')}, false, IOOptions::kDistanceMetres, 1000.0f, 30.0f, ""},
        {"csm/name_exceeds_field.csm", {std::string(50, 'n')}, false, IOOptions::kDistanceMetres, 1000.0f, 30.0f,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The fixture object is shared by the four cases, so the character, the buffer and the
        // cursor are brought back to their start. Markers or frames left from one case would
        // otherwise be written into the next case's file.
        hero.reset();
        buffer.clear();
        cursor.goToStart();
        addMarkers(c.markers);
        record(c.rate);
        // A new io for each case keeps the options and creator text of one case out of the next.
        CSMMotionIO io;
        io.getExportOptions().isYUp = c.yUp;
        io.getExportOptions().distanceUnit = c.unit;
        io.getExportOptions().scale = c.scale;
        io.setCreatorText(c.creator);
        EXPECT_EQ(testsupport::readTestDataFile(c.fixture), exported(io));
    }
}

// The line goes to the Output pane, and the reason, naming the file and
// the character, to the caller, which shows it as it shows any export's
// failure; an older file of that name stays as it was.
TEST_F(CSMExportTest, ACharacterWithoutMarkersWritesNoFileAndSaysWhy)
{
    // Frames are recorded although the character has no markers, so the missing markers are the
    // one thing that can stop this export.
    record(30.0f);
    CSMMotionIO io;
    io.setExportRequest(io.makeExportRequest(&hero, &cursor));
    const std::string path = (folder / "none.csm").string();
    // Capturing starts just before the export and ends in the comparison below, so the expected
    // line must be the whole of what the export prints. The exception's text is checked
    // separately.
    testing::internal::CaptureStdout();
    const std::string message = testsupport::messageOf<QXException>([&] { io.exportFile(path); });
    EXPECT_EQ(std::string(CSMMotionIO::kNoMarkersLine) + "\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("The CSM file " + path + " was not written: the character \"" + hero.getDisplayName() +
                  "\" has no markers to export. Add markers to it first.",
              message);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The same io and request are used again, now with a file already at the path. The refusal has
    // to come before the file is opened for writing, or its old content would be cut off.
    TempDir::writeFile(path, "older take");
    EXPECT_THROW(io.exportFile(path), QXException);
    EXPECT_EQ("older take", TempDir::readFile(path));
}

// Markers without a recording: the reason names what is missing, and
// nothing is written.
TEST_F(CSMExportTest, MarkersWithNothingRecordedWriteNoFileAndSayWhy)
{
    // Markers are bound but record is not called, so the buffer holds no motion for them.
    addMarkers({"a"});
    CSMMotionIO io;
    io.setExportRequest(io.makeExportRequest(&hero, &cursor));
    const std::string path = (folder / "early.csm").string();
    // The expected text is put together from QXFileIO's shared parts, with the format's own words
    // and the path in front, so rewording the shared parts does not break this test.
    EXPECT_EQ("The CSM file " + path + QXFileIO::kNotWrittenText + QXFileIO::kNothingRecorded,
              testsupport::messageOf<QXException>([&] { io.exportFile(path); }));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CSMExportTest, AFileThatCannotBeCreatedIsReported)
{
    addMarkers({"a"});
    record(30.0f);
    // A plain file stands where the path below needs a folder, so neither the folder nor the file
    // in it can be created.
    TempDir::writeFile(folder / "taken", "a file where a folder should be");
    CSMMotionIO io;
    io.setExportRequest(io.makeExportRequest(&hero, &cursor));
    const std::string path = (folder / "taken" / "take.csm").string();
    const std::string message = testsupport::messageOf<QXException>([&] { io.exportFile(path); });
    // A result of 0 from rfind with start position 0 means the message begins with this text. The
    // system's own reason follows it and differs between platforms, so the rest is only printed on
    // failure.
    EXPECT_EQ(0u, message.rfind("ERROR: Could not open file: " + path + " for writing. ", 0)) << message;
}

TEST_F(CSMExportTest, AnExportStoppedByAFullDiskKeepsTheOldFile)
{
    addMarkers({"a", "b"});
    record(30.0f);
    CSMMotionIO io;
    io.setExportRequest(io.makeExportRequest(&hero, &cursor));
    const std::string path = (folder / "kept.csm").string();
    const std::string old = "the take that was there\n";
    TempDir::writeFile(path, old);
    std::string message;
    {
        // The limit applies only within this block. It lets a file grow to 64 bytes, less than
        // this export needs, so the failure comes in the middle of writing and not on opening. The
        // checks after the block run without the limit.
        FileSizeLimit limit(64);
        message = testsupport::messageOf<QXException>([&] { io.exportFile(path); });
    }
    EXPECT_EQ(0u, message.rfind("ERROR: Could not open file: " + path + " for writing. ", 0)) << message;
    // A write past the file size limit fails with EFBIG, and the message must carry the system's
    // text for that code, which is how the user learns the cause.
    EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
    EXPECT_EQ(old, TempDir::readFile(path));
    // Only the old file may be left in the folder. A partly written file beside it, under whatever
    // name, would make the count 2.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.path()), {}));
}

TEST(CSMImportTest, ReadsEveryMarkersPositionsInMetres)
{
    const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/csm/two_markers_z_up.csm";
    CSMMotionIO io;
    // The request is the io's own, given neither a target nor a cursor here, so this checks only
    // that the file is accepted. The positions are checked through readMotion below.
    EXPECT_NO_THROW(io.importMotion(path, io.getImportRequest()));

    std::ifstream in(path);
    const CSMMotionIO::Trajectories read = CSMMotionIO::readMotion(in, path, io.getImportOptions());
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("a", read[0].first);
    EXPECT_EQ("b", read[1].first);
    // Three positions for the three recorded frames; the fixture is the file the first export case
    // must reproduce.
    ASSERT_EQ(3u, read[0].second.size());
    // Divided by 1000; the file's axes are kept.
    EXPECT_FLOAT_EQ(0.75f, read[0].second[2].getX());
    // Height comes back in Z because the file is Z up: the recorded place (0.75, 1, 0) was written
    // as (750, 0, 1000) and is only scaled back on reading.
    EXPECT_FLOAT_EQ(1.0f, read[0].second[2].getZ());
    // Turning Y up into Z up sends the recorded (0, 0, 1) to (0, -1, 0), so a marker 1 m in front
    // reads as -1 in Y.
    EXPECT_FLOAT_EQ(-1.0f, read[1].second[0].getY());
}

TEST(CSMImportTest, TheDollarWordsAreReadInAnyCase)
{
    // As other programs write them: "$Order", "$Points", "$FIRSTFRAME".
    const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/csm/other_program_case.csm";
    CSMMotionIO io;
    EXPECT_NO_THROW(io.importMotion(path, io.getImportRequest()));
    std::ifstream in(path);
    const CSMMotionIO::Trajectories read = CSMMotionIO::readMotion(in, path, io.getImportOptions());
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("LFHD", read[0].first);
    EXPECT_EQ("RFHD", read[1].first);
    ASSERT_EQ(2u, read[1].second.size());
    EXPECT_FLOAT_EQ(0.041f, read[1].second[1].getX());
    // The same division by 1000 applies to files of other programs: 61 in the file reads as 0.061
    // m.
    EXPECT_FLOAT_EQ(0.061f, read[1].second[1].getZ());
}

TEST(CSMImportTest, BadFilesEndTheImportWithTheirError)
{
    const std::string folder = std::string(KESTROVA_TEST_DATA_DIR) + "/csm/";
    // One io serves the failing imports one after another, so an import that throws must leave it
    // fit for the next.
    CSMMotionIO io;
    EXPECT_EQ("The CSM file " + folder + "no_points.csm has no \"$points\" section.",
              testsupport::messageOf<QXException>(
                  [&] { io.importMotion(folder + "no_points.csm", io.getImportRequest()); }));
    EXPECT_EQ("ERROR: Could not open file: " + folder + "missing.csm for reading.",
              testsupport::messageOf<QXException>(
                  [&] { io.importMotion(folder + "missing.csm", io.getImportRequest()); }));
    // A repeated marker name has an exception type of its own, and here the type is checked and
    // not the text.
    EXPECT_THROW(io.importMotion(folder + "repeated_marker.csm", io.getImportRequest()), DuplicateNameException);
    // A tag damaged would leave its frame range or markers unread.
    EXPECT_EQ("The CSM file " + folder + "tag_misspelt.csm, line 4: the tag \"$LastFrme\" is none a CSM file holds "
              "($comments, $FirstFrame, $LastFrame, $rate, $order or $points).",
              testsupport::messageOf<QXException>(
                  [&] { io.importMotion(folder + "tag_misspelt.csm", io.getImportRequest()); }));

    // A number that cannot be read ends the reading where it stands.
    std::ifstream in(folder + "truncated_numbers.csm");
    // readMotion takes any stream, and the second argument is just the name it is given for the
    // file. It throws nothing here, unlike the damaged tag above: the positions read before the
    // break are kept.
    const CSMMotionIO::Trajectories read = CSMMotionIO::readMotion(in, "truncated", io.getImportOptions());
    ASSERT_EQ(2u, read.size());
    // The two markers end with different counts, 2 and 1, because reading stops partway through a
    // frame. Code that uses the trajectories cannot take them to be of equal length.
    EXPECT_EQ(2u, read[0].second.size());
    EXPECT_FLOAT_EQ(1.0f, read[0].second[0].getX());
    EXPECT_EQ(1u, read[1].second.size());
}

} // namespace
