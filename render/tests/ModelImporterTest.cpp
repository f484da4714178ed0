/*
 * Reads OBJ files and text through the importer and checks the arrays it fills in an ObjData:
 * indices are lowered from the file's count from 1 to a count from 0, and lists the file lacks
 * stay null. Malformed input must end in an IOException that names the file and the line. The
 * record owns plain arrays, so tests hold it in a ReadMesh, which frees it whether the read
 * succeeds, throws or a check returns early.
 */
#include "render/materials/ModelImporter.h"

#include "base/core/errors/IOException.h"
#include "tests/support/ChildLimits.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kObjDir = std::string(KESTROVA_TEST_DATA_DIR) + "/obj/";

// The record of a read, freed with the test.
struct ReadMesh {
    ReadMesh() = default;
    // Also runs after a read that threw, so the importer has to leave the record in a state that
    // freeObjData can take.
    ~ReadMesh() { ModelImporter::freeObjData(data); }
    ObjData data;
};

// A face begins with its number of corners and the vertex indices follow, so a triangle on the
// file's vertices 1, 2 and 3 is {3, 0, 1, 2}. The copied length is that first number plus one.
std::vector<int> face(const ObjData& data, int f)
{
    return std::vector<int>(data.faces[f], data.faces[f] + data.faces[f][0] + 1);
}

// The normal and texture coordinate lists carry no count of their own; n has to match the first
// entry of the face.
std::vector<int> corners(int* const* list, int f, int n) { return std::vector<int>(list[f], list[f] + n); }

std::vector<float> floats(float* const* list, int i, int n) { return std::vector<float>(list[i], list[i] + n); }

} // namespace

