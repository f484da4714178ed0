/*
 * Covers the behaviour that stored joints get from RelationshipData, with RPRO joints as the
 * concrete kinds: the joint tree, the degree list, the XML attributes and the script bindings.
 * Tree tests link joints held by local pointers and follow two sets of links, joint and node, that
 * have to change together. XML tests either wrap an element in a document and load it, or save a
 * joint into a fresh document and look at the element. Loading finds a kind by its tag, so the
 * fixture registers the classes before each test body.
 */
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/tests/JointTestSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QXData::RelationshipData;
using QXData::RPROJointData;
using QXData::RPROMagnetData;

namespace {

class RelationshipDataTest : public ::testing::Test {
protected:
    void SetUp() override { jointtest::registerOnce(); }

    // The caller owns the joint. Linking it with addChildJoint() does not pass ownership on, so
    // the returned pointer must be kept for as long as the joint is used.
    static std::unique_ptr<RPROJointData> joint(const std::string& name)
    {
        auto made = std::make_unique<RPROJointData>();
        made->setName(name);
        return made;
    }

    static std::vector<std::string> names(const std::vector<RelationshipData*>& joints)
    {
        std::vector<std::string> result;
        for (RelationshipData* j : joints)
            result.push_back(j->getName());
        return result;
    }

    // Reduces the records to their degree numbers so that the order can be compared as a plain
    // list; the values are left out.
    static std::vector<int> degrees(const RelationshipData& j)
    {
        std::vector<int> result;
        for (const RelationshipData::DofRecord& record : j.getDofRecords())
            result.push_back(record.degree);
        return result;
    }

