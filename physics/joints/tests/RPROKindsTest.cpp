/*
 * Exercises RPROJointData and RPROMagnetData where the two kinds differ: their factory
 * registration, what a copy keeps, and which attributes they write and read. Joints are built
 * directly, through a ClassFactory or from XML text, and are then checked through their getters or
 * through the element they save. The fixture registers the classes before each test body, because
 * the factories and the reflection registry are shared singletons that creation and loading look
 * kinds up in. Copy tests start from a source whose fields were moved off their defaults, so that
 * a kept field and a fresh one can be told apart.
 */
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/tests/JointTestSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/xml/XMLNames.h"
#include "tests/support/TestDataFile.h"

#include <gtest/gtest.h>

#include <string>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QXData::RelationshipData;
using QXData::RPROJointData;
using QXData::RPROMagnetData;

namespace {

class RPROKindsTest : public ::testing::Test {
protected:
    // SetUp runs before each test, while a second registerJointClasses() in the same program
    // throws DuplicateNameException, so registration has to go through the once-only helper.
    void SetUp() override { jointtest::registerOnce(); }
    nodetest::FakeWorld world;
};

const ClassFactory<RelationshipData>& jointFactory()
{
    // This instance is separate from ClassFactory<ObjectNode>: a kind found in one need not be in
    // the other, as RegisteredKindsAndLookups shows.
    return ClassFactory<RelationshipData>::getInstance();
}

// A joint of every field the copy rules name, set away from its default.
template <typename Kind>
void fillIn(Kind& source, RelationshipData& parent, RelationshipData& child)
{
    source.setName("Grip");
    source.setIsInGlobalTargetMode(true);
    source.setIsRendered(false);
    source.setIsVirtualMuscle(true);
    source.setPreRotation(QX::Vector3(1.0f, 2.0f, 3.0f));
    source.setPostRotation(QX::Vector3(4.0f, 5.0f, 6.0f));
    source.setStackIndex(7);
    source.setJointIKType(2);
    source.setJointIKRootName("Spine");
    source.setMetaBodyName0("Chest");
    source.setMetaBodyName1("Hand");
    source.setSevered(true);
    source.setPinned(true);
    // The getter hands out a reference, so the transform is replaced in place.
    source.getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
    // Puts source in the middle of a chain, parent above and child below, so that a copy which
    // took over either link is caught. The links do not own anything; the caller keeps all three
    // joints alive.
    parent.addChildJoint(&source);
    source.addChildJoint(&child);
}

TEST_F(RPROKindsTest, KindNamesDegreesAndSchemaElement)
{
    RPROJointData joint;
    RPROMagnetData magnet;
    EXPECT_EQ("RPROJoint", joint.getRuntimeKindName());
    EXPECT_EQ("RPROMagnet", magnet.getRuntimeKindName());
    EXPECT_EQ(6, joint.getNumDofs());
    EXPECT_EQ(6, magnet.getNumDofs());
    // A default-constructed joint already has its degree list filled. The copy tests rely on this
    // contrast, since a copy starts with an empty one.
    EXPECT_EQ(6u, magnet.getDofRecords().size());
    EXPECT_FALSE(joint.getIsInGlobalTargetMode());
    // Given 12, the magnet answers with the token of its own element name, while the plain joint
    // below hands the 12 back.
    EXPECT_EQ(XMLNames::getToken("RPROMagnet"), magnet.getTypeToken(12));
    // Without this check the line above would also pass if the name had no token, because both
    // sides would then be the undefined one.
    EXPECT_NE(XMLNames::kUndefinedToken, magnet.getTypeToken(12));
    EXPECT_EQ(12, joint.getTypeToken(12));
}

TEST_F(RPROKindsTest, RegisteredKindsAndLookups)
{
    // A null source asks the factory for a default joint; a non-null one asks for a copy of it.
    EXPECT_NE(nullptr, dynamic_cast<RPROJointData*>(jointFactory().create("RPROJoint", nullptr, true).get()));
    auto magnet = jointFactory().create("RPROMagnet", nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<RPROMagnetData*>(magnet.get()));
    // The lookup returns a pointer, so it must be known to be non-null before the next lines
    // dereference it.
    ASSERT_NE(nullptr, jointFactory().findClassName("RPROJoint"));
    EXPECT_EQ("RPROJointData", *jointFactory().findClassName("RPROJoint"));
    EXPECT_EQ("RPROMagnetData", *jointFactory().findClassName("RPROMagnet"));

    const ClassFactory<ObjectNode>& nodes = ClassFactory<ObjectNode>::getInstance();
    EXPECT_NE(nullptr, dynamic_cast<RPROMagnetData*>(nodes.create("RPROMagnet", nullptr, true).get()));
    // Only the magnet is registered as a node kind too, which is what lets it stand among the
    // child nodes of a plain TransformNode.
    EXPECT_EQ(nullptr, nodes.findCreator("RPROJoint"));
    const std::string* base = ReflectionRegistry::getInstance().findBaseClass("RPROMagnetData");
    // The registry names ObjectNode as the magnet's base, although in C++ a magnet is also an
    // RPROJointData. The plain joint has no base entry at all.
    ASSERT_NE(nullptr, base);
    EXPECT_EQ("ObjectNode", *base);
    EXPECT_EQ(nullptr, ReflectionRegistry::getInstance().findBaseClass("RPROJointData"));
}

TEST_F(RPROKindsTest, CopyKeepsTheFlagAndStartsWithAnEmptyDegreeList)
{
    RPROJointData parent, child;
    RPROJointData source;
    fillIn(source, parent, child);

    for (const char* kind : {"RPROJoint"}) {
        SCOPED_TRACE(kind);
        auto made = jointFactory().create(kind, &source, true);
        auto* copy = dynamic_cast<RPROJointData*>(made.get());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ("Grip", copy->getName());
        EXPECT_TRUE(copy->getIsInGlobalTargetMode());
        // The source had six records from its constructor; the copy gets none of them and does not
        // rebuild the list itself.
        EXPECT_TRUE(copy->getDofRecords().empty());
        EXPECT_TRUE(copy->getIsRendered());
        EXPECT_TRUE(copy->getIsVirtualMuscle());
        // Index 1 of (1, 2, 3) is 2 and index 2 of (4, 5, 6) is 6. All components differ, so a
        // swapped axis or a swap of the two rotations would show.
        EXPECT_EQ(2.0f, copy->getPreRotation()[1]);
        EXPECT_EQ(6.0f, copy->getPostRotation()[2]);
        EXPECT_EQ(nodetest::translation(1.0f, 2.0f, 3.0f), copy->getLocalTM());
        // Everything else starts afresh.
        EXPECT_EQ(0, copy->getStackIndex());
        EXPECT_EQ(0, copy->getJointIKType());
        EXPECT_TRUE(copy->getJointIKRootName().empty());
        EXPECT_TRUE(copy->getMetaBodyName0().empty());
        EXPECT_TRUE(copy->getMetaBodyName1().empty());
        EXPECT_FALSE(copy->isSevered());
        EXPECT_FALSE(copy->isPinned());
        // The joint tree and the node tree are separate links, so both getParentJoint() and
        // getParent() have to be null on a copy.
        EXPECT_EQ(nullptr, copy->getParentJoint());
        EXPECT_TRUE(copy->getChildJoints().empty());
        EXPECT_EQ(nullptr, copy->getParent());

        // Saved, the copy writes no "dofOrder"; loaded, it has its list again.
        jointtest::Joints saved;
        // Ownership moves into the list, so made is empty from here on; copy still points at the
        // same joint for as long as the list lives.
        saved.push_back(std::move(made));
        const std::string text = jointtest::savedText(saved);
        EXPECT_EQ(std::string::npos, text.find("dofOrder")) << text;
        jointtest::Joints loaded = jointtest::loadedFrom(text);
        // With no dofOrder attribute to read, loading rebuilds the default list, hence six records
        // again.
        EXPECT_EQ(6u, loaded[0]->getDofRecords().size());
    }
    EXPECT_EQ(&source, child.getParentJoint()); // the source keeps its tree
}

TEST_F(RPROKindsTest, MagnetCopyFollowsTheSameRules)
{
    RPROJointData parent, child;
    RPROMagnetData source;
    // The parent and child here are plain RPRO joints, so the magnet sits in a tree of mixed
    // kinds.
    fillIn(source, parent, child);
    auto made = jointFactory().create("RPROMagnet", &source, true);
    auto* copy = dynamic_cast<RPROMagnetData*>(made.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->getIsInGlobalTargetMode());
    EXPECT_TRUE(copy->getDofRecords().empty());
    // This tells more than the same check on a plain joint, which reads as rendered whatever is
    // set. A magnet does honour setIsRendered(false), so true here means that the flag was not
    // copied.
    EXPECT_TRUE(copy->getIsRendered());
    EXPECT_TRUE(copy->getChildJoints().empty());
}

TEST_F(RPROKindsTest, CreatorRefusesASourceOfAnotherKind)
{
    RPROJointData joint;
    try {
        jointFactory().create("RPROMagnet", &joint, true);
        // FAIL records the failure and returns from the test, so the handler below runs only for a
        // real exception.
        FAIL() << "no exception";
    } catch (const QXException& e) {
        // The message names the factory's base type, not the requested kind, so the ObjectNode
        // factory below reports a different text for the same kind name.
        EXPECT_STREQ("Incorrect source type for cloning RelationshipData", e.what());
    }
    // A TransformNode is accepted as an ObjectNode source at compile time; the mismatch with a
    // magnet only comes out at run time.
    TransformNode node;
    try {
        ClassFactory<ObjectNode>::getInstance().create("RPROMagnet", &node, true);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        EXPECT_STREQ("Incorrect source type for cloning ObjectNode", e.what());
    }
    // A magnet is an RPRO joint, so it may seed one.
    RPROMagnetData magnet;
    magnet.setIsInGlobalTargetMode(true);
    auto fromMagnet = jointFactory().create("RPROJoint", &magnet, true);
    // Casting to a reference needs no null check: a joint of the wrong kind throws std::bad_cast
    // and fails the test.
    EXPECT_TRUE(dynamic_cast<RPROJointData&>(*fromMagnet).getIsInGlobalTargetMode());
}

TEST_F(RPROKindsTest, FixtureRoundTripsByteForByte)
{
    const std::string text = testsupport::readTestDataFile("relationships.xml");
    // Stops early on an empty read, so that the later checks never run on no data.
    ASSERT_FALSE(text.empty());
    jointtest::Joints joints = jointtest::loadedFrom(text);
    ASSERT_EQ(2u, joints.size());
    // The whole text is compared, so attribute order, number format and white space have to
    // survive a load and save, not just the values.
    EXPECT_EQ(text, jointtest::savedText(joints));

    auto* grip = dynamic_cast<RPROJointData*>(joints[0].get());
    ASSERT_NE(nullptr, grip);
    // The cast to RPROJointData succeeds for a magnet as well, so this second cast is what proves
    // the plain kind.
    EXPECT_EQ(nullptr, dynamic_cast<RPROMagnetData*>(grip));
    EXPECT_TRUE(grip->getIsInGlobalTargetMode());
    EXPECT_EQ(2, grip->getStackIndex());
    EXPECT_EQ(2, grip->getJointIKType());
    EXPECT_EQ("Spine", grip->getJointIKRootName());
    EXPECT_EQ("Chest", grip->getMetaBodyName0());
    EXPECT_EQ("HandL", grip->getMetaBodyName1());
    EXPECT_EQ(90.0f, grip->getPreRotation()[2]);
    EXPECT_EQ(0.001f, grip->getPostRotation()[2]);
    EXPECT_EQ(nodetest::translation(0.1f, 0.2f, 0.0f), grip->getLocalTM());
    // getChildren() walks the node tree. This magnet was read as a child node and is owned by the
    // joint, unlike a joint linked with addChildJoint().
    ASSERT_EQ(1u, grip->getChildren().size());
    EXPECT_NE(nullptr, dynamic_cast<RPROMagnetData*>(grip->getChildren()[0]));
    EXPECT_TRUE(grip->ownsChild(grip->getChildren()[0]));

    auto* pull = dynamic_cast<RPROMagnetData*>(joints[1].get());
    ASSERT_NE(nullptr, pull);
    EXPECT_FALSE(pull->getIsRendered());
    // Being rendered and being visible are two flags, each checked on its own.
    EXPECT_FALSE(pull->getVisibility());
    EXPECT_TRUE(pull->getIsVirtualMuscle());
    EXPECT_FALSE(pull->getIsInGlobalTargetMode());
}

TEST_F(RPROKindsTest, IsRenderedRulesOfBothKinds)
{
    // The plain joint is always drawn and never writes the flag.
    jointtest::Joints joints = jointtest::loadedFrom(
        "<R><RPROJoint isRendered=\"false\"/><RPROMagnet isRendered=\"false\"/><RPROMagnet isRendered=\"no\"/>"
        "<RPROMagnet isRendered=\"true\"/><RPROMagnet/></R>");
    ASSERT_EQ(5u, joints.size());
    EXPECT_TRUE(joints[0]->getIsRendered());
    EXPECT_FALSE(joints[1]->getIsRendered());
    // The value "no" reads as false just as "false" does, while an element without the attribute,
    // the last one, reads as true.
    EXPECT_FALSE(joints[2]->getIsRendered());
    EXPECT_TRUE(joints[3]->getIsRendered());
    EXPECT_TRUE(joints[4]->getIsRendered());

    struct Case {
        bool magnet;
        bool rendered;
        const char* written; // null: no attribute
    };
    // Of the four combinations only a magnet with the flag off writes anything. A magnet with the
    // flag on leaves it out, which is sound because loading takes an absent attribute as true.
    const Case cases[] = {
        {false, false, nullptr}, {false, true, nullptr}, {true, false, "false"}, {true, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnet << c.rendered);
        std::unique_ptr<RelationshipData> j;
        if (c.magnet)
            j = std::make_unique<RPROMagnetData>();
        else
            j = std::make_unique<RPROJointData>();
        j->setIsRendered(c.rendered);
        AdvXMLParser::Document document("R");
        // A joint adds an element of its own kind under the one it is given and returns the new
        // one, so the name checked below is not the document's root.
        const Element& element = j->saveToXMLElement(document.getRootElement());
        EXPECT_EQ(c.magnet ? "RPROMagnet" : "RPROJoint", element.getName());
        // An absent attribute comes back as a null object rather than a null pointer, so it has to
        // be tested with XMLNode::isNull.
        const auto& attribute = element.getAttribute("isRendered");
        if (c.written) {
            EXPECT_EQ(c.written, attribute.getValue());
        } else {
            EXPECT_TRUE(XMLNode::isNull(attribute));
        }
    }
}

TEST_F(RPROKindsTest, GlobalTargetModeIsWrittenOnlyWhenSetAndOnlyByTheJoint)
{
    for (bool on : {false, true}) {
        RPROJointData joint;
        RPROMagnetData magnet;
        joint.setIsInGlobalTargetMode(on);
        magnet.setIsInGlobalTargetMode(on);
        AdvXMLParser::Document document("R");
        const Element& jointElement = joint.saveToXMLElement(document.getRootElement());
        const Element& magnetElement = magnet.saveToXMLElement(document.getRootElement());
        // With on false the attribute must be absent, not written as "false"; with on true it must
        // be there.
        EXPECT_EQ(on, !XMLNode::isNull(jointElement.getAttribute("isInGlobalTargetMode")));
        if (on) {
            EXPECT_EQ("true", jointElement.getAttribute("isInGlobalTargetMode").getValue());
        }
        // Holds in both rounds, so a magnet's flag is lost on saving even when it is set.
        EXPECT_TRUE(XMLNode::isNull(magnetElement.getAttribute("isInGlobalTargetMode")));
    }
    jointtest::Joints joints = jointtest::loadedFrom(
        "<R><RPROJoint isInGlobalTargetMode=\"true\"/><RPROJoint isInGlobalTargetMode=\"1\"/>"
        "<RPROMagnet isInGlobalTargetMode=\"true\"/></R>");
    EXPECT_TRUE(dynamic_cast<RPROJointData&>(*joints[0]).getIsInGlobalTargetMode());
    // Only the text "true" turns the flag on; "1" reads as false. The magnet after it ignores the
    // attribute even when it says "true".
    EXPECT_FALSE(dynamic_cast<RPROJointData&>(*joints[1]).getIsInGlobalTargetMode());
    EXPECT_FALSE(dynamic_cast<RPROJointData&>(*joints[2]).getIsInGlobalTargetMode());
}

TEST_F(RPROKindsTest, MagnetAmongChildNodesIsAnOwnedChild)
{
    TransformNode holder;
    holder.setName("Box");
    auto magnet = std::make_unique<RPROMagnetData>();
    magnet->setName("Pull");
    magnet->setIsRendered(false);
    magnet->setVisibility(false);
    magnet->setIsVirtualMuscle(true);
    magnet->getLocalTMRef() = nodetest::translation(0.0f, 0.5f, 0.0f);
    // The holder takes ownership, so the local pointer is empty afterwards and the magnet can only
    // be reached through the tree.
    holder.addChild(std::move(magnet));

    AdvXMLParser::Document document("Box");
    // Unlike a joint, the holder writes into the very element it is given, which is why the
    // document's root can be loaded again below.
    Element& saved = holder.saveToXMLElement(document.getRootElement());
    const Element& magnetElement = saved.getElement("ChildNodes").getElement("RPROMagnet");
    ASSERT_FALSE(XMLNode::isNull(magnetElement));
    EXPECT_EQ("Pull", magnetElement.getAttribute("name").getValue());

    TransformNode loaded;
    loaded.loadFromXMLElement(document.getRootElement());
    ASSERT_EQ(1u, loaded.getChildren().size());
    auto* child = dynamic_cast<RPROMagnetData*>(loaded.getChildren()[0]);
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(loaded.ownsChild(child));
    EXPECT_EQ("Pull", child->getName());
    EXPECT_FALSE(child->getIsRendered());
    EXPECT_EQ(6u, child->getDofRecords().size());

    // Copying the holder clones the magnet: the kind with its name, flags
    // and transform, nothing more.
    TransformNode copy(loaded);
    ASSERT_EQ(1u, copy.getChildren().size());
    auto* cloned = dynamic_cast<RPROMagnetData*>(copy.getChildren()[0]);
    ASSERT_NE(nullptr, cloned);
    EXPECT_NE(child, cloned);
    // The clone belongs to the copied holder. Had both holders owned one magnet, it would be
    // deleted twice.
    EXPECT_TRUE(copy.ownsChild(cloned));
    EXPECT_EQ("Pull", cloned->getName());
    // Cloning keeps this flag, whereas a factory copy of a magnet goes back to rendered, so the
    // two ways of copying are not interchangeable.
    EXPECT_FALSE(cloned->getIsRendered());
    EXPECT_FALSE(cloned->getVisibility());
    EXPECT_EQ(nodetest::translation(0.0f, 0.5f, 0.0f), cloned->getLocalTM());
    // The flag was set on the magnet first built, yet a clone starts without it; the factory copy
    // of a plain joint does carry it over.
    EXPECT_FALSE(cloned->getIsVirtualMuscle());
}

} // namespace