TEST(ModelImporterTest, PlainFileGivesVerticesAndFacesOneLower)
{
    ModelImporter importer;
    ReadMesh mesh;
    importer.obj_read(kObjDir + "plain.obj", mesh.data);
    EXPECT_EQ(mesh.data.numVertices, 4); // the "vp" line and the comment are not counted
    EXPECT_EQ(mesh.data.numNormals, 0);
    EXPECT_EQ(mesh.data.numTexCoords, 0);
    ASSERT_EQ(mesh.data.numFaces, 2);
    EXPECT_EQ(floats(mesh.data.vertices, 2, 3), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(face(mesh.data, 0), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(face(mesh.data, 1), (std::vector<int>{3, 0, 2, 3}));
    EXPECT_EQ(mesh.data.normals, nullptr);
    EXPECT_EQ(mesh.data.faceNormals, nullptr);
    EXPECT_EQ(mesh.data.texCoords, nullptr);
    EXPECT_EQ(mesh.data.faceTexCoords, nullptr);
}

TEST(ModelImporterTest, NormalFacesKeepVertexAndNormalIndices)
{
    ModelImporter importer;
    ReadMesh mesh;
    importer.obj_read(kObjDir + "normals.obj", mesh.data);
    ASSERT_EQ(mesh.data.numFaces, 1);
    EXPECT_EQ(face(mesh.data, 0), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(corners(mesh.data.faceNormals, 0, 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(floats(mesh.data.normals, 1, 3), (std::vector<float>{0, 0.5f, 1}));
}

TEST(ModelImporterTest, TexturedFacesKeepAllThreeIndexLists)
{
    ModelImporter importer;
    ReadMesh mesh;
    importer.obj_read(kObjDir + "textured.obj", mesh.data);
    ASSERT_EQ(mesh.data.numFaces, 2);
    EXPECT_EQ(face(mesh.data, 1), (std::vector<int>{5, 2, 1, 0, 2, 1}));
    EXPECT_EQ(corners(mesh.data.faceTexCoords, 1, 5), (std::vector<int>{2, 1, 0, 2, 1}));
    EXPECT_EQ(corners(mesh.data.faceNormals, 1, 5), (std::vector<int>(5, 0)));
    EXPECT_EQ(floats(mesh.data.texCoords, 1, 2), (std::vector<float>{1, 0}));
}

TEST(ModelImporterTest, ContinuationLinesAreJoined)
{
    ModelImporter importer;
    ReadMesh mesh;
    importer.obj_read(kObjDir + "continued.obj", mesh.data);
    ASSERT_EQ(mesh.data.numVertices, 3);
    EXPECT_EQ(floats(mesh.data.vertices, 0, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    ASSERT_EQ(mesh.data.numFaces, 1);
    EXPECT_EQ(face(mesh.data, 0), (std::vector<int>{3, 0, 1, 2}));
    // Lines a, b and c become one, yet d is still numbered 4: joined lines keep counting, so error
    // messages match the file as an editor shows it.
    EXPECT_EQ(importer.catLines("a\\\nb\\\nc\nd\n", "x.obj").back().lineNumber, 4);
}

TEST(ModelImporterTest, LongLineInsideTheBufferIsRead)
{
    ModelImporter importer;
    ReadMesh mesh;
    importer.obj_read(kObjDir + "long.obj", mesh.data);
    ASSERT_EQ(mesh.data.numFaces, 1);
    EXPECT_EQ(face(mesh.data, 0), (std::vector<int>{3, 0, 1, 2}));
}

TEST(ModelImporterTest, FacesOfFewerThanThreeCornersAreSkipped)
{
    ModelImporter importer;
    ReadMesh mesh;
    // "f 1 2" and the bare "f" are dropped without an error, so just the third face is counted.
    importer.readObjText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\nf\nf 3 2 1\n", "short.obj", mesh.data);
    ASSERT_EQ(mesh.data.numFaces, 1);
    EXPECT_EQ(face(mesh.data, 0), (std::vector<int>{3, 2, 1, 0}));
}

TEST(ModelImporterTest, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text behind the pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    ModelImporter importer;
    ReadMesh mesh;
    // Under a German locale, strtof would stop at the point and read 0.5 as 0.
    importer.readObjText("v 0.5 1.25 -2.5\n", "x.obj", mesh.data);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(floats(mesh.data.vertices, 0, 3), (std::vector<float>{0.5f, 1.25f, -2.5f}));
}

struct ObjErrorCase {
    const char* name;
    std::string text;
    // The message starts with this text and names the file and this line.
    std::string messageStart;
    int line;
};

class ObjErrorTest : public ::testing::TestWithParam<ObjErrorCase> {};

TEST_P(ObjErrorTest, IsRefusedNamingFileAndLineAndLeavesNothingBehind)
{
    const ObjErrorCase& c = GetParam();
    TempDir files;
    TempDir temporary;
    // Points temporary files at a folder of the test's own; the check at the end that it is empty
    // would find a copy left behind after the error.
    ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const std::string path = (files / (std::string(c.name) + ".obj")).string();
    TempDir::writeFile(path, c.text);

    ModelImporter importer;
    ReadMesh mesh;
    try {
        importer.obj_read(path, mesh.data);
        FAIL() << "no error for " << c.name;
    } catch (const IOException& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
        EXPECT_NE(message.find(path + ", line " + std::to_string(c.line)), std::string::npos) << message;
        EXPECT_EQ(importer.getErrorText(), message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
    EXPECT_EQ(TempDir::readFile(path), c.text); // the input is left as it was
}

const std::string kThreeVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

INSTANTIATE_TEST_SUITE_P(
    Malformed, ObjErrorTest,
    ::testing::Values(
        ObjErrorCase{"eofAfterBackslash", kThreeVertices + "f 1 2 3 \\\n",
                     "Error in void catLines(FILE*, FILE*):                   EOF after \\ \n", 4},
        ObjErrorCase{"joinedTooLong", "v 1 \\\n" + std::string(2044, ' ') + "\n",
                     "Error in void catLines(FILE*, FILE*):                   Line-buffer greater than 2048\n", 2},
        ObjErrorCase{"lineTooLong", kThreeVertices + "f 1 2 3" + std::string(2040, ' ') + "\n",
                     "Error in void catLines(FILE*, FILE*):                   Line-buffer greater than 2048\n", 4},
        ObjErrorCase{"vertexIndexTooHigh", kThreeVertices + "f 1 2 4\n", "", 4},
        ObjErrorCase{"vertexIndexZero", kThreeVertices + "f 0 1 2\n", "", 4},
        ObjErrorCase{"vertexIndexNegative", kThreeVertices + "f -1 2 3\n", "", 4},
        ObjErrorCase{"vertexIndexHuge", kThreeVertices + "f 1 2 99999999999999999999\n", "", 4},
        ObjErrorCase{"vertexIndexNotANumber", kThreeVertices + "\nf 1 2 x\n", "", 5},
        ObjErrorCase{"normalIndexTooHigh", kThreeVertices + "vn 0 0 1\nf 1//1 2//2 3//1\n", "", 5},
        ObjErrorCase{"texCoordIndexTooHigh", kThreeVertices + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/2/1 3/1/1\n", "", 6},
        ObjErrorCase{"normalMissing", kThreeVertices + "vn 0 0 1\nf 1 2 3\n", "", 5},
        ObjErrorCase{"texCoordsWithoutNormals", kThreeVertices + "vt 0 0\nf 1/1 2/1 3/1\n", "", 5}),
    [](const ::testing::TestParamInfo<ObjErrorCase>& info) { return std::string(info.param.name); });

TEST(ModelImporterTest, OutOfRangeMessagesSayWhichList)
{
    ModelImporter importer;
    ReadMesh mesh;
    // The handler compares the text and throws again, so EXPECT_THROW still fails if nothing was
    // thrown. The message gives the index as the file writes it, 2, not lowered to 1.
    EXPECT_THROW(
        {
            try {
                importer.readObjText(kThreeVertices + "vn 0 0 1\nf 1//1 2//2 3//1\n", "m.obj", mesh.data);
            } catch (const IOException& e) {
                EXPECT_STREQ(e.what(), "m.obj, line 5: the face index 2 lies outside the 1 normals of the file\n");
                throw;
            }
        },
        IOException);
}

TEST(ModelImporterTest, MissingFilesAndFoldersAreRefusedWithTheirPath)
{
    // The folder is the harder case: on Linux, opening a directory for reading can succeed, so a
    // failed open is not enough to detect it.
    for (const std::string& path : {kObjDir + "absent.obj", kObjDir}) {
        ModelImporter importer;
        ReadMesh mesh;
        try {
            importer.obj_read(path, mesh.data);
            // Records the failure without leaving the test, so the second path is still tried.
            ADD_FAILURE() << "no error for " << path;
        } catch (const IOException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Error in char *createTempFile(char *filename):             Cannot open file " + path + "\n");
        }
    }
}

TEST(ModelImporterTest, RunningOutOfMemoryIsAnIOException)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "no address-space limit under the sanitizers";
    // Two million vertex lines: 6 MB of text, far more once split into lines.
    std::string text;
    for (int i = 0; i < 2'000'000; ++i)
        text += "v \n";
    constexpr int kRefused = 7; // not 1, the status of a program that ends itself
    // 40 << 20 is 41,943,040 bytes. Split into two million records, the text passes that once a
    // record takes 21 bytes: 2,000,000 * 21 = 42,000,000.
    const int result = ChildLimits::Run(std::size_t{40} << 20, 10, [&] {
        ModelImporter importer;
        ReadMesh mesh;
        try {
            importer.readObjText(text, "big.obj", mesh.data);
        } catch (const IOException& e) {
            // The status tells the outcomes apart: 7 for the expected text, 2 for an IOException
            // with another text, 0 for a read that went through.
            return std::string(e.what()) == ModelImporter::kOutOfMemoryArraysText ? kRefused : 2;
        }
        return 0;
    });
    EXPECT_EQ(result, kRefused);
}