    nodetest::FakeWorld world;
};

// A joint element inside a "Relationships" document, parsed.
jointtest::Joints loadOne(const std::string& jointElement)
{
    // Joints are read from the children of the root, so a single element needs a root around it.
    // The root's name is free, as other tests load from "<R>".
    return jointtest::loadedFrom("<Relationships>" + jointElement + "</Relationships>");
}

// The element a joint saves, inside a fresh document.
struct SavedJoint {
    explicit SavedJoint(RelationshipData& j) : document("Relationships"), element(j.saveToXMLElement(document.getRootElement())) {}
    std::string attribute(const char* name) const { return element.getAttribute(name).getValue(); }
    bool has(const char* name) const { return !XMLNode::isNull(element.getAttribute(name)); }
    // Must stay declared before element: members are initialised in this order, and element refers
    // into the document.
    AdvXMLParser::Document document;
    Element& element;
};

TEST_F(RelationshipDataTest, DefaultsOfTheBase)
{
    RPROJointData j;
    EXPECT_TRUE(j.isJoint());
    EXPECT_TRUE(j.isRelationship());
    EXPECT_TRUE(j.getIsRendered());
    EXPECT_FALSE(j.getIsVirtualMuscle());
    EXPECT_FALSE(j.isSevered());
    EXPECT_FALSE(j.isPinned());
    EXPECT_EQ(0, j.getPhysicsLevel());
    EXPECT_EQ(0, j.getStackIndex());
    EXPECT_EQ(0, j.getJointIKType());
    EXPECT_EQ(nullptr, j.getCharacter());
    EXPECT_EQ(nullptr, j.getParentJoint());
    EXPECT_EQ(Geometry::Bone, j.getBoneGeometry().getKind());
    EXPECT_EQ(0.0f, j.getCurrentDofValue(3));
    EXPECT_EQ(RelationshipData::CoordsNone, j.getFixedCoords());
    // The default order is simply the degrees counted up from 0, one record for each of the six.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), degrees(j));
}

TEST_F(RelationshipDataTest, CollectsTheSubtreeInPostAndPreOrder)
{
    // The tree built below is a with children b and e, and b with children c and d.
    auto a = joint("a"), b = joint("b"), c = joint("c"), d = joint("d"), e = joint("e");
    a->addChildJoint(b.get());
    a->addChildJoint(e.get());
    b->addChildJoint(c.get());
    b->addChildJoint(d.get());

    std::vector<RelationshipData*> post;
    a->collectSubtree(post);
    // Children come before their parent: c and d, then b, then e. The starting joint a is in
    // neither result.
    EXPECT_EQ((std::vector<std::string>{"c", "d", "b", "e"}), names(post));
    std::vector<RelationshipData*> pre;
    a->collectSubtreePreOrder(pre);
    // Here b comes before its own children, and siblings keep the order in which they were added.
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d", "e"}), names(pre));

    std::vector<RelationshipData*> leaf;
    c->collectSubtree(leaf);
    // A leaf yields nothing, since the starting joint is left out and it has no children.
    EXPECT_TRUE(leaf.empty());
}

TEST_F(RelationshipDataTest, AddChildJointLinksTreeAndNodes)
{
    auto parent = joint("elbow"), child = joint("wrist");
    parent->addChildJoint(child.get());
    EXPECT_EQ(parent.get(), child->getParentJoint());
    ASSERT_EQ(1u, parent->getChildJoints().size());
    EXPECT_EQ(child.get(), parent->getChildJoints()[0]);
    EXPECT_EQ(parent.get(), child->getParent());
    // The child is linked into the node tree without being owned; the local pointer still deletes
    // it, so an owning link would delete it twice.
    EXPECT_FALSE(parent->ownsChild(child.get()));

    // Null, the joint itself and an ancestor are all refused without an exception, and the tree
    // stays as it was. The checks at the end of the test confirm it for the three calls.
    parent->addChildJoint(nullptr);
    parent->addChildJoint(parent.get());
    child->addChildJoint(parent.get()); // would make a cycle
    auto holder = joint("holder");
    holder->addChild(parent.get(), false); // a node ancestor, not a joint one
    // The joint tree alone would allow this link, but holder is already above parent in the node
    // tree, so a check of joint ancestors only would let a node cycle through.
    parent->addChildJoint(holder.get());
    EXPECT_EQ(nullptr, holder->getParentJoint());
    EXPECT_EQ(holder.get(), parent->getParent());
    holder->removeChild(parent.get());
    // Only the wrist is left: none of the refused calls added an entry.
    EXPECT_EQ(1u, parent->getChildJoints().size());
    EXPECT_TRUE(child->getChildJoints().empty());
    EXPECT_EQ(nullptr, parent->getParentJoint());
}

TEST_F(RelationshipDataTest, DuplicateChildNamePrintsALineAndAddsAnyway)
{
    auto parent = joint("hip"), first = joint("knee"), second = joint("knee"), other = joint("ankle");
    parent->addChildJoint(first.get());
    parent->addChildJoint(other.get());
    // Capturing starts after the first two links, so the text holds only what the second "knee"
    // prints.
    testing::internal::CaptureStdout();
    parent->addChildJoint(second.get());
    const std::string printed = testing::internal::GetCapturedStdout();
    // The line names the parent first and then the child. Comparing the whole output also shows
    // that it is printed just once.
    EXPECT_EQ("Relationship hip already has child named knee\n", printed);
    EXPECT_EQ(3u, parent->getChildJoints().size());
    EXPECT_EQ(parent.get(), second->getParentJoint());
}

TEST_F(RelationshipDataTest, MovingAChildLeavesItsFormerParent)
{
    auto left = joint("left"), right = joint("right"), child = joint("child");
    left->addChildJoint(child.get());
    // No removal comes first: adding to a new parent has to detach the child from the old one, in
    // the joint list and in the node list alike.
    right->addChildJoint(child.get());
    EXPECT_TRUE(left->getChildJoints().empty());
    EXPECT_EQ(right.get(), child->getParentJoint());
    EXPECT_EQ(right.get(), child->getParent());
    EXPECT_TRUE(left->getChildren().empty());
}

TEST_F(RelationshipDataTest, RemovalAndDestructionLeaveNoDanglingLinks)
{
    auto parent = joint("p"), child = joint("c"), grandchild = joint("g");
    parent->addChildJoint(child.get());
    child->addChildJoint(grandchild.get());

    // Removal has to clear four things: the entry and the child node in the parent, and both
    // parent links in the child.
    parent->removeChildJoint(child.get());
    EXPECT_TRUE(parent->getChildJoints().empty());
    EXPECT_EQ(nullptr, child->getParentJoint());
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_TRUE(parent->getChildren().empty());
    // The grandchild lies below this joint but is not a direct child, so the call must leave its
    // link to child alone.
    parent->removeChildJoint(grandchild.get()); // not its child: nothing
    EXPECT_EQ(child.get(), grandchild->getParentJoint());

    // Destroying the middle joint leaves the grandchild alive, because it is not owned, and must
    // clear the links that pointed at the dead joint.
    child.reset();
    EXPECT_EQ(nullptr, grandchild->getParentJoint());
    EXPECT_EQ(nullptr, grandchild->getParent());

    parent->addChildJoint(grandchild.get());
    // The other direction: a dying child has to take itself out of its parent's two lists, or the
    // parent would keep a dangling pointer.
    grandchild.reset();
    EXPECT_TRUE(parent->getChildJoints().empty());
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(RelationshipDataTest, ResetForgetsChildJointsAndTheirLinks)
{
    auto parent = joint("p"), child = joint("c");
    parent->addChildJoint(child.get());
    parent->setJointIKType(2);
    parent->setJointIKRootName("root");
    parent->setIsVirtualMuscle(true);
    parent->setPinned(true);
    parent->setSevered(true);
    parent->setPreRotation(QX::Vector3(1.0f, 2.0f, 3.0f));
    parent->reset();
    EXPECT_TRUE(parent->getChildJoints().empty());
    EXPECT_EQ(nullptr, child->getParentJoint());
    // Reset empties the degree list instead of rebuilding it, so the joint has no degrees until
    // rebuildDofList() or a load fills it.
    EXPECT_TRUE(parent->getDofRecords().empty());
    EXPECT_EQ(0, parent->getJointIKType());
    EXPECT_TRUE(parent->getJointIKRootName().empty());
    EXPECT_FALSE(parent->getIsVirtualMuscle());
    EXPECT_FALSE(parent->isPinned());
    EXPECT_FALSE(parent->isSevered());
    EXPECT_EQ(0.0f, parent->getPreRotation()[0]);
    // The name goes as well, so reset covers the node part of the joint and not just the joint
    // fields.
    EXPECT_TRUE(parent->getName().empty());
}

TEST_F(RelationshipDataTest, AddDofRecordAppends)
{
    RPROJointData j;
    // Degree 4 is already in the default list. Nothing checks for duplicates, so the count goes
    // from 6 to 7 and the new record starts with the value 0.
    j.addDofRecord(4);
    ASSERT_EQ(7u, j.getDofRecords().size());
    EXPECT_EQ((RelationshipData::DofRecord{4, 0.0f}), j.getDofRecords().back());
    // Rebuilding replaces the list rather than adding to it, so the extra record disappears.
    j.rebuildDofList();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), degrees(j));
}

