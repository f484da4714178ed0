/*
 * Checks how shapes are written to and read from XML, mostly by comparing text. The helpers run
 * both ways: shapes are gathered as pointers, saved under one "Shapes" root and rendered to a
 * string, while fixture text is parsed and each child element loaded into a new shape. Two tests
 * compare whole fixture files with both freshly built shapes and reloaded ones, so the writer is
 * checked on its own before the round trip. The others load small elements and look at the
 * resulting fields, the exact refusal messages, or the calls made to a parent. Tests share no
 * shapes or documents, only the helpers.
 */
#include "scene/nodes/tree/Geometry.h"

#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/nodes/tree/GeometryParent.h"
#include "scene/nodes/tree/GeometryType.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, not an error, which is why the fixture tests
// assert that the text is not empty before they compare it. Binary mode keeps line endings as
// stored, since the comparison is character by character.
std::string readFixture(const std::string& name)
{
    std::ifstream file(std::string(KESTROVA_TEST_DATA_DIR) + "/geometry/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The caller owns the document and must keep it for as long as it uses any element taken from it.
std::unique_ptr<AdvXMLParser::Document> parse(const std::string& text)
{
    AdvXMLParser::Parser parser;
    return parser.parse(text);
}

std::string render(const AdvXMLParser::Document& document)
{
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    return text;
}

// Shapes are appended in vector order under a root that must have the fixtures' root name, because
// the result is compared with a whole file. The pointers are only borrowed for the call.
std::string renderShapes(const std::vector<const Geometry*>& shapes)
{
    AdvXMLParser::Document document("Shapes");
    for (const Geometry* shape : shapes)
        shape->saveToXML(document.getRootElement());
    return render(document);
}

// Passes addresses on instead of copying, as copied meshes would render without their lists.
std::string renderShapes(const std::vector<Geometry>& shapes)
{
    std::vector<const Geometry*> pointers;
    for (const Geometry& shape : shapes)
        pointers.push_back(&shape);
    return renderShapes(pointers);
}

// Leaves out children that are not elements, such as text between tags. The kind check has to come
// before the static_cast, which verifies nothing itself. The pointers belong to the parent's
// document.
std::vector<const AdvXMLParser::Element*> childElements(const AdvXMLParser::Element& parent)
{
    std::vector<const AdvXMLParser::Element*> children;
    for (const auto& child : parent.getChildren())
        if (child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            children.push_back(static_cast<const AdvXMLParser::Element*>(child.get()));
    return children;
}

// Every "Geometry" child of the fixture's root, each read into a fresh shape.
// (Shapes are held by pointer: a copy leaves its mesh lists behind.)
std::vector<std::unique_ptr<Geometry>> loadShapes(const std::string& text)
{
    // Held in a local so that the element pointers in the loop stay valid; the finished shapes
    // outlive it.
    auto document = parse(text);
    std::vector<std::unique_ptr<Geometry>> shapes;
    for (const AdvXMLParser::Element* element : childElements(document->getRootElement())) {
        auto shape = std::make_unique<Geometry>();
        shape->reset();
        shape->loadFromXML(*element);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

std::string renderShapes(const std::vector<std::unique_ptr<Geometry>>& shapes)
{
    std::vector<const Geometry*> pointers;
    for (const auto& shape : shapes)
        pointers.push_back(shape.get());
    return renderShapes(pointers);
}

// Takes up to four parameters. The vector is passed by value so that it can be resized here.
Geometry makeShape(Geometry::Kind kind, std::vector<float> params)
{
    Geometry shape(kind);
    // Pads the missing parameters with 0, so {0.25f} becomes 0.25, 0, 0, 0. Without this the four
    // reads below would run past the end of a short list. Values after the fourth would be
    // dropped.
    params.resize(4);
    shape.setParams(params[0], params[1], params[2], params[3]);
    return shape;
}

// Every kind that stores parameters, with values whose text is exact.
std::vector<Geometry> everyKindWithParameters()
{
    // The order is part of the expected result, since the rendered text is compared with kinds.xml
    // as a whole; a new kind needs its element at the same place there. An initializer list is
    // copied into the vector, so a filled mesh put here would lose its lists.
    std::vector<Geometry> shapes = {
        makeShape(Geometry::Sphere, {0.25f}),
        makeShape(Geometry::Cuboid, {1.0f, 3.0f, 2.0f}),
        makeShape(Geometry::Plane, {4.0f, 4.0f, 0.5f}),
        makeShape(Geometry::Cylinder, {0.5f, 2.0f}),
        makeShape(Geometry::Sphyl, {0.125f, 0.75f}),
        makeShape(Geometry::Frustum, {1.0f, 0.5f, 2.0f}),
        makeShape(Geometry::Marker, {0.1f}),
        makeShape(Geometry::Sensor, {0.5f, 0.25f, 0.5f}),
        makeShape(Geometry::Root, {1.0f}),
        makeShape(Geometry::RPRO, {0.75f}),
        makeShape(Geometry::Arrow, {-1.5f, 0.5f, 0.5f}),
        makeShape(Geometry::SwingLimit, {0.5f, 0.25f, 1.0f, 2.0f}),
        makeShape(Geometry::TwistLimit, {0.5f}),
        makeShape(Geometry::HingeLimit, {-0.5f, 0.5f}),
        makeShape(Geometry::RadiusLimit, {2.0f}),
        makeShape(Geometry::Bone, {1.0f, 0.5f, 0.25f, 0.125f}),
        makeShape(Geometry::NullRelationship, {0.25f}),
        makeShape(Geometry::Animation, {1.0f, 1.0f, 1.0f}),
    };
    // A camera frustum takes six doubles through its own constructor, so it cannot go through
    // makeShape, which sets four floats.
    const std::array<double, 6> camera = {0.5, 1.0, 100.0, 1.25, 0.75, 45.0};
    shapes.emplace_back(Geometry::CameraFrustum, camera);
    return shapes;
}

// The shape must be of kind Mesh: the cast to a reference throws std::bad_cast for any other
// geometry type.
void fillMesh(Geometry& mesh)
{
    mesh.setParams(1.0f, 2.0f, 0.5f, 0.0f);
    auto& lists = dynamic_cast<Geometry::MeshType&>(mesh.getGeometryType());
    lists.vertices() = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    lists.textureCoords() = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    lists.normals() = {{0.0f, 0.0f, 1.0f}};
    // Three degrees of completeness: a face with all three index lists, one with only the first,
    // and one with none. Empty lists must survive writing and reading as well as full ones.
    lists.faces() = {{{0, 1, 2}, {0, 1, 1}, {0, 0, 0}}, {{2, 1, 0}, {}, {}}, {}};
}

class GeometryXMLTest : public ::testing::Test {};

// The first comparison tests the writer alone. The second sends the fixture through the reader and
// back, so if only that one fails, the fault lies in reading.
TEST_F(GeometryXMLTest, EveryKindWithParametersIsWrittenAsTheFixtureHoldsIt)
{
    const std::string fixture = readFixture("kinds.xml");
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(fixture, renderShapes(everyKindWithParameters()));
    EXPECT_EQ(fixture, renderShapes(loadShapes(fixture)));
}

TEST_F(GeometryXMLTest, MeshFileAndMaterialShapesAreWrittenAsTheFixtureHoldsThem)
{
    Geometry file = makeShape(Geometry::File, {2.0f});
    // The ampersand has to be escaped in the XML and turned back on reading; the file name is
    // checked again after loading.
    file.setFileName("props/lamp & shade.x");
    Geometry hidden = makeShape(Geometry::Cuboid, {1.0f, 2.0f, 3.0f});
    hidden.setRenderMaterial("glass");
    // Only a stored shape can be made not drawn.
    auto flag = parse("<G isRendered=\"false\"/>");
    hidden.loadFromXML(flag->getRootElement());
    // The parameters are set again because the element just loaded has no size attributes, and
    // absent ones read as 0. The material set earlier is kept through that load.
    hidden.setParams(1.0f, 2.0f, 3.0f, 0.0f);

    Geometry built(Geometry::Mesh);
    fillMesh(built);
    const std::string fixture = readFixture("mesh-file-material.xml");
    ASSERT_FALSE(fixture.empty());
    // Mesh, file, cuboid is the order of the fixture, and the indexes into the loaded shapes below
    // rely on it.
    EXPECT_EQ(fixture, renderShapes({&built, &file, &hidden}));

    std::vector<std::unique_ptr<Geometry>> loaded = loadShapes(fixture);
    ASSERT_EQ(3u, loaded.size());
    EXPECT_EQ(fixture, renderShapes(loaded));
    const auto& mesh = loaded[0]->getGeometryType();
    const auto& expected = built.getGeometryType();
    EXPECT_EQ(expected.getVertices(), mesh.getVertices());
    EXPECT_EQ(expected.getTextureCoords(), mesh.getTextureCoords());
    EXPECT_EQ(expected.getNormals(), mesh.getNormals());
    EXPECT_EQ(expected.getFaces(), mesh.getFaces());
    EXPECT_EQ("props/lamp & shade.x", loaded[1]->getFileName());
    EXPECT_FALSE(loaded[2]->isRendered());
    EXPECT_EQ("glass", loaded[2]->getRenderMaterial());
    EXPECT_TRUE(loaded[2]->isDirty());

    // A copy of the mesh carries no lists, so it writes none.
    Geometry copy(*loaded[0]);
    // Has the same parameters as fillMesh sets, so the two texts could differ only through the
    // mesh lists.
    Geometry bare = makeShape(Geometry::Mesh, {1.0f, 2.0f, 0.5f});
    EXPECT_EQ(renderShapes({&bare}), renderShapes({&copy}));
}

// Only reads. Nothing is rendered back, so this fixture need not look like what the writer
// produces.
TEST_F(GeometryXMLTest, TheOlderMeshLayoutIsRead)
{
    std::vector<std::unique_ptr<Geometry>> loaded = loadShapes(readFixture("mesh-old-layout.xml"));
    ASSERT_EQ(1u, loaded.size());
    const auto& mesh = loaded[0]->getGeometryType();
    EXPECT_EQ((std::vector<QX::Vector3>{{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.5f}}), mesh.getVertices());
    // The "textures" attribute is not read once the vertices use children.
    EXPECT_EQ((std::vector<QX::Vector3>{{0.25f, 0.0f, 0.0f}}), mesh.getTextureCoords());
    // Binary components win; absent components read as 0.
    EXPECT_EQ((std::vector<QX::Vector3>{{1.0f, 0.0f, 0.0f}}), mesh.getNormals());
    ASSERT_EQ(1u, mesh.getFaces().size());
    EXPECT_EQ((std::vector<int>{0, 1}), mesh.getFaces()[0].vertexIndices);
}

// Each row is a whole document whose root is the shape's element, loaded into a fresh shape so
// that no value carries over from the row before.
TEST_F(GeometryXMLTest, ReadingRules)
{
    struct Case {
        const char* text;
        Geometry::Kind kind;
        std::array<float, 4> params;
        bool rendered;
    };
    // The bparam attributes hold the bits of a float in hexadecimal: 3f800000 is 1.0. In "3f8zz"
    // reading stops at the first z and leaves the bits 0x3f8, a tiny number and not 1.0. For
    // isRendered, an absent attribute means drawn, "true" means drawn, and "True" does not, so
    // case matters.
    const Case cases[] = {
        // From the default sphere: the conversion gives (0.1, 0.2), then
        // both parameters read as 0 from absent attributes.
        {"<Geometry type=\"Cylinder\"/>", Geometry::Cylinder, {0.0f, 0.0f, 0.0f, 0.0f}, true},
        // The binary form wins over the text.
        {"<Geometry type=\"Sphere\" bparam0=\"3f800000\" param0=\"2.0\"/>", Geometry::Sphere, {1, 0, 0, 0}, true},
        {"<Geometry type=\"Sphere\" param0=\"2.5\"/>", Geometry::Sphere, {2.5f, 0, 0, 0}, true},
        // A bit pattern's hexadecimal digits are read as far as they go.
        {"<Geometry type=\"Cuboid\" param0=\"0\" bparam1=\"3f8zz\" param2=\"1.5\"/>", Geometry::Cuboid,
         {0.0f, std::bit_cast<float>(0x3f8u), 1.5f, 0.0f}, true},
        // "param3" of a cuboid is not read; a swing limit reads it.
        {"<Geometry type=\"Cuboid\" param0=\"1\" param1=\"1\" param2=\"1\" param3=\"7\"/>", Geometry::Cuboid,
         {1, 1, 1, 0}, true},
        {"<Geometry type=\"SwingLimit\" param0=\"1\" param1=\"1\" param2=\"1\" param3=\"7\"/>", Geometry::SwingLimit,
         {1, 1, 1, 7}, true},
        {"<Geometry type=\"Sphere\" isRendered=\"True\" param0=\"1\"/>", Geometry::Sphere, {1, 0, 0, 0}, false},
        {"<Geometry type=\"Sphere\" isRendered=\"true\" param0=\"1\"/>", Geometry::Sphere, {1, 0, 0, 0}, true},
        // An unknown type keeps the kind and reads its parameters.
        {"<Geometry type=\"Blob\" param0=\"3\"/>", Geometry::Sphere, {3, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        auto document = parse(c.text);
        Geometry shape;
        shape.reset();
        // Cleared first so that the dirty check below proves that loading set the flag.
        shape.markClean();
        shape.loadFromXML(document->getRootElement());
        EXPECT_EQ(c.kind, shape.getKind()) << c.text;
        EXPECT_EQ(c.rendered, shape.isRendered()) << c.text;
        EXPECT_TRUE(shape.isDirty());
        // All four are compared, so a parameter the kind does not read must still be 0.
        // EXPECT_FLOAT_EQ allows a few units in the last place, not a fixed distance, so the bits
        // 0x3f8 are still told apart from 0.
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.params[static_cast<std::size_t>(i)], shape.getParam(i)) << c.text << " p" << i;
    }
}

TEST_F(GeometryXMLTest, SizesNoEditCanMakeAreRefusedWithTheAttributeAndTheValue)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages name the decimal attribute even when the value came from its binary form: bparam0
    // with the bits of infinity is reported as param0. The finite check comes before the sign
    // check, so -inf is "not a finite number" and not "below 0".
    const Case refused[] = {
        {"<Geometry type=\"Sphere\" param0=\"nan\"/>", "The attribute param0 of <Geometry> is nan, not a finite number"},
        // A decimal is the whole text, where atof took "x1" as 0 and "1.5e" as 1.5.
        {"<Geometry type=\"Cuboid\" param0=\"x1\" param1=\"1\" param2=\"1\"/>",
         "The attribute param0 of <Geometry> is x1, not a number"},
        {"<Geometry type=\"Cuboid\" param0=\"1\" param1=\"1\" param2=\"1.5e\"/>",
         "The attribute param2 of <Geometry> is 1.5e, not a number"},
        {"<Geometry type=\"Sphere\" bparam0=\"7f800000\"/>",
         "The attribute param0 of <Geometry> is inf, not a finite number"},
        {"<Geometry type=\"Sphere\" param0=\"-5\"/>",
         "The attribute param0 of <Geometry> is -5, below 0: the size of a Sphere cannot be negative"},
        {"<Geometry type=\"Cuboid\" param0=\"1\" param1=\"-0.5\" param2=\"1\"/>",
         "The attribute param1 of <Geometry> is -0.5, below 0: the size of a Cuboid cannot be negative"},
        {"<Geometry type=\"Sphyl\" param0=\"0.1\" param1=\"-inf\"/>",
         "The attribute param1 of <Geometry> is -inf, not a finite number"},
        // Display shapes take no negative size either when it is not finite.
        {"<Geometry type=\"SwingLimit\" param3=\"nan\"/>", "The attribute param3 of <Geometry> is nan, not a finite number"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        auto document = parse(c.text);
        Geometry shape;
        shape.reset();
        // A load that does not throw is recorded as a failure and the loop goes on to the next
        // row. An exception of an unrelated type is not caught here and fails the test.
        try {
            shape.loadFromXML(document->getRootElement());
            ADD_FAILURE() << "read without a word";
        } catch (const InvalidXMLException& e) {
            // Wrapped in a string so that the characters are compared; two char pointers would be
            // compared by address.
            EXPECT_EQ(c.message, std::string(e.what()));
        }
    }
    // A display shape's parameter may be negative; a size of 0 is a size.
    const char* const accepted[] = {
        "<Geometry type=\"SwingLimit\" param0=\"-1\" param1=\"1\" param2=\"1\" param3=\"-7\"/>",
        "<Geometry type=\"Sphere\" param0=\"0\"/>",
    };
    for (const char* text : accepted) {
        auto document = parse(text);
        Geometry shape;
        shape.reset();
        EXPECT_NO_THROW(shape.loadFromXML(document->getRootElement())) << text;
    }
}

// However a size the reader refuses got into a shape, the writer refuses it
// too, naming it, instead of writing a file that cannot be read again.
TEST_F(GeometryXMLTest, ASizeTheReaderRefusesIsNotWritten)
{
    // The index says which parameter receives the bad value; the others stay as the constructor
    // left them.
    struct Case {
        Geometry::Kind kind;
        int index;
        float value;
        const char* refusal;
    };
    const Case cases[] = {
        {Geometry::Sphere, 0, -5.0f,
         "The attribute param0 of <Geometry type=\"Sphere\"> cannot be written as -5, below 0: the size of a Sphere "
         "cannot be negative"},
        {Geometry::Cuboid, 2, std::numeric_limits<float>::quiet_NaN(),
         "The attribute param2 of <Geometry type=\"Cuboid\"> cannot be written as nan, not a finite number"},
        {Geometry::Arrow, 0, std::numeric_limits<float>::infinity(),
         "The attribute param0 of <Geometry type=\"Arrow\"> cannot be written as inf, not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The value is stored through the parameter pointer and not through setParams, so the
        // refusal has to come from saving.
        Geometry shape(c.kind);
        *shape.getParamPtr(c.index) = c.value;
        AdvXMLParser::Document document("Shapes");
        try {
            shape.saveToXML(document.getRootElement());
            ADD_FAILURE() << "written";
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
    }
    // Beyond the kind's count nothing is written, so nothing is refused.
    Geometry sphere(Geometry::Sphere);
    *sphere.getParamPtr(3) = std::numeric_limits<float>::quiet_NaN();
    // A sphere writes only param0, so a NaN at index 3 never reaches the text.
    EXPECT_NO_THROW(renderShapes(std::vector<const Geometry*>{&sphere}));
}

TEST_F(GeometryXMLTest, MalformedMeshListsReadWhatTheyCan)
{
    // The vertices are hexadecimal bit patterns, where 3f800000 is 1.0 and 40000000 is 2.0, and a
    // tab separates words as a space does. Face indices are plain integers.
    auto document = parse("<Geometry type=\"Mesh\">"
                          "<Vertices vertices=\"3f800000 0 0\t40000000 zz 0 3f800000\"/>"
                          "<Faces><F vertices=\"0 1 x 2\" normals=\"4 5\"/><Other/><F/></Faces>"
                          "</Geometry>");
    Geometry shape;
    shape.reset();
    shape.loadFromXML(document->getRootElement());
    const auto& mesh = shape.getGeometryType();
    // Seven values: two vectors, the seventh dropped; "zz" reads as 0.
    EXPECT_EQ((std::vector<QX::Vector3>{{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}}), mesh.getVertices());
    EXPECT_TRUE(mesh.getTextureCoords().empty());
    // The F without attributes counts as a face, while the element called Other is skipped.
    ASSERT_EQ(2u, mesh.getFaces().size());
    // An index list ends at the first word that is not a number, so the 2 after "x" is lost.
    // Vertex lists differ: there a bad word reads as 0 and reading goes on.
    EXPECT_EQ((std::vector<int>{0, 1}), mesh.getFaces()[0].vertexIndices);
    EXPECT_TRUE(mesh.getFaces()[0].textureIndices.empty());
    EXPECT_EQ((std::vector<int>{4, 5}), mesh.getFaces()[0].normalIndices);
    EXPECT_EQ(Geometry::MeshFace{}, mesh.getFaces()[1]);
}

// The shape starts as a sphere and becomes a cuboid, which is one kind change. The three sizes
// read with it must not be announced as a resize.
TEST_F(GeometryXMLTest, LoadingTellsTheParentOnlyOfTheKindChange)
{
    class Counting : public GeometryParent {
    public:
        void geometryChanged() override { ++changed; }
        void geometryResizing(float, float, float, float) override { ++resizing; }
        int changed = 0;
        int resizing = 0;
    } parent;
    // Declared after the parent and therefore destroyed before it, so the shape's parent pointer
    // stays valid for its whole life.
    Geometry shape;
    shape.reset();
    // Attached after reset() so that only calls made from here on are counted.
    shape.setGeometryParent(&parent);
    auto document = parse("<Geometry type=\"Cuboid\" param0=\"1\" param1=\"1\" param2=\"1\"/>");
    shape.loadFromXML(document->getRootElement());
    EXPECT_EQ(1, parent.changed);
    EXPECT_EQ(0, parent.resizing);
    EXPECT_EQ(&parent, shape.getGeometryParent());
}

} // namespace
