/*
 * Imports small OBJ fixture files into a fake world and compares the resulting meshes, names,
 * transforms and messages with expected ones. The fixture's import helper runs the importer with
 * standard output captured, then finds the new node by counting the root's children. Success cases
 * look at the geometry through meshOf, while failure cases let the exception out of the helper and
 * check that the root is still empty. Two further tests call the static naming and index-splitting
 * functions directly, without a file.
 */
#include "fileio/formats/OBJIO.h"

#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/tree/GeometryType.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Indices = std::vector<int>;

std::string objFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/obj/" + name;
}

// Geometry of another kind makes the reference cast throw std::bad_cast, so a caller never gets a
// mesh of the wrong type.
const Geometry::MeshType& meshOf(const ObjectNode& node)
{
    const auto* graphic = dynamic_cast<const QXData::GraphicData*>(&node);
    EXPECT_NE(nullptr, graphic);
    return dynamic_cast<const Geometry::MeshType&>(
        const_cast<QXData::GraphicData*>(graphic)->getGeometry().getGeometryType());
}

class OBJImportTest : public ::testing::Test {
protected:
    OBJImportTest() { io.setTargetNode(&world.root); }

    // The graphic node the import added, or null.
    ObjectNode* import(const std::string& name)
    {
        // Counting just before the import lets one test import repeatedly: a second import must
        // take the root from one child to two, and the last child is the new one.
        const std::size_t before = world.root.getChildren().size();
        testing::internal::CaptureStdout();
        // The capture has to end on the failing path too, because GoogleTest allows one stdout
        // capture at a time and the next import starts another. The exception then goes on to the
        // caller unchanged.
        try {
            io.importOther(objFixture(name));
        } catch (...) {
            lastOutput = testing::internal::GetCapturedStdout();
            throw;
        }
        lastOutput = testing::internal::GetCapturedStdout();
        const std::vector<ObjectNode*>& children = world.root.getChildren();
        return children.size() == before + 1 ? children.back() : nullptr;
    }

    // Declared before io, so the target node outlives the importer that was given its address.
    nodetest::FakeWorld world;
    OBJIO io;
    std::string lastOutput;
};