TEST_F(RelationshipDataTest, DofOrderIsReadDigitByDigitOrRebuilt)
{
    // The attribute is raw text pasted into the element, which lets one case leave it out
    // altogether.
    struct Case {
        const char* attribute;
        std::vector<int> expected;
        const char* saved;
    };
    // Each digit is one degree, in the order written: "345012" gives 3, 4, 5, 0, 1, 2. A short
    // text such as "21" gives just two records and is not filled up to six, while an empty one
    // counts as absent and gives the default order.
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5}, "012345"},
        {" dofOrder=\"345012\"", {3, 4, 5, 0, 1, 2}, "345012"},
        {" dofOrder=\"21\"", {2, 1}, "21"},
        {" dofOrder=\"\"", {0, 1, 2, 3, 4, 5}, "012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        jointtest::Joints joints = loadOne(std::string("<RPROJoint name=\"j\"") + c.attribute + "/>");
        ASSERT_EQ(1u, joints.size());
        EXPECT_EQ(c.expected, degrees(*joints[0]));
        EXPECT_EQ(c.saved, SavedJoint(*joints[0]).attribute("dofOrder"));
    }
}

TEST_F(RelationshipDataTest, DofOrderWithANonDigitIsRefusedWithoutChangingTheJoint)
{
    // Starts from an order that is not the default, so an untouched list can be told from one that
    // was rebuilt.
    jointtest::Joints joints = loadOne("<RPROJoint name=\"kept\" dofOrder=\"210\"/>");
    AdvXMLParser::Document document("RPROJoint");
    Element& bad = document.getRootElement();
    // The valid name comes before the bad attribute. A loader that stored values as it read them
    // would already have renamed the joint, so dofOrder has to be checked before anything is
    // changed.
    bad.addAttribute("name").setValue("bad");
    // The bad character stands between two digits, so checking only the first one would not be
    // enough.
    bad.addAttribute("dofOrder").setValue("3-1");
    try {
        // Loads from the joint's own element, so here the document's root is the joint itself.
        joints[0]->loadFromXMLElement(bad);
        FAIL() << "no exception";
    } catch (const InvalidXMLException& e) {
        // The message has to quote the refused text and name the element it came from.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("dofOrder \"3-1\"")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("<RPROJoint>")) << e.what();
    }
    EXPECT_EQ("kept", joints[0]->getName());
    EXPECT_EQ((std::vector<int>{2, 1, 0}), degrees(*joints[0]));
}

