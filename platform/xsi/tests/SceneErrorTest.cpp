/*
 * Checks how a Scene reports files it cannot read or write. Damaged files, made in a temporary
 * folder or taken from the test data, are opened and read, and the status, line and message are
 * compared with what is expected. Other tests cover calls made out of order, a failed read over a
 * scene already held, and a write that has nowhere to go. The messages are compared word for word
 * in the tables, so a changed wording in the reader or the layout check must be changed here too.
 */
#include "platform/xsi/Scene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform::xsi;

namespace {

const std::string kHeader = "xsi 0360txt 0032\n\n";

std::string modelWith(const std::string& transformParameters)
{
    return kHeader + "SI_Model MDL-a {\n\tSI_Transform SRT-a {\n" + transformParameters + "\t}\n}\n";
}

// Scale 1, no rotation and no translation: a valid transform for cases whose damage lies
// elsewhere.
const std::string kNineNumbers = "\t\t1,1,1,\n\t\t0,0,0,\n\t\t0,0,0,\n";

} // namespace

TEST(SceneErrors, MalformedFilesGiveTheirErrorWithFileAndLine)
{
    struct Case {
        const char* what;
        // A string and not a C string, because the binary case holds a zero byte and gives its
        // length, 20, explicitly.
        std::string bytes;
        Status status;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"a truncated template", kHeader + "SI_Model MDL-a {\n\tSI_Null a {\n\t}\n", Status::Malformed, 6,
         "the file ends inside SI_Model MDL-a opened on line 3"},
        {"a truncated parameter list", kHeader + "SI_Angle {\n\t0,", Status::Malformed, 4,
         "the file ends inside SI_Angle opened on line 3"},
        {"an extra closing brace", kHeader + "SI_Angle {\n\t0,\n}\n}\n", Status::Malformed, 6,
         "unexpected '}' outside any template"},
        {"a brace without a template", kHeader + "SI_Model MDL-a {\n\t{\n\t}\n}\n", Status::Malformed, 4,
         "unexpected '{' in SI_Model MDL-a"},
        {"a transform with eight parameters", modelWith("\t\t1,1,1,\n\t\t0,0,0,\n\t\t0,0,\n"), Status::Malformed, 4,
         "SI_Transform SRT-a has 8 parameters, 9 expected"},
        {"a transform with a word for a number", modelWith("\t\t1,1,1,\n\t\t0,x,0,\n\t\t0,0,0,\n"),
         Status::Malformed, 4, "parameter 5 of SI_Transform SRT-a is not a number"},
        {"curve keys that do not match their count",
         kHeader + "SI_Model MDL-a {\n\tSI_Transform SRT-a {\n" + kNineNumbers +
             "\t}\n\tSI_FCurve a-ROTATION-X {\n\t\t\"a\",\n\t\t\"ROTATION-X\",\n\t\t\"LINEAR\",\n"
             "\t\t1,\n\t\t1,\n\t\t3,\n\t\t0,1.0,\n\t\t5,2.0,\n\t}\n}\n",
         Status::Malformed, 9, "SI_FCurve a-ROTATION-X has 10 parameters, 12 expected for its 3 keys"},
        {"a curve with a negative key count",
         kHeader + "SI_Model MDL-a {\n\tSI_FCurve a-ROTATION-X {\n\t\t\"a\",\n\t\t\"ROTATION-X\",\n\t\t\"LINEAR\",\n"
                   "\t\t1,\n\t\t1,\n\t\t-1,\n\t}\n}\n",
         Status::Malformed, 4, "SI_FCurve a-ROTATION-X has a negative count"},
        {"a scene with three parameters", kHeader + "SI_Scene s {\n\t\"FRAMES\",\n\t1,\n\t2,\n}\n",
         Status::Malformed, 3, "SI_Scene s has 3 parameters, 4 expected"},
        {"parameters without a comma", kHeader + "SI_Angle {\n\t0 1,\n}\n", Status::Malformed, 4,
         "expected ',' between the parameters of SI_Angle"},
        {"a quoted text left open", kHeader + "SI_FileInfo {\n\t\"a,\n\t\"b\",\n}\n", Status::Malformed, 4,
         "a quoted text is not closed on its line"},
        {"a control character", kHeader + "SI_Angle {\n\t0\x01,\n}\n", Status::Malformed, 4,
         "unexpected control character 0x01"},
        {"a parameter outside a template", kHeader + "12,\n", Status::Malformed, 3,
         "expected a template, found '12'"},
        {"a binary file", std::string("xsi 0360bin 0032\0\x01\x02\xff", 20), Status::BinaryFile, 1,
         "a binary dotXSI file; only the text form is read"},
        {"another kind of file", "<?xml version=\"1.0\"?>\n", Status::Malformed, 1,
         "not a dotXSI file: the first line is not a dotXSI header"},
        {"an empty file", "", Status::Malformed, 1, "not a dotXSI file: the first line is not a dotXSI header"},
        {"a later version", "xsi 0500txt 0032\n", Status::UnsupportedVersion, 1,
         "dotXSI version 5.00 is not read (3.0 to 3.6 are)"},
        {"an odd float size", "xsi 0300txt 0016\n", Status::Malformed, 1, "float size 16 is neither 32 nor 64"},
    };
    TempDir folder;
    // Each case overwrites the same file and uses a fresh Scene, so nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder / "bad.xsi";
        TempDir::writeFile(file, c.bytes);
        Scene scene;
        // Opening succeeds even for an empty or binary file; the content is judged only by read().
        ASSERT_EQ(scene.open(file), Status::Ok);
        EXPECT_EQ(scene.read(), c.status);
        EXPECT_EQ(scene.close(), c.status) << "closing reports how the reading went";
        const Error& error = scene.lastError();
        EXPECT_EQ(error.status, c.status);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.problem, c.problem);
        // The full text puts the path and the line before the problem.
        EXPECT_EQ(error.text(), file.string() + ": line " + std::to_string(c.line) + ": " + c.problem);
        // With no earlier scene to keep, a failed read leaves an empty root handle.
        EXPECT_FALSE(scene.root());
    }
}