TEST_F(OBJImportTest, FaceFormsAndStatementsAsTheyAreRead)
{
    struct Case {
        const char* file;
        std::size_t vertices, textures, normals;
        // Each face lists vertex, texture and normal indices in that order, counted from 0. A list
        // stays empty when the face names no such index.
        std::vector<Geometry::MeshFace> faces;
    };
    // The expected faces are final positions, whatever form the file used. With three vertices
    // read, -1 means 3 - 1 = index 2 and -3 means index 0.
    const std::vector<Case> cases = {
        {"plain_faces.obj", 3, 0, 0, {{Indices{0, 1, 2}, {}, {}}}},
        {"full_groups.obj", 3, 6, 9, {{Indices{0, 1, 2}, Indices{3, 4, 5}, Indices{6, 7, 8}}}},
        {"vertex_normal.obj", 3, 0, 3, {{Indices{0, 1, 2}, {}, Indices{2, 1, 0}}}},
        {"vertex_texture.obj", 3, 3, 0, {{Indices{0, 1, 2}, Indices{0, 1, 2}, {}}}},
        {"continuation.obj", 4, 0, 0, {{Indices{0, 1, 2, 3}, {}, {}}}},
        // Negative indices count back from the last entry read so far.
        {"negative_index.obj", 3, 0, 0, {{Indices{2, 1, 0}, {}, {}}}},
        {"relative_indices.obj", 4, 3, 1,
         {{Indices{0, 1, 2}, Indices{0, 1, 2}, Indices{0, 0, 0}}, {Indices{0, 2, 3}, {}, {}}}},
        // "#comment" is a word like any other; "# v 9 9 9" is a comment.
        {"comment_rule.obj", 2, 0, 0, {}},
        // "vn" as an argument of "g" starts a normal.
        {"unknown_statements.obj", 1, 0, 1, {}},
        {"empty.obj", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ObjectNode* node = import(c.file);
        // A null node ends the whole test here, so the remaining cases are not run and meshOf
        // never gets a null pointer.
        ASSERT_NE(nullptr, node);
        const Geometry::MeshType& mesh = meshOf(*node);
        EXPECT_EQ(c.vertices, mesh.getVertices().size());
        EXPECT_EQ(c.textures, mesh.getTextureCoords().size());
        EXPECT_EQ(c.normals, mesh.getNormals().size());
        EXPECT_EQ(c.faces, mesh.getFaces());
        // The whole output is compared, so a successful import may print this one line and nothing
        // else.
        EXPECT_EQ(std::string(OBJIO::kOpenedLine) + "\n", lastOutput);
    }
}

TEST_F(OBJImportTest, ValuesUnitsAndTheNodeMade)
{
    ObjectNode* node = import("full_groups.obj");
    ASSERT_NE(nullptr, node);
    const Geometry::MeshType& mesh = meshOf(*node);
    // Two texture numbers leave w at 0; a short normal keeps its zeros.
    EXPECT_EQ(QX::Vector3(0.1f, 0.2f, 0.0f), mesh.getTextureCoords()[3]);
    EXPECT_EQ(QX::Vector3(0.3f, 0.4f, 0.5f), mesh.getTextureCoords()[4]);
    EXPECT_EQ(QX::Vector3(1.0f, 0.0f, 0.0f), mesh.getNormals()[8]);
    const Geometry& shape = dynamic_cast<QXData::GraphicData&>(*node).getGeometry();
    EXPECT_EQ(Geometry::Mesh, shape.getKind());
    // The mesh is named after the import, which chooses how it is drawn.
    EXPECT_EQ(OBJIO::kMeshFileName, shape.getFileName());
    // Centimetres at scale 1: one file unit is 0.01 m.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.01f, shape.getParam(i));
    // The name is the file name without its extension, with the first letter made a capital.
    EXPECT_EQ("Full_groups", node->getName());
    EXPECT_EQ(&world.root, node->getParent());
    // The same file again gets a numbered name; Y up leaves the node unturned.
    ObjectNode* again = import("full_groups.obj");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("Full_groups01", again->getName());
    EXPECT_EQ(QX::Matrix4(), again->getLocalTM());
}

TEST_F(OBJImportTest, AZUpFileIsTurnedToYUp)
{
    // The option has to be set before the import, which builds the turn into the node's local
    // transform.
    io.getImportOptions().isYUp = false;
    ObjectNode* node = import("plain_faces.obj");
    ASSERT_NE(nullptr, node);
    // The file's up (z) becomes the program's up (y).
    const QX::Vector4 turned = QX::Matrix4::transformPoint(node->getLocalTM(), QX::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    // The file point (0, 0, 1) must land at y = 1 and z = 0. The tolerance allows for rounding in
    // the rotation.
    EXPECT_NEAR(1.0f, turned[1], 1e-6f);
    EXPECT_NEAR(0.0f, turned[2], 1e-6f);
}

TEST_F(OBJImportTest, MalformedFilesAddNothingAndSayWhy)
{
    const std::vector<std::string> unparsable = {
        "short_vertex.obj", "short_texture.obj", "four_part_group.obj", "zero_index.obj",
        // A relative index before the first vertex read so far.
        "relative_before_start.obj", "index_too_large.obj", "texture_index_without_list.obj", "huge_index.obj",
    };
    for (const std::string& file : unparsable) {
        SCOPED_TRACE(file);
        EXPECT_EQ(OBJIO::kCannotParse + objFixture(file) + "\n",
                  testsupport::messageOf<QXException>([&] { import(file); }));
        // The same world serves all the cases, so a node left behind by one bad file would make
        // the later checks fail as well.
        EXPECT_TRUE(world.root.getChildren().empty());
    }
    // A file that cannot be opened gets a different message from one that cannot be parsed, with
    // the full path in both.
    EXPECT_EQ(OBJIO::kCannotOpen + objFixture("missing.obj") + "\n",
              testsupport::messageOf<QXException>([&] { import("missing.obj"); }));
    EXPECT_TRUE(world.root.getChildren().empty());
}

TEST_F(OBJImportTest, NamesComeFromEitherSeparatorsLastPart)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The name runs from the last slash or backslash to the first dot, so "table.legs.obj" gives
    // "Table" and not "Table.legs". The blank before "stool" is dropped before the first letter is
    // made a capital.
    const std::vector<Case> cases = {
        {"/models/chair.obj", "Chair"},
        {"C:\\models\\table.legs.obj", "Table"},
        {"models/ stool.obj", "Stool"},
        {"lamp", "Lamp"},
    };
    for (const Case& c : cases) {
        QXData::GraphicData node;
        OBJIO::nameFromPath(node, c.path);
        EXPECT_EQ(c.name, node.getName()) << c.path;
    }
}

TEST(OBJIOTest, SplitsIndexGroupsKeepingEmptyParts)
{
    std::vector<std::string> parts;
    // The count is one more than the number of slashes: "7//3" has two and gives three parts, the
    // middle one empty. A trailing slash counts too, so "1/2/3/" gives four.
    EXPECT_EQ(3, OBJIO::splitIndexGroup("7//3", parts));
    EXPECT_EQ((std::vector<std::string>{"7", "", "3"}), parts);
    EXPECT_EQ(1, OBJIO::splitIndexGroup("5", parts));
    EXPECT_EQ(4, OBJIO::splitIndexGroup("1/2/3/", parts));
}

} // namespace