TEST_F(RelationshipDataTest, StackIndexAndIKAttributesAreWrittenOnlyWhenTheyMean)
{
    struct Case {
        int stackIndex;
        int ikType;
        bool writesStack;
        bool writesType;
        bool writesRoot;
    };
    // Any stack index other than 0 is written, -2 included. The type is written for 1 to 3 and the
    // root name only for 2 and 3; types outside that range, such as 4 and -1, write neither.
    const Case cases[] = {
        {0, 0, false, false, false}, {3, 1, true, true, false}, {-2, 2, true, true, true},
        {1, 3, true, true, true},    {0, 4, false, false, false}, {0, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stackIndex << " " << c.ikType);
        RPROJointData j;
        j.setStackIndex(c.stackIndex);
        j.setJointIKType(c.ikType);
        // The root name is set in every case, so when it is absent from the element the type is
        // the reason.
        j.setJointIKRootName("Spine");
        SavedJoint saved(j);
        EXPECT_EQ(c.writesStack, saved.has("stackIndex"));
        EXPECT_EQ(c.writesType, saved.has("jointIKType"));
        EXPECT_EQ(c.writesRoot, saved.has("jointIKRootName"));
        if (c.writesStack) {
            EXPECT_EQ(std::to_string(c.stackIndex), saved.attribute("stackIndex"));
        }
        if (c.writesType) {
            EXPECT_EQ(std::to_string(c.ikType), saved.attribute("jointIKType"));
        }
        if (c.writesRoot) {
            EXPECT_EQ("Spine", saved.attribute("jointIKRootName"));
        }
    }

    jointtest::Joints loaded = loadOne("<RPROJoint name=\"j\" jointIKType=\"3\" jointIKRootName=\"Neck\"/>");
    EXPECT_EQ(0, loaded[0]->getStackIndex());
    EXPECT_EQ(3, loaded[0]->getJointIKType());
    EXPECT_EQ("Neck", loaded[0]->getJointIKRootName());
}

