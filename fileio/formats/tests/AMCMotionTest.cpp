/*
 * Checks the motion file reader and its writer against texts built in the tests and against
 * fixture files in the amc test data folder. Small helpers turn text into a motion record and
 * back, and flatten one bone's values into strings, so most checks compare plain text. The reader
 * tests go from header keywords through frames and values to refused files, which end either in a
 * thrown message or in a false result with a fault and its line. The writer tests compare whole
 * output texts and then check what happens to files on disk when a save fails. The record's
 * m_hasData flag links both halves: a successful read sets it, and saving to a file is refused
 * without it.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "fileio/formats/AMCLoader.h"
#include "fileio/formats/AMCMotion.h"
#include "fileio/formats/AMCSaver.h"
#include "scene/model/services/IOOptions.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns what the reader returns, false for a text that stops early; errors the reader throws
// pass through to the caller. The loader is a temporary, so its fault text is gone afterwards, and
// tests that need it keep a loader of their own. Some tests call this repeatedly on one motion,
// which works only because a load replaces what the previous one left.
bool readAmcText(AMCData::Motion& motion, const std::string& text)
{
    std::istringstream in(text);
    return AMCLoader(motion).load(in);
}

// The saver is given the motion's address, so the motion has to live until the write is done.
std::string writeAmcText(const AMCData::Motion& motion)
{
    AMCSaver saver;
    saver.setData(&motion);
    std::ostringstream out;
    saver.write(out);
    return out.str();
}

// Flattens a bone's values for comparison: channel "tx" with value "1.0" becomes "tx=1.0", while a
// value without a channel stays "1.0". A bone the frame lacks gives an empty list, just like a
// bone without values, so checks that must tell them apart also compare m_boneOrder.
std::vector<std::string> amcValues(const AMCData::FrameData& frame, const std::string& bone)
{
    std::vector<std::string> values;
    if (const AMCData::DofPairList* pairs = frame.m_bones.find(bone))
        for (const AMCData::DofPair& pair : *pairs)
            values.push_back(pair.m_channel.empty() ? pair.m_value : pair.m_channel + "=" + pair.m_value);
    return values;
}

// A header, then one frame numbered 1 that the reader needs to end it.
std::string amcHeader(const std::string& lines)
{
    // The leading line break closes the last header line, which the callers leave open: ":DEGREES"
    // becomes ":DEGREES", "1" and "root 0" on three lines.
    return lines + "\n1\nroot 0\n";
}

TEST(AMCLoaderTest, HeaderKeywordsInEitherCaseSetTheirUnits)
{
    struct Case {
        const char* header;
        int angleUnit;
        int lengthUnit;
        int massUnit;
        float lengthScale;
        float massScale;
        bool hasAngle;
        bool hasLength;
        bool hasMass;
    };
    const int deg = IOOptions::kAngleDegrees;
    const int rad = IOOptions::kAngleRadians;
    const int m = IOOptions::kDistanceMetres;
    // Fields a row's header does not set must keep their defaults: degrees, metres, mass unit 0
    // and both scales 1, with the matching flag false. A number after a length keyword selects a
    // unit instead of a scale, so ":METERS 0.01" gives centimetres and ":inches 12" feet, both at
    // scale 1. In a units block the factor does become the scale: "g*2" gives 2 and "ft/4" gives
    // 0.25.
    const Case cases[] = {
        {":DEGREES", deg, m, 0, 1.0f, 1.0f, true, false, false},
        {":radians", rad, m, 0, 1.0f, 1.0f, true, false, false},
        // Mixed case is no keyword.
        {":Radians", deg, m, 0, 1.0f, 1.0f, false, false, false},
        {":METERS", deg, m, 0, 1.0f, 1.0f, false, true, false},
        {":METERS 0.01", deg, IOOptions::kDistanceCentimetres, 0, 1.0f, 1.0f, false, true, false},
        {":meters 0.001", deg, IOOptions::kDistanceMillimetres, 0, 1.0f, 1.0f, false, true, false},
        {":INCHES", deg, IOOptions::kDistanceInches, 0, 1.0f, 1.0f, false, true, false},
        {":inches 12", deg, IOOptions::kDistanceFeet, 0, 1.0f, 1.0f, false, true, false},
        {":UNITS\n  mass g*2\n  length cm\n  angle rad\n:FRAMES", rad, IOOptions::kDistanceCentimetres, 1, 1.0f,
         2.0f, true, true, true},
        {":units\n  LENGTH ft/4\n:frames", deg, IOOptions::kDistanceFeet, 0, 0.25f, 1.0f, false, true, false},
        // Only a later keyword may follow the unit lines: ":RADIANS" is
        // passed over with its line.
        {":UNITS\n  length mm\n:RADIANS\n:FRAMES", deg, IOOptions::kDistanceMillimetres, 0, 1.0f, 1.0f, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A fresh record for each row, so that no flag or unit set by the row before can satisfy
        // this one.
        AMCData::Motion motion;
        ASSERT_TRUE(readAmcText(motion, amcHeader(c.header)));
        EXPECT_EQ(c.angleUnit, motion.m_angleUnit);
        EXPECT_EQ(c.lengthUnit, motion.m_lengthUnit);
        EXPECT_EQ(c.massUnit, motion.m_massUnit);
        EXPECT_FLOAT_EQ(c.lengthScale, motion.m_lengthScale);
        EXPECT_FLOAT_EQ(c.massScale, motion.m_massScale);
        EXPECT_EQ(c.hasAngle, motion.m_hasAngle);
        EXPECT_EQ(c.hasLength, motion.m_hasLength);
        EXPECT_EQ(c.hasMass, motion.m_hasMass);
        // Shows that the header ended where it should. After ":METERS" the 1 on the next line must
        // start a frame and not be taken as the keyword's number.
        EXPECT_EQ(1, motion.m_frameCount);
    }
}

TEST(AMCLoaderTest, TheFullHeaderIsRead)
{
    AMCData::Motion motion;
    ASSERT_TRUE(readAmcText(motion, testsupport::readTestDataFile("amc/written_v20.amc")));
    EXPECT_FLOAT_EQ(2.0f, motion.m_version);
    EXPECT_EQ("walk", motion.m_name);
    // The documentation keeps its line breaks and indentation as the file has them, which the
    // writer needs to give the same text back.
    EXPECT_EQ("\n    Tavolant Export\n", motion.m_documentation);
    EXPECT_EQ(AMCData::Motion::kFullySpecifiedByChannel, motion.m_specification);
    EXPECT_EQ(IOOptions::kDistanceInches, motion.m_lengthUnit);
    EXPECT_FLOAT_EQ(0.45f, motion.m_lengthScale);
    EXPECT_EQ(60, motion.m_framesPerSecond);
    EXPECT_TRUE(motion.m_hasFramesPerSecond);
    // The timecode has its own base of 25, independent of the motion's rate of 60 checked above.
    EXPECT_EQ(25, motion.m_timecode.getFramesPerSecond());
    EXPECT_EQ("1:2:3.4", motion.m_timecode.format());
    EXPECT_TRUE(motion.m_hasTimecode && motion.m_hasTimecodeBase);
    EXPECT_EQ(1, motion.m_firstFrame);
    EXPECT_EQ(2, motion.m_lastFrame);
    EXPECT_EQ("./walk.asf", motion.m_asfFile);

    // The list sizes are asserted, not just expected, because the lines after them index into the
    // lists and would read past the end of an empty one.
    ASSERT_EQ(1u, motion.m_scaleParams.size());
    EXPECT_FLOAT_EQ(2.0f, motion.m_scaleParams[0].m_factor);
    EXPECT_EQ(std::vector<std::string>{"root"}, motion.m_scaleParams[0].m_names);
    ASSERT_EQ(1u, motion.m_translateOffsets.size());
    EXPECT_FLOAT_EQ(-3.0f, motion.m_translateOffsets[0].m_values[2]);
    ASSERT_EQ(1u, motion.m_rotateOffsets.size());
    EXPECT_FLOAT_EQ(1.5f, motion.m_rotateOffsets[0].m_values[1]);
    EXPECT_EQ("xyz", motion.m_rotateOffsets[0].m_order);
    ASSERT_EQ(1u, motion.m_otherParams.size());
    EXPECT_EQ("colour", motion.m_otherParams[0].m_key);
    EXPECT_EQ("blue sky", motion.m_otherParams[0].m_value);

    ASSERT_EQ(2u, motion.m_frames.size());
    const AMCData::FrameData& first = motion.m_frames.at(1);
    EXPECT_TRUE(first.m_hasTimecode);
    EXPECT_EQ("0:0:0.1", first.m_timecode.format());
    // Bones are looked up by name, so their order in the file is kept in a separate list; the
    // writer test that expects the same text back depends on it.
    EXPECT_EQ((std::vector<std::string>{"root", "lfemur"}), first.m_boneOrder);
    EXPECT_EQ((std::vector<std::string>{"tx=1.0", "ty=2.0", "rx=-0.25"}), amcValues(first, "root"));
    // The value after the "\" starts the continued line.
    const AMCData::DofPairList& continued = *motion.m_frames.at(2).m_bones.find("lfemur");
    ASSERT_EQ(2u, continued.size());
    // The line break is recorded on the value that follows it, not on the bone: the first value
    // stays on the bone's line and the second one opens the new line.
    EXPECT_FALSE(continued[0].m_startsLine);
    EXPECT_TRUE(continued[1].m_startsLine);
    EXPECT_EQ("4.0", continued[1].m_value);
}

TEST(AMCLoaderTest, FramesAreCountedFromTheFirstNumber)
{
    std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
    for (int frame = 1; frame <= 100; ++frame)
        text += std::to_string(frame) + "\nroot 1 2 3\nlfemur 4\n";
    AMCData::Motion motion;
    ASSERT_TRUE(readAmcText(motion, text));
    EXPECT_EQ(100, motion.m_frameCount);
    EXPECT_EQ(100u, motion.m_frames.size());
    EXPECT_EQ(1, motion.m_firstFrame);
    // Without a range in the header the last frame is one past the largest number read, here 100 +
    // 1.
    EXPECT_EQ(101, motion.m_lastFrame);
    EXPECT_TRUE(motion.m_hasData);

    // A range's last frame stands; its first one too, whatever the frames.
    ASSERT_TRUE(readAmcText(motion, ":FRAME-RANGE 10-20\n:FULLY-SPECIFIED\n5\nroot 1\n6\nroot 2\n"));
    EXPECT_EQ(10, motion.m_firstFrame);
    EXPECT_EQ(20, motion.m_lastFrame);
    EXPECT_EQ(2, motion.m_frameCount);
    // A range that gives only its first frame leaves the last one to be worked out from the
    // frames, 6 + 1 = 7.
    ASSERT_TRUE(readAmcText(motion, ":frame-range 5\n:FULLY-SPECIFIED\n5\nroot 1\n6\nroot 2\n"));
    EXPECT_EQ(7, motion.m_lastFrame);

    // Any numbers count, the largest one ending the file.
    ASSERT_TRUE(readAmcText(motion, ":FULLY-SPECIFIED\n-2\nroot 1\n-1\nroot 2\n0\nroot 3\n"));
    // Negative numbers and zero are ordinary frame numbers. The largest here is 0, so the last
    // frame becomes 1.
    EXPECT_EQ(3, motion.m_frameCount);
    EXPECT_EQ(1, motion.m_lastFrame);
    // The upper edge of a 32-bit int. One past 2147483647 cannot be held, so the last frame stays
    // at that number. The line after it holds the value an overflowing sum would wrap to, and it
    // must be read as a bone, not accepted as the next frame.
    ASSERT_TRUE(readAmcText(motion, ":FULLY-SPECIFIED\n2147483646\nroot 1\n2147483647\nroot 2\n-2147483648\n"));
    EXPECT_EQ(2, motion.m_frameCount);
    EXPECT_EQ(2147483647, motion.m_lastFrame);
    EXPECT_EQ((std::vector<std::string>{"root", "-2147483648"}), motion.m_frames.at(2147483647).m_boneOrder);
}

TEST(AMCLoaderTest, ValuesAreBareOrByChannel)
{
    AMCData::Motion motion;
    // Covers a tab between values and a "\" directly after the bone's name. In that second form
    // even the bone's first value starts a line.
    ASSERT_TRUE(readAmcText(motion, ":FULLY-SPECIFIED\n1\nroot 1 -2.5\t3\nlfemur \\\n 4 5\n"));
    const AMCData::FrameData& bare = motion.m_frames.at(1);
    EXPECT_EQ((std::vector<std::string>{"1", "-2.5", "3"}), amcValues(bare, "root"));
    EXPECT_EQ((std::vector<std::string>{"4", "5"}), amcValues(bare, "lfemur"));
    EXPECT_TRUE(bare.m_bones.find("lfemur")->front().m_startsLine);

    // Channel names keep the case the file gives them, so "RX" and "ry" come back unchanged.
    ASSERT_TRUE(readAmcText(motion, ":FULLY-SPECIFIED-BY-CHANNEL\n1\nroot RX=12 ry=-3\n"));
    EXPECT_EQ((std::vector<std::string>{"RX=12", "ry=-3"}), amcValues(motion.m_frames.at(1), "root"));
}

TEST(AMCLoaderTest, AGapInFrameNumbersJoinsTheFramesAsTheFormatReadsThem)
{
    // The 7 is read as a bone of frame 5, with the rest of its line.
    AMCData::Motion motion;
    // After frame 5 only 6 would start a new frame. The 7 therefore becomes a bone, lfemur joins
    // frame 5 behind it, and the frame count stays 1.
    ASSERT_TRUE(readAmcText(motion, ":FULLY-SPECIFIED\n5\nroot 1\n7\nlfemur 2\n"));
    EXPECT_EQ(1, motion.m_frameCount);
    EXPECT_EQ((std::vector<std::string>{"root", "7", "lfemur"}), motion.m_frames.at(5).m_boneOrder);

    // A bone that frame 5 already holds is a bone named twice.
    EXPECT_EQ(std::string(AMCLoader::kLoadError) +
                  "Frame 5, line 5, names the bone root twice. The number 7 in it is not the next frame's number, so "
                  "it was read as a bone and the lines after it joined frame 5.\n",
              testsupport::messageOf<QXException>(
                  [&] { readAmcText(motion, ":FULLY-SPECIFIED\n5\nroot 1\n7\nroot 2\n"); }));
    // An error thrown midway must leave the flag unset, because a save to a file relies on it to
    // tell whether there is anything to write.
    EXPECT_FALSE(motion.m_hasData);
}

// A bone named twice in a frame, given twice or brought there by a frame
// number that skips one, is refused naming the file, the frame and the bone.
TEST(AMCLoaderTest, ABoneNamedTwiceNamesTheFileAndTheFrame)
{
    struct Case {
        const char* fixture;
        const char* bone;
        const char* place;
    };
    // The first row repeats a bone outright and gets the short sentence. In the other two a number
    // that skips ahead or a damaged word merged two frames, so the message also names that word as
    // the likely cause.
    const Case cases[] = {
        {"leg_bone_twice.amc", "lfemur", "Frame 2 of file %s, line 12, names the bone lfemur twice."},
        {"leg_frame_gap.amc", "root",
         "Frame 2 of file %s, line 13, names the bone root twice. The number 4 in it is not the next frame's number, "
         "so it was read as a bone and the lines after it joined frame 2."},
        {"leg_frame_number_damaged.amc", "root",
         "Frame 1 of file %s, line 9, names the bone root twice. The word 2x in it stands where frame 2's number "
         "belongs but is no number, so it was read as a bone and the lines after it joined frame 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "amc" / c.fixture).string();
        std::string place = c.place;
        // Every place text must contain "%s": if it were not found, replace would throw for a
        // position past the end. The path is put in at run time because it depends on where the
        // test data lies.
        place.replace(place.find("%s"), 2, path);
        AMCData::Motion motion;
        // The message is the person's: no name of the reader's own classes.
        EXPECT_EQ(std::string(AMCLoader::kLoadError) + place + "\n",
                  testsupport::messageOf<QXException>([&] { AMCLoader(motion).loadAMC(path); }));
        EXPECT_FALSE(motion.m_hasData);
    }
}

TEST(AMCLoaderTest, RefusedKeywordsAndUnreadableFilesRaiseTheirTexts)
{
    const std::string prefix = "Error in \"int loadAMC(const String& file) \": ";
    struct Case {
        const char* text;
        std::string message;
    };
    // These texts come from a stream, so the messages name no file or line. The keyword is
    // reported in capitals even when the text has it in small letters, and a missing structure
    // name leaves the message ending in "- ".
    const Case cases[] = {
        {":CUSTOM-SPECIFIED tree\n1\n", prefix + "Keyword :CUSTOM-SPECIFIED used with unsupported structure - tree\n"},
        {":custom-specified\n", prefix + "Keyword :CUSTOM-SPECIFIED used with unsupported structure - \n"},
        {":asf-reference-begin\n:version 1.10\n:asf-reference-end\n1\n",
         prefix + "Local ASF declaration using the keywords :ASF-REFERENCE-BEGIN <asf> :ASF-REFERENCE-END not "
                  "currently supported \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AMCData::Motion motion;
        EXPECT_EQ(c.message, testsupport::messageOf<QXException>([&] { readAmcText(motion, c.text); }));
    }
    AMCData::Motion motion;
    TempDir dir;
    // The folder is new and nothing is written to it, so this path cannot exist.
    const std::string missing = (dir / "none.amc").string();
    EXPECT_EQ(prefix + "Cannot open file " + missing + "\n",
              testsupport::messageOf<QXException>([&] { AMCLoader(motion).loadAMC(missing); }));
}

// Read from a file, a refused keyword names the file and its line too.
TEST(AMCLoaderTest, ARefusedKeywordOfAFileNamesItsLine)
{
    const std::string prefix = "Error in \"int loadAMC(const String& file) \": ";
    struct Case {
        const char* fixture;
        std::string message;
    };
    // The first line of each message is the same as for a stream; reading from a file adds a
    // second line with the path and the line number.
    const Case cases[] = {
        {"leg_custom_keyword.amc",
         prefix + "Keyword :CUSTOM-SPECIFIED used with unsupported structure - tree\nThe values of file %s, line 3, "
                  "are laid out in a way of their own, which this reader cannot follow.\n"},
        {"leg_skeleton_inside.amc",
         prefix + "Local ASF declaration using the keywords :ASF-REFERENCE-BEGIN <asf> :ASF-REFERENCE-END not "
                  "currently supported \nThe skeleton of file %s, line 3, is written inside the motion file; give "
                  "it as a skeleton file of its own, named after :ASF.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "amc" / c.fixture).string();
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        AMCData::Motion motion;
        EXPECT_EQ(message, testsupport::messageOf<QXException>([&] { AMCLoader(motion).loadAMC(path); }));
    }
}

TEST(AMCLoaderTest, AHeaderWithoutFramesOrAnOpenDocumentationFails)
{
    // These texts end too early, which the reader reports by returning false instead of throwing.
    for (const char* text : {"", "# nothing\n", ":FULLY-SPECIFIED\n:DEGREES\n", ":DOCUMENTATION no end\n1\nroot 1\n",
                             ":UNITS\n  mass kg\n"}) {
        SCOPED_TRACE(text);
        AMCData::Motion motion;
        EXPECT_FALSE(readAmcText(motion, text));
        EXPECT_FALSE(motion.m_hasData);
    }
    // The fault is kept in words, with the line the reading stopped on.
    struct Case {
        const char* text;
        const char* fault;
        int line;
    };
    const Case cases[] = {
        {"", "the file holds no header keyword and no frame.", 1},
        {":FULLY-SPECIFIED\n:DEGREES\n", "the file ends in its header, before its first frame.", 2},
        {"# a leg\n:DOCUMENTATION no end\n1\nroot 1\n",
         "the documentation that :DOCUMENTATION opens on line 2 is never closed by :END-DOCUMENTATION.", 4},
        {":units\n  mass kg\n", "the file ends in its header, before its first frame.", 2},
        // A rate of no frames, or a damaged number, would play the take at
        // another speed.
        {":DEGREES\n:FRAMES-PER-SECOND 1OO\n1\nroot 1\n",
         ":FRAMES-PER-SECOND is followed by \"1OO\", which is not a whole number of frames a second.", 2},
        {":samples-per-second 0\n1\nroot 1\n",
         ":samples-per-second is followed by \"0\", which is not a whole number of frames a second.", 1},
        {":FRAMES-PER-SECOND\n1\nroot 1\n",
         ":FRAMES-PER-SECOND is followed by \"\", which is not a whole number of frames a second.", 1},
        // A keyword that lost its ":" is no frame number.
        {":FULLY-SPECIFIED\nASF walk.asf\n1\nroot 1\n",
         "the word \"ASF\" stands where a header keyword, starting with \":\", or the first frame's number belongs.",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AMCData::Motion motion;
        std::istringstream in(c.text);
        // The loader is a named object here because the fault and its line are asked from it after
        // the load.
        AMCLoader loader(motion);
        EXPECT_FALSE(loader.load(in));
        EXPECT_EQ(c.fault, loader.fault());
        EXPECT_EQ(c.line, loader.faultLine());
    }
}

// Every fixture of the reader is refused, as the tables of its tests say,
// or read exactly: each frame the file numbers, with each bone's values
// as its lines give them, none joined to another frame or bone.
TEST(AMCLoaderTest, EveryFixtureIsRefusedOrReadExactly)
{
    // Refused by the reader with an error, or read only up to a fault.
    const std::vector<std::string> thrown = {"leg_bone_twice.amc", "leg_frame_gap.amc",
                                             "leg_frame_number_damaged.amc", "leg_custom_keyword.amc",
                                             "leg_skeleton_inside.amc"};
    // These files make the loader return false with a fault text, while the ones in the list above
    // make it throw. A fixture in neither list must be read in full, so a new faulty file in the
    // folder has to be added to one of them.
    const std::vector<std::string> stopped = {"leg_documentation_open.amc", "leg_no_frames.amc",
                                              "by_channel_asf_colon_lost.amc", "by_channel_frame_number_cut.amc"};
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "amc";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        AMCData::Motion motion;
        AMCLoader loader(motion);
        if (std::find(thrown.begin(), thrown.end(), name) != thrown.end()) {
            EXPECT_ANY_THROW(loader.loadAMC(entry.path().string()));
            continue;
        }
        if (std::find(stopped.begin(), stopped.end(), name) != stopped.end()) {
            EXPECT_FALSE(loader.loadAMC(entry.path().string()));
            EXPECT_FALSE(loader.fault().empty());
            continue;
        }
        ASSERT_TRUE(loader.loadAMC(entry.path().string()));
        ++read;
        // The frames as the lines give them: a line that starts with a whole
        // number starts a frame, any other a bone, whose values go on after
        // a "\" on the next line.
        std::map<int, std::vector<std::pair<std::string, std::vector<std::string>>>> frames;
        // Reads the file a second time with a deliberately simple parser that shares no code with
        // the loader, so that a mistake in the loader cannot hide in the expected values.
        std::istringstream lines(TempDir::readFile(entry.path()));
        int frame = AMCData::Motion::kNoFrame;
        bool continued = false;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> pieces;
            for (std::string word; words >> word;)
                pieces.push_back(word);
            // A blank line is skipped without clearing the continued state, so values may go on
            // after it.
            if (pieces.empty())
                continue;
            const bool goesOn = pieces.back() == "\\";
            if (goesOn)
                pieces.pop_back();
            // Continued words belong to the bone added last, so "lfemur 3.0 \" followed by "4.0"
            // gives lfemur two values.
            if (continued) {
                auto& values = frames[frame].back().second;
                values.insert(values.end(), pieces.begin(), pieces.end());
            } else if (pieces[0].find_first_not_of("0123456789") == std::string::npos) {
                // Only unsigned digits count as a frame number here, and further words on that
                // line are passed over.
                frame = std::stoi(pieces[0]);
                // Indexing the map creates the entry, so a frame without bones still counts in the
                // size comparison below.
                frames[frame];
            } else if (frame != AMCData::Motion::kNoFrame) {
                // Until the first frame number is seen, lines belong to the header and are
                // dropped.
                frames[frame].emplace_back(pieces[0], std::vector<std::string>(pieces.begin() + 1, pieces.end()));
            }
            continued = goesOn && frame != AMCData::Motion::kNoFrame;
        }
        // Equal sizes, together with each expected number being found below, mean that the loader
        // has no frame too many and none missing.
        ASSERT_EQ(frames.size(), motion.m_frames.size());
        for (const auto& [number, bones] : frames) {
            SCOPED_TRACE(number);
            ASSERT_EQ(1u, motion.m_frames.count(number));
            const AMCData::FrameData& got = motion.m_frames.at(number);
            std::vector<std::string> order;
            for (const auto& [bone, values] : bones) {
                order.push_back(bone);
                // Joining channel and value with "=" gives back the word as the file has it, so
                // by-channel and bare files are compared the same way.
                EXPECT_EQ(values, amcValues(got, bone)) << bone;
            }
            // Catches what the value comparison cannot: a bone the file does not have, a missing
            // bone without values, or bones in another order.
            EXPECT_EQ(order, got.m_boneOrder);
        }
    }
    // Guards against the test passing without comparing anything, for instance when the folder is
    // empty or every file is in one of the lists.
    EXPECT_LT(0, read);
}

TEST(AMCSaverTest, BothVersionsAreWrittenExactly)
{
    // Version 2.0: what a file holds is written back as it was, the
    // continued line included.
    const std::string v20 = testsupport::readTestDataFile("amc/written_v20.amc");
    AMCData::Motion read;
    ASSERT_TRUE(readAmcText(read, v20));
    // Compares the whole text, so spacing, number formatting and the order of header lines all
    // count.
    EXPECT_EQ(v20, writeAmcText(read));

    // Version 1.1: bare values; the header ends at the angle unit, so the
    // rate, the skeleton and ":FRAMES" are not written.
    AMCData::Motion motion;
    motion.m_hasAngle = true;
    motion.m_hasFramesPerSecond = true;
    motion.m_asfFile = "walk.asf";
    // The bone lfemur has two values, so its row is filled up with a null pointer, which the loop
    // below skips.
    const char* bones[2][3] = {{"1.0", "2.0", "-0.25"}, {"12.5", "3.0", nullptr}};
    const char* later[2][3] = {{"1.5", "2.0", "0.0"}, {"12.0", "4.0", nullptr}};
    for (int number : {1, 2}) {
        AMCData::FrameData& frame = motion.findOrAddFrame(number);
        const auto& values = number == 1 ? bones : later;
        for (int bone = 0; bone < 2; ++bone) {
            // Bones are added with root first, and that is the order the fixture expects them in.
            AMCData::DofPairList& list = frame.findOrAddBone(bone == 0 ? "root" : "lfemur");
            for (const char* value : values[bone])
                if (value)
                    list.push_back({false, "rx", value});
        }
    }
    // Set by hand because this record was built in code and not by the loader, which would set it
    // after a successful read.
    motion.m_hasData = true;
    EXPECT_EQ(testsupport::readTestDataFile("amc/written_v110.amc"), writeAmcText(motion));
}

TEST(AMCSaverTest, NothingIsWrittenWithoutDataOrAPlaceForTheFile)
{
    TempDir dir;
    const std::string path = (dir / "kept.amc").string();
    // Known content in the target file, so that the checks below can tell whether a failed save
    // touched it.
    TempDir::writeFile(path, "before");
    AMCData::Motion empty;
    AMCSaver saver;
    saver.setData(&empty);
    EXPECT_EQ("Error in \"void AMCSaver::saveAMC(const String& file) const\": There is no data to save!.\n",
              testsupport::messageOf<QXException>([&] { saver.saveAMC(path); }));
    EXPECT_EQ("before", TempDir::readFile(path));

    // The saver is not given the record again: it works on the one it was pointed at, so the
    // change of flag takes effect in the saves that follow.
    empty.m_hasData = true;
    // A folder stands where the file should go.
    const std::string folder = (dir / "taken").string();
    std::filesystem::create_directories(folder);
    std::string taken = testsupport::messageOf<QXException>([&] { saver.saveAMC(folder); });
    // Searching backwards from position 0 tests only whether the message starts with this text.
    // What follows is the system's own reason, whose wording differs between platforms.
    EXPECT_EQ(0u, taken.rfind("Error in \"void AMCSaver::saveAMC(const String& file) const\": Cannot open file " +
                                  folder + "for saving.\n" + folder + ": ",
                              0))
        << taken;

    // A write the disk stops (here the size limit) keeps the old file whole
    // and gives the reason after the words.
    std::string message;
    {
        // Four bytes is less than the 17 that this record's single header line needs, so the write
        // fails partway. The block ends the limit before the later save, which has to succeed.
        FileSizeLimit limit(4);
        message = testsupport::messageOf<QXException>([&] { saver.saveAMC(path); });
    }
    EXPECT_EQ(0u, message.rfind(std::string(AMCSaver::kCannotOpenError) + path + AMCSaver::kCannotOpenEnd, 0))
        << message;
    // The system's reason for a file that is too large must be in the message, so that the failure
    // is not reported merely as a file that cannot be opened.
    EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
    EXPECT_EQ("before", TempDir::readFile(path));

    // Missing folders of the path are made.
    const std::string nested = (dir / "a" / "b" / "c.amc").string();
    saver.saveAMC(nested);
    // A record marked as having data but holding no frames still writes its one keyword line.
    EXPECT_EQ(":FULLY-SPECIFIED\n", TempDir::readFile(nested));
}

} // namespace
