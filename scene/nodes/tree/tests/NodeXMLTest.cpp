/*
 * Checks how node trees are written to XML and read back: exact round trips, the values read, when
 * a matrix is written, what a load resets, and where an unknown element stops it. Whole trees are
 * loaded through a NodeDocument around a root node, while single nodes are loaded straight from a
 * parsed element. Child elements become nodes through the class factory, so the kinds have to be
 * registered before a load. The last test exercises that factory directly.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/XMLFormatter.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace nodetest;
using QX::Matrix4;

namespace {

// Binary mode keeps line endings as they are on disk, which a byte-for-byte comparison needs. A
// file that cannot be opened gives an empty string, which the round-trip test rejects before
// loading.
std::string readNodeFixture(const std::string& name)
{
    std::ifstream file(std::string(KESTROVA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Saves the node as an element of its own document and renders it.
std::string renderElement(ObjectNode& node)
{
    AdvXMLParser::Document document("Node");
    // A TestRoot writes into the element it is given, so its attributes land on "Node" itself,
    // whereas a TestNode adds a child element named after its kind.
    node.saveToXMLElement(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "", XMLFormatter::VERBATIM);
    document.write(formatter);
    // Should there be no newline, find gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return text.substr(text.find('\n') + 1); // without the declaration
}

class NodeXMLTest : public ::testing::Test {
protected:
    void SetUp() override { registerOnce(); }
    // Saving depends on the current frame-buffer position, which this world installs for the
    // length of each test.
    FakeWorld world;
};

TEST_F(NodeXMLTest, FixturesRoundTripByteForByte)
{
    for (const char* name : {"tree.xml", "plain.xml"}) {
        SCOPED_TRACE(name);
        const std::string text = readNodeFixture(name);
        ASSERT_FALSE(text.empty());
        // Each fixture gets a new root, so nothing from the previous file can reach the second
        // comparison.
        TestRoot root;
        NodeDocument document(root);
        document.loadFromString(text);
        EXPECT_EQ(document.render(), text);
    }
}

TEST_F(NodeXMLTest, ReadsNamesFlagsKindsAndMatrices)
{
    TestRoot root;
    NodeDocument(root).loadFromString(readNodeFixture("tree.xml"));
    EXPECT_EQ(root.getName(), "World");
    ASSERT_EQ(root.getChildren().size(), 2u);
    auto* hero = dynamic_cast<TestNode*>(root.getChild("hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getDisplayName(), "Hero & co");
    EXPECT_EQ(hero->getIONameOrName(), "HERO_01");
    EXPECT_FALSE(hero->getVisibility());
    EXPECT_EQ(hero->getRefFrame(), 0);
    EXPECT_EQ(hero->getLocalTM(), translation(1, 2, 3));
    EXPECT_TRUE(root.ownsChild(hero));
    EXPECT_EQ(hero->getDepth(), 1);

    ASSERT_EQ(hero->getChildren().size(), 2u);
    // The casts check that the element name chose the class, not merely that a child with that
    // name exists.
    auto* hip = dynamic_cast<TestJoint*>(hero->getChildren()[0]);
    ASSERT_NE(hip, nullptr);
    EXPECT_EQ(hip->getName(), "hip");
    EXPECT_EQ(hip->getRefFrame(), 2);
    EXPECT_EQ(hip->getLocalTM(), Matrix4::identity());
    EXPECT_TRUE(hip->getVisibility());
    EXPECT_EQ(hip->getDepth(), 2);

    auto* thigh = dynamic_cast<TestBodyPart*>(hip->getChild("thigh"));
    ASSERT_NE(thigh, nullptr);
    EXPECT_EQ(thigh->getRefFrame(), 1);
    // Rows 0 to 2 hold the axes and row 3 the position. A 1 at (0, 1) and a -1 at (1, 0) are
    // therefore a quarter turn about z, as rotationZ builds it.
    EXPECT_FLOAT_EQ(thigh->getLocalTM()(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(thigh->getLocalTM()(1, 0), -1.0f);
    EXPECT_FLOAT_EQ(thigh->getLocalTM()(3, 1), -0.25f);
    EXPECT_EQ(thigh->getLocalTM()(3, 3), 1.0f);

    auto* marker = dynamic_cast<TestNode*>(hero->getChild("tip"));
    ASSERT_NE(marker, nullptr);
    // Compared exactly, since reading the file must give the very same float as the literal.
    EXPECT_EQ(marker->getLocalTM()(3, 0), 0.1f);
}

TEST_F(NodeXMLTest, WhatIsWrittenForTheTransformMatrix)
{
    TestRoot root;
    auto* node = new TestNode("n");
    root.addChild(node, true);
    const std::string parentIdentity = renderElement(root);
    // An identity matrix in the parent frame is left out altogether, so the child is an empty
    // element.
    EXPECT_EQ(parentIdentity, "<Node name=\"World\" visible=\"true\">\n<ChildNodes>\n"
                              "<TestNode name=\"n\" visible=\"true\"/>\n</ChildNodes>\n</Node>");

    node->getLocalTMRef()(3, 0) = 5e-7f; // identity within 1e-6 still writes nothing
    EXPECT_EQ(renderElement(root), parentIdentity);

    // In another frame than the parent's the matrix is written even when it is identity, because
    // the element also carries refFrame. Each value appears twice, as its bit pattern and as
    // decimal text.
    node->setRefFrameValue(ObjectNode::WorldFrame);
    node->getLocalTMRef() = Matrix4();
    EXPECT_EQ(renderElement(root),
              "<Node name=\"World\" visible=\"true\">\n<ChildNodes>\n<TestNode name=\"n\" visible=\"true\">\n"
              "<TransformMatrix refFrame=\"World\">\n"
              "<Vi bx=\"3f800000\" x=\"1.0\" by=\"00000000\" y=\"0.0\" bz=\"00000000\" z=\"0.0\"/>\n"
              "<Vj bx=\"00000000\" x=\"0.0\" by=\"3f800000\" y=\"1.0\" bz=\"00000000\" z=\"0.0\"/>\n"
              "<Vk bx=\"00000000\" x=\"0.0\" by=\"00000000\" y=\"0.0\" bz=\"3f800000\" z=\"1.0\"/>\n"
              "<Vp bx=\"00000000\" x=\"0.0\" by=\"00000000\" y=\"0.0\" bz=\"00000000\" z=\"0.0\"/>\n"
              "</TransformMatrix>\n</TestNode>\n</ChildNodes>\n</Node>");

    // A buffered node on a recorded frame saves that frame's transform.
    node->setRefFrameValue(ObjectNode::ParentFrame);
    world.root.addChild(&root, false);
    // Registration has to come before recording, or the node would have no transform in the
    // recorded frame. Frame 1 then holds x = 1 while the live matrix goes back to identity, so the
    // saved text shows which of the two was used.
    world.root.registerBufferedTransforms(&world.handle, &world.position);
    node->getLocalTMRef() = translation(1, 0, 0);
    world.buffer.getRecordIterator().recordNextFrame();
    node->getLocalTMRef() = Matrix4();
    world.position.goToFrame(1);
    EXPECT_NE(renderElement(root).find("<Vp bx=\"3f800000\" x=\"1.0\""), std::string::npos) << renderElement(root);
    // Back at the start the live matrix counts again, and being identity it is not written.
    world.position.goToStart();
    EXPECT_EQ(renderElement(root), parentIdentity);
    // The root is a local that dies before the fixture's world, so it is detached first.
    world.root.removeChild(&root);
}

TEST_F(NodeXMLTest, LoadingStartsFromAReset)
{
    TestNode node("old");
    node.setDisplayName("Old");
    node.setVisibility(false);
    node.getLocalTMRef() = translation(4, 4, 4);
    node.setRefFrameValue(ObjectNode::WorldFrame);
    node.addChild(std::make_unique<TestNode>("stale"));
    // Vp stands before Vj, so the rows are matched by name and not by order. Vi and Vk are missing
    // and must come out as identity rows.
    auto document = AdvXMLParser::Parser().parse(std::string("<TestNode><TransformMatrix><Vp x=\"7\" y=\"8\" z=\"9\"/>"
                                                             "<Vj x=\"0\" y=\"2\" z=\"0\"/></TransformMatrix></TestNode>"));
    node.loadFromXMLElement(document->getRootElement());
    EXPECT_EQ(node.getName(), "");
    EXPECT_EQ(node.getDisplayName(), "");
    EXPECT_FALSE(node.getVisibility()) << "a missing visible attribute keeps the value";
    EXPECT_TRUE(node.getChildren().empty());
    // The node was in the world frame before. Without a refFrame attribute it returns to the
    // parent frame, 2.
    EXPECT_EQ(node.getRefFrame(), 2);
    Matrix4 expected = translation(7, 8, 9);
    expected(1, 1) = 2.0f;
    EXPECT_EQ(node.getLocalTM(), expected);

    // The bit pattern, when present, wins over the decimal text.
    auto exact = AdvXMLParser::Parser().parse(
        std::string("<TestNode><TransformMatrix><Vp bx=\"3f800000\" x=\"7\" y=\"8\" z=\"9\"/></TransformMatrix></TestNode>"));
    node.loadFromXMLElement(exact->getRootElement());
    // The bits of bx are 1.0 while the text says 7, so x becomes 1. The other two have no bits and
    // take their text, 8 and 9.
    EXPECT_EQ(node.getLocalTM(), translation(1, 8, 9));

    auto bare = AdvXMLParser::Parser().parse(std::string("<TestNode name=\"n\" visible=\"yes\"/>"));
    // A non-identity value is put in first, to show that an element without a TransformMatrix
    // resets the matrix.
    node.getLocalTMRef() = translation(1, 1, 1);
    node.loadFromXMLElement(bare->getRootElement());
    EXPECT_EQ(node.getLocalTM(), Matrix4::identity());
    EXPECT_FALSE(node.getVisibility()) << "only \"true\" is true";
    EXPECT_EQ(node.getName(), "n");
}

TEST_F(NodeXMLTest, AnUnknownKindStopsTheReadAfterTheChildrenBeforeIt)
{
    TestRoot root;
    const std::string text = "<Scene name=\"W\"><ChildNodes><TestNode name=\"a\"/><Wobble name=\"b\"/>"
                             "<TestNode name=\"c\"/></ChildNodes></Scene>";
    try {
        NodeDocument(root).loadFromString(text);
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& e) {
        // The message has to name both the unknown element and the base type whose factory was
        // asked.
        EXPECT_NE(std::string(e.what()).find("Wobble"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ObjectNode"), std::string::npos) << e.what();
    }
    // Children are attached as they are read, so "a" stays in the tree when the exception leaves
    // the loader, and "c" is not reached.
    ASSERT_EQ(root.getChildren().size(), 1u);
    EXPECT_EQ(root.getChildren()[0]->getName(), "a");
}

TEST_F(NodeXMLTest, FactoryKindsCreateAndCloneTheirClass)
{
    const ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
    // With a null source the factory makes a new object; with a source, as below, it makes a copy
    // of it.
    std::unique_ptr<ObjectNode> made = factory.create("TestJoint", nullptr, true);
    EXPECT_NE(dynamic_cast<TestJoint*>(made.get()), nullptr);
    ASSERT_NE(factory.findClassName("TestBodyPart"), nullptr);
    EXPECT_EQ(*factory.findClassName("TestBodyPart"), "TestBodyPart");
    made->setName("copied");
    std::unique_ptr<ObjectNode> copy = factory.create("TestJoint", made.get(), true);
    EXPECT_EQ(copy->getName(), "copied");
    try {
        // The source must be of the class that the name stands for. Both kinds derive from
        // TestNode, but neither is the other, so this is refused.
        factory.create("TestBodyPart", made.get(), true);
        FAIL() << "a joint is no body part";
    } catch (const QXException& e) {
        EXPECT_EQ(std::string(e.what()), "Incorrect source type for cloning ObjectNode");
    }
    // A name can be registered once. This is also why registerOnce guards its work with call_once,
    // as each test's SetUp calls it.
    EXPECT_THROW(ClassFactory<ObjectNode>::getInstance().registerClass<TestNode>("TestNode"), DuplicateNameException);
}

} // namespace