TEST_F(RelationshipDataTest, BodyNamesOfTopLevelAndChildJoints)
{
    auto top = joint("shoulder"), child = joint("elbow");
    top->setMetaBodyName0("Chest");
    top->setMetaBodyName1("UpperArm");
    // The child's body name 0 is left unset on purpose of the reread below, where that side is
    // taken from the parent.
    child->setMetaBodyName1("ForeArm");
    top->addChildJoint(child.get());

    SavedJoint saved(*top);
    EXPECT_EQ("Chest", saved.attribute("metaBody0"));
    EXPECT_EQ("UpperArm", saved.attribute("metaBody1"));
    // A top-level joint writes both sides by number. A child writes only its own side, as
    // metaBody, because the other side is already known from its parent.
    EXPECT_FALSE(saved.has("metaBody"));
    // This flag is written even when it is false, unlike isRendered or isInGlobalTargetMode, which
    // are left out at their default.
    EXPECT_EQ("false", saved.attribute("isVirtualMuscle"));
    const Element& childJoints = saved.element.getElement("ChildJoints");
    ASSERT_FALSE(XMLNode::isNull(childJoints));
    const Element& childElement = childJoints.getElement("RPROJoint");
    EXPECT_EQ("elbow", childElement.getAttribute("name").getValue());
    EXPECT_EQ("ForeArm", childElement.getAttribute("metaBody").getValue());
    EXPECT_TRUE(XMLNode::isNull(childElement.getAttribute("metaBody0")));
    EXPECT_TRUE(XMLNode::isNull(childElement.getAttribute("metaBody1")));

    // Read back as a child: metaBody is the child side, the parent side
    // comes from the parent joint.
    auto reread = RelationshipData::createChildFromElement(const_cast<Element&>(childElement), nullptr, top.get());
    EXPECT_EQ("ForeArm", reread->getMetaBodyName1());
    // The parent's body name 1 becomes the child's body name 0: the shoulder ends at "UpperArm",
    // and that is where the elbow begins.
    EXPECT_EQ("UpperArm", reread->getMetaBodyName0());
    EXPECT_EQ(top.get(), reread->getParentJoint());
    top->addChildJoint(reread.get());
    // Two means the first elbow and the reread one, which must be listed once although its parent
    // link was already set before this call.
    EXPECT_EQ(2u, top->getChildJoints().size());
}

TEST_F(RelationshipDataTest, BodyNamesDefaultToTheWorldAndFollowDocumentOrder)
{
    jointtest::Joints plain = loadOne("<RPROJoint name=\"j\"/>");
    EXPECT_EQ("WORLD", plain[0]->getMetaBodyName0());
    EXPECT_EQ("WORLD", plain[0]->getMetaBodyName1());

    jointtest::Joints ordered = loadOne("<RPROJoint metaBody1=\"A\" metaBody=\"B\" metaBody0=\"C\"/>");
    // Both metaBody1 and metaBody set body name 1, and the later one in the document wins: "A" and
    // then "B" leaves "B". Name 0 has its own attribute and is not affected.
    EXPECT_EQ("B", ordered[0]->getMetaBodyName1());
    EXPECT_EQ("C", ordered[0]->getMetaBodyName0());
    jointtest::Joints reversed = loadOne("<RPROJoint metaBody=\"B\" metaBody1=\"A\"/>");
    // With the two attributes swapped the result swaps too, so neither has a fixed priority.
    EXPECT_EQ("A", reversed[0]->getMetaBodyName1());
}

TEST_F(RelationshipDataTest, ChildJointsInAFileWithoutCharacterAreNotMade)
{
    jointtest::Joints joints =
        loadOne("<RPROJoint name=\"top\"><ChildJoints><RPROJoint name=\"below\"/></ChildJoints></RPROJoint>");
    ASSERT_EQ(1u, joints.size());
    // The nested joint is skipped without an error: the outer one loads, and nothing is added to
    // its joint list or its node list.
    EXPECT_TRUE(joints[0]->getChildJoints().empty());
    EXPECT_TRUE(joints[0]->getChildren().empty());
}