// The reader's table of damaged files: each a fixture made from the whole
// character.xsi (also a seed of the reader's fuzz target). Read on, each
// would drop a curve or a joint, or sort a key at no frame, in silence.
TEST(SceneErrors, DamageTheLayoutAllowsIsRefusedWithItsLine)
{
    // No status here, since each of these files is expected to be Malformed.
    struct Case {
        const char* fixture;
        int line;
        const char* problem;
    };
    // Messages count parameters from 1. Parameter 7 of a curve is the frame of its first key,
    // right after the 6 header parameters; parameter 6 of SI_CoordinateSystem is the direction of
    // the z axis, the third of the three that start at index 3.
    const Case cases[] = {
        {"fcurve_type_lost.xsi", 54,
         "'body.hips-TRANSLATION-X' opens a template, but a template's type starts with \"SI_\" or \"XSI_\""},
        {"fcurve_type_doubled.xsi", 54,
         "expected ',' after the last parameter of SI_Model MDL-body.hips before the template SI_FCurve"},
        {"null_type_doubled.xsi", 40, "the template type SI_Null is given twice"},
        {"key_frame_nan.xsi", 54, "parameter 7 of SI_FCurve body.hips-TRANSLATION-X is not a finite number"},
        {"scene_end_nan.xsi", 10, "parameter 3 of SI_Scene take is not a finite number"},
        // Names that disagree: the joint or the channel would be another.
        {"model_name_damaged.xsi", 43, "SI_Transform SRT-body.hips in SI_Model MDL-body.hip is not named after its model"},
        {"model_prefix_damaged.xsi", 43, "SI_Transform SRT-body.hips in SI_Model DL-body.hips is not named after its model"},
        {"curve_kind_damaged.xsi", 54,
         "SI_FCurve body.hips-TRANSLATION-X is not named after its model and kind, body.hips-TRANSLATIION-X"},
        // Words and numbers of closed lists: read as one of the list's, the
        // scene would lose its up axis, or a curve or the scene its kind.
        {"timing_misspelt.xsi", 10, "parameter 1 of SI_Scene take is \"FRAMS\", none of FRAMES and SECONDS"},
        {"interpolation_misspelt.xsi", 54,
         "parameter 3 of SI_FCurve body.hips-TRANSLATION-X is \"LINEAT\", none of CONSTANT, LINEAR, HERMITE and "
         "CUBIC"},
        {"up_axis_damaged.xsi", 17, "parameter 6 of SI_CoordinateSystem coord is 8, none of 0 to 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Scene scene;
        ASSERT_EQ(scene.open(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / c.fixture), Status::Ok);
        EXPECT_EQ(scene.read(), Status::Malformed);
        EXPECT_EQ(scene.lastError().line, c.line);
        EXPECT_EQ(scene.lastError().problem, c.problem);
    }
}

TEST(SceneErrors, NestingDeeperThanTheLimitIsRefused)
{
    std::string bytes = kHeader;
    // Must stay above the reader's kMaxNesting, or the test no longer reaches the limit.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i)
        bytes += "SI_Model {\n";
    // Closes every template, so that the file does not also fail for ending inside one.
    for (int i = 0; i < depth; ++i)
        bytes += "}\n";
    TempDir folder;
    TempDir::writeFile(folder / "deep.xsi", bytes);
    Scene scene;
    ASSERT_EQ(scene.open(folder / "deep.xsi"), Status::Ok);
    EXPECT_EQ(scene.read(), Status::Malformed);
    // Looks for part of the message only, which leaves the limit free to change.
    EXPECT_NE(scene.lastError().problem.find("nested deeper than"), std::string::npos);
}

TEST(SceneErrors, AFailedReadKeepsTheSceneItHad)
{
    TempDir folder;
    // The closing brace is missing, so the reading fails after the template has already been
    // started.
    TempDir::writeFile(folder / "bad.xsi", kHeader + "SI_Model MDL-a {\n");
    Scene scene;
    ASSERT_EQ(scene.open(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "character.xsi"), Status::Ok);
    ASSERT_EQ(scene.read(), Status::Ok);
    // The good file is closed before the next open, so what is found at the end comes from the
    // scene and not from a file still open.
    ASSERT_EQ(scene.close(), Status::Ok);
    ASSERT_EQ(scene.open(folder / "bad.xsi"), Status::Ok);
    EXPECT_EQ(scene.read(), Status::Malformed);
    EXPECT_EQ(scene.close(), Status::Malformed);
    // Both values come from character.xsi; bad.xsi has neither, so finding them shows that the
    // failed read replaced nothing.
    EXPECT_TRUE(scene.findModel("arm.eff"));
    EXPECT_EQ(scene.fileInfo().originator(), "fixture maker 1.0");
}

// One Scene goes through all the steps, so the order matters: each failed open must leave it not
// open for the calls that follow.
TEST(SceneErrors, OpenReadAndCloseReportWhatIsMissing)
{
    TempDir folder;
    Scene scene;
    EXPECT_EQ(scene.read(), Status::NotOpen);
    EXPECT_EQ(scene.close(), Status::NotOpen);
    EXPECT_EQ(scene.open(folder / "missing.xsi"), Status::CannotOpen);
    EXPECT_NE(scene.lastError().text().find((folder / "missing.xsi").string() + ": cannot be opened"),
              std::string::npos)
        << scene.lastError().text();
    EXPECT_EQ(scene.open(folder.path()), Status::CannotOpen) << "a folder is not a file";
    // The failed opens above must not count as an open file.
    EXPECT_EQ(scene.read(), Status::NotOpen);
    EXPECT_EQ(scene.write(folder / "empty.xsi"), Status::NotOpen) << "nothing was read or made";
    // The refusal has to come before the file is created, or an empty one would be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.xsi"));
    // Without a scene the lookups give empty handles that test false.
    EXPECT_FALSE(scene.root());
    EXPECT_FALSE(scene.sceneInfo());
    EXPECT_FALSE(scene.findModel("a"));
}

TEST(SceneErrors, AWriteIntoAMissingFolderFails)
{
    TempDir folder;
    Scene scene;
    // Makes a scene to write, so that the failure below comes from the folder and not from having
    // nothing to write.
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    // The folder "no" does not exist, and writing is not expected to create it.
    EXPECT_EQ(scene.write(folder / "no" / "such.xsi"), Status::CannotWrite);
    EXPECT_NE(scene.lastError().text().find("such.xsi"), std::string::npos) << scene.lastError().text();
}