TEST_F(RelationshipDataTest, ChildTakesIsRenderedFromItsParentUnlessTheElementSays)
{
    // The parent has to be a magnet, because a plain RPRO joint reads as rendered even after
    // setIsRendered(false) and would have nothing to pass on.
    RPROMagnetData parent;
    parent.setIsRendered(false);
    AdvXMLParser::Document document("R");
    Element& a = document.getRootElement().addElement("RPROMagnet");
    Element& b = document.getRootElement().addElement("RPROMagnet");
    b.addAttribute("isRendered").setValue("true");
    // The child is deleted at the end of the statement, so each check starts with a parent that
    // has no children left from the one before.
    EXPECT_FALSE(RelationshipData::createChildFromElement(a, nullptr, &parent)->getIsRendered());
    EXPECT_TRUE(RelationshipData::createChildFromElement(b, nullptr, &parent)->getIsRendered());
}

TEST_F(RelationshipDataTest, UnknownTagFailsInTheFactory)
{
    // An unregistered tag ends the load with an exception; the element is not skipped.
    EXPECT_THROW(loadOne("<NoSuchJoint name=\"h\"/>"), UnregisteredTypeException);
}

TEST_F(RelationshipDataTest, PreAndPostRotationKeepTheirExactBits)
{
    RPROJointData j;
    // Values that a careless number format would lose: 0.1 has no exact binary form, -0.0 has a
    // sign that == ignores, and 3.0e-39 is below the smallest normal float, about 1.18e-38.
    j.setPreRotation(QX::Vector3(0.1f, -0.0f, 3.0e-39f));
    j.setPostRotation(QX::Vector3(1.0f / 3.0f, 2.0f, -7.5f));
    jointtest::Joints saved;
    saved.push_back(std::make_unique<RPROJointData>(j)); // the copy keeps both rotations
    jointtest::Joints loaded = jointtest::loadedFrom(jointtest::savedText(saved));
    for (int i = 0; i < 3; ++i) {
        // Compared as hex text because == on floats would take -0.0 and 0.0 as equal.
        EXPECT_EQ(floatToHex(j.getPreRotation()[i]), floatToHex(loaded[0]->getPreRotation()[i]));
        EXPECT_EQ(floatToHex(j.getPostRotation()[i]), floatToHex(loaded[0]->getPostRotation()[i]));
    }
    jointtest::Joints absent = loadOne("<RPROJoint/>");
    EXPECT_EQ(0.0f, absent[0]->getPreRotation()[2]);
    EXPECT_EQ(0.0f, absent[0]->getPostRotation()[0]);
}

TEST_F(RelationshipDataTest, MetaBodyBindingsReadAndWriteTheNames)
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    ASSERT_NE(nullptr, registry.findBaseClass("RelationshipData"));
    EXPECT_EQ("TransformNode", *registry.findBaseClass("RelationshipData"));
    RPROJointData j;
    for (const char* name : {"metaBody0", "metaBody1"}) {
        SCOPED_TRACE(name);
        // The binding is looked up under the base class name, although the object bound below is
        // an RPROJointData.
        ExprParser::ValuePtrType* binding = registry.findBinding("RelationshipData", name);
        ASSERT_NE(nullptr, binding);
        ExprParser::ValuePtr handle;
        binding->bind(handle, &j);
        ASSERT_NE(nullptr, handle.getType());
        std::string text;
        ExprParser::ValuePtr pelvis;
        pelvis.setString("Pelvis");
        // Assigning goes through the handle's type, which passes the new value on to the joint
        // behind the handle.
        handle.getType()->assign(handle, pelvis);
        EXPECT_EQ("Pelvis", handle.getString(text));
        ExprParser::ValuePtr empty;
        empty.setString("");
        handle.getType()->assign(handle, empty);
        EXPECT_EQ("WORLD", handle.getString(text)); // the setter fills in the world
        pelvis.clear();
        empty.clear();
    }
    // Read from the joint itself, which shows that the handle wrote to the joint and not to a
    // value of its own.
    EXPECT_EQ("WORLD", j.getMetaBodyName0());
}

TEST_F(RelationshipDataTest, RegisteringTwiceThrows)
{
    // SetUp has already registered the classes, so this one call is the second registration.
    EXPECT_THROW(registerJointClasses(), DuplicateNameException);
}

} // namespace
