/*
 * Checks the registered joint kinds: their settings, frames, free degrees, saved form, copies,
 * mirroring and the angles users read and type. Many joints are made by key through the class
 * factory or read back from saved text, and others are reached through binding handles, as scripts
 * and the property grid do. The kinds must be registered before the first lookup. The angle tests
 * set a joint's own transform, bind it to the frame buffer and then record frames, because angles
 * are measured against the pose the joint had first.
 */
#include "physics/joints/DefaultEffectorMaker.h"
#include "physics/joints/JointSceneAccess.h"
#include "physics/joints/FixedPathJointData.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/TransformRefNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using QXData::FixedPathJointData;
using QXData::HingeData;
using QXData::MagnetJointData;
using QXData::NullRelationshipData;
using QXData::RelationshipData;
using QXData::RootRelationshipData;

namespace {

class JointKindsTest : public ::testing::Test {
protected:
    void SetUp() override { jointtest::registerOnce(); }
    nodetest::FakeWorld world;
};

// The factory is shared by the whole process, so a lookup finds only what was registered before
// it.
const ClassFactory<RelationshipData>& jointFactory()
{
    return ClassFactory<RelationshipData>::getInstance();
}

// Keeps the order of the records, since that order is part of what is tested: the root lists its
// degrees as 3, 4, 5, 0, 1, 2.
std::vector<int> degreesOf(const RelationshipData& joint)
{
    std::vector<int> degrees;
    for (const auto& record : joint.getDofRecords())
        degrees.push_back(record.degree);
    return degrees;
}

// The key, the class name and the runtime kind are separate names that need not agree. The root
// reports "Null" as its runtime kind, and the key MagnetJointData reports "MagnetJoint". The count
// of degrees and the list differ too: a hinge has one degree but keeps three records.
struct KindCase {
    const char* key;
    const char* className;
    // True for the kinds whose registration records RelationshipData as their base class.
    bool baseRecorded;
    const char* runtimeKind;
    int dofs;
    std::vector<int> degrees;
    Geometry::Kind geometry;
};

const std::vector<KindCase> kKindCases = {
    {"Hinge", "HingeData", false, "Hinge", 1, {0, 1, 2}, Geometry::Hinge},
    {"RPROJoint", "RPROJointData", false, "RPROJoint", 6, {0, 1, 2, 3, 4, 5}, Geometry::RPRO},
    {"RPROMagnet", "RPROMagnetData", false, "RPROMagnet", 6, {0, 1, 2, 3, 4, 5}, Geometry::RPRO},
    {"FixedPathJoint", "FixedPathJointData", false, "FixedPathJoint", 3, {0, 1, 2}, Geometry::RPRO},
    {"Null", "NullRelationshipData", false, "Null", 0, {}, Geometry::NullRelationship},
    {"Root", "RootRelationshipData", false, "Null", 6, {3, 4, 5, 0, 1, 2}, Geometry::Root},
    {"SkeletalJoint", "SkeletalJointData", true, "SkeletalJoint", 3, {0, 1, 2}, Geometry::Root},
    {"MagnetJointData", "MagnetJointData", true, "MagnetJoint", 6, {0, 1, 2, 3, 4, 5}, Geometry::RPRO},
};

TEST_F(JointKindsTest, EachKindIsRegisteredWithItsSettings)
{
    for (const KindCase& kind : kKindCases) {
        SCOPED_TRACE(kind.key);
        // An ASSERT, because the returned pointer is dereferenced next.
        ASSERT_NE(nullptr, jointFactory().findClassName(kind.key));
        EXPECT_EQ(kind.className, *jointFactory().findClassName(kind.key));
        std::unique_ptr<RelationshipData> joint = jointFactory().create(kind.key, nullptr, true);
        EXPECT_EQ(kind.runtimeKind, joint->getRuntimeKindName());
        EXPECT_EQ(kind.dofs, joint->getNumDofs());
        EXPECT_EQ(kind.degrees, degreesOf(*joint));
        EXPECT_EQ(kind.geometry, joint->getGeometry().getKind());
        const std::string* base = ReflectionRegistry::getInstance().findBaseClass(kind.className);
        // In the other branch the base's name is streamed only when the check fails, and it can
        // fail only with a base that is not null.
        if (kind.baseRecorded) {
            ASSERT_NE(nullptr, base);
            EXPECT_EQ("RelationshipData", *base);
        } else {
            // The node chain may record its own base for the class; the
            // registration adds none.
            EXPECT_TRUE(base == nullptr || *base != "RelationshipData") << *base;
        }
    }
}

TEST_F(JointKindsTest, SchemaElements)
{
    // An arbitrary token handed in. Kinds without an element of their own have to give it back
    // unchanged, while the root and the hinge ignore it and answer with theirs.
    constexpr int kGiven = 12;
    EXPECT_EQ(kGiven, NullRelationshipData().getTypeToken(kGiven));
    EXPECT_EQ(kGiven, FixedPathJointData().getTypeToken(kGiven));
    EXPECT_EQ(kGiven, MagnetJointData().getTypeToken(kGiven));
    EXPECT_EQ(XMLNames::getToken("Skeleton"), RootRelationshipData().getTypeToken(kGiven));
    EXPECT_EQ(XMLNames::getToken("Hinge"), HingeData().getTypeToken(kGiven));
    // Guards the comparison before it, which would also hold if both sides were undefined.
    EXPECT_NE(XMLNames::kUndefinedToken, HingeData().getTypeToken(kGiven));
}

TEST_F(JointKindsTest, CopiesOfTheFrameLessKindsStartWithAnEmptyDegreeList)
{
    for (const char* key : {"Null", "Root", "FixedPathJoint"}) {
        SCOPED_TRACE(key);
        std::unique_ptr<RelationshipData> source = jointFactory().create(key, nullptr, true);
        source->setName("Source");
        // Passing a source makes a copy of it. The name comes along, but these kinds leave the
        // degree records out, unlike the hinge, whose copy lists 0, 1, 2.
        std::unique_ptr<RelationshipData> copy = jointFactory().create(key, source.get(), true);
        EXPECT_EQ("Source", copy->getName());
        EXPECT_TRUE(copy->getDofRecords().empty());
    }
}

TEST_F(JointKindsTest, TheRootIsCalledRootUnlessNamed)
{
    RootRelationshipData root;
    EXPECT_EQ("root", root.getName());
    EXPECT_TRUE(root.isRootJoint());
    EXPECT_TRUE(root.isCharacterRoot());
    root.setName("Pelvis");
    // A reset does not keep the given name. It goes back to the default, so a caller who wants the
    // old name has to set it again.
    root.reset();
    EXPECT_EQ("root", root.getName());

    // The root writes into the element it is given: loading one from a
    // "Root" element with no name gives it its own name back.
    jointtest::Joints loaded = jointtest::loadedFrom("<Relationships><Root name=\"\"/><Root name=\"Hip\"/></Relationships>");
    ASSERT_EQ(2u, loaded.size());
    // The empty name attribute counts as no name, so the default stays; a name that is given
    // replaces it.
    EXPECT_EQ("root", loaded[0]->getName());
    EXPECT_EQ("Hip", loaded[1]->getName());
    EXPECT_EQ((std::vector<int>{3, 4, 5, 0, 1, 2}), degreesOf(*loaded[0]));
}

TEST_F(JointKindsTest, SavedElementTagsAndDofOrder)
{
    struct Case {
        const char* key;
        const char* tag;
        const char* dofOrder;
    };
    // The Null kind has no degrees and must write no dofOrder at all, not an empty one. The
    // magnet's tag also differs from its key: MagnetJointData is saved as MagnetJoint.
    for (const Case& c : {Case{"Null", "<Null", nullptr}, Case{"Hinge", "<Hinge", "dofOrder=\"012\""},
                          Case{"FixedPathJoint", "<FixedPathJoint", "dofOrder=\"012\""},
                          Case{"MagnetJointData", "<MagnetJoint", "dofOrder=\"012345\""}}) {
        SCOPED_TRACE(c.key);
        jointtest::Joints joints;
        // The joint is saved as made, so the expected order is the one the kind starts with.
        joints.push_back(jointFactory().create(c.key, nullptr, true));
        const std::string text = jointtest::savedText(joints);
        EXPECT_NE(std::string::npos, text.find(c.tag)) << text;
        if (c.dofOrder)
            EXPECT_NE(std::string::npos, text.find(c.dofOrder)) << text;
        else
            EXPECT_EQ(std::string::npos, text.find("dofOrder")) << text;
    }
}

TEST_F(JointKindsTest, TheIsRenderedRule)
{
    struct Case {
        const char* parentKey; // null: no parent joint
        bool parentRendered;
        bool rendered;
        bool written;
    };
    // Below a root the flag is written whatever its value. Below a hinge it is written only where
    // it differs from the parent's: a hidden joint below a shown one writes it, two hidden ones do
    // not. Without a parent, a hidden joint writes nothing.
    const std::vector<Case> cases = {
        {nullptr, true, false, false}, {"Root", true, true, true},    {"Root", false, false, true},
        {"Hinge", true, true, false},  {"Hinge", false, false, false}, {"Hinge", true, false, true},
        {"Hinge", false, true, true},
    };
    for (const char* key : {"Null", "Hinge", "MagnetJointData"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " below " + (c.parentKey ? c.parentKey : "nothing") +
                         (c.rendered ? " rendered" : " hidden"));
            std::unique_ptr<RelationshipData> parent;
            std::unique_ptr<RelationshipData> joint = jointFactory().create(key, nullptr, true);
            if (c.parentKey) {
                parent = jointFactory().create(c.parentKey, nullptr, true);
                parent->setIsRendered(c.parentRendered);
                parent->addChildJoint(joint.get());
            }
            joint->setIsRendered(c.rendered);
            AdvXMLParser::Document document("Holder");
            AdvXMLParser::Element& own = joint->saveToXMLElement(document.getRootElement());
            // An absent attribute comes back as a null node, which isNull detects, so presence is
            // tested here and not the value.
            EXPECT_EQ(c.written, !AdvXMLParser::XMLNode::isNull(own.getAttribute("isRendered")));
            // This is the unique_ptr's reset, not the joint's: the joint is destroyed here, while
            // the parent it hangs from still exists.
            joint.reset();
        }
    }
}

TEST_F(JointKindsTest, TheMagnetStoresItsFixedSetAndFramesAndReadsBack)
{
    // A magnet without a name has frames with bare names. Once it is read as "Pull", the two limit
    // frames take that name as prefix, but the drive frame stays "DriveFrame".
    MagnetJointData magnet;
    EXPECT_EQ("Limit", magnet.getPrimaryFrame()->getName());
    EXPECT_EQ("LimitOffset", magnet.getSecondaryFrame()->getName());
    EXPECT_EQ("DriveFrame", magnet.getDriveFrame()->getName());
    // The frames form a small tree: the secondary hangs below the joint, the drive frame below the
    // primary.
    EXPECT_EQ(&magnet, magnet.getSecondaryFrame()->getParent());
    EXPECT_EQ(magnet.getPrimaryFrame(), magnet.getDriveFrame()->getParent());
    EXPECT_EQ("MagnetJoint", magnet.getClassName());
    EXPECT_EQ(RelationshipData::CoordsNone, magnet.getFixedCoords());

    jointtest::Joints loaded = jointtest::loadedFrom(
        "<Relationships><MagnetJoint name=\"Pull\" fixedCoordsRaw=\"7\"/></Relationships>");
    ASSERT_EQ(1u, loaded.size());
    auto* read = dynamic_cast<MagnetJointData*>(loaded[0].get());
    ASSERT_NE(nullptr, read);
    // The raw 7 is 1 + 2 + 4, that is twist and both swings.
    EXPECT_EQ(RelationshipData::CoordsAngular, read->getFixedCoords());
    // All eight degrees are free although the angular ones are in the fixed set, so for a magnet
    // the set is stored without limiting this answer.
    for (int degree = 0; degree < 8; ++degree)
        EXPECT_TRUE(read->isDofFree(degree)) << degree;
    EXPECT_EQ("PullLimit", read->getPrimaryFrame()->getName());
    EXPECT_EQ("PullLimitOffset", read->getSecondaryFrame()->getName());
    EXPECT_EQ("DriveFrame", read->getDriveFrame()->getName());

    // Saved and read again, the magnet comes back the same.
    read->setFixedCoords(RelationshipData::CoordsLinearAndTwist);
    // Linear and twist is 1792 + 1 = 1793. The magnet saves its set as a number, where the
    // skeletal joint saves a name.
    const std::string text = jointtest::savedText(loaded);
    EXPECT_NE(std::string::npos, text.find("fixedCoordsRaw=\"1793\"")) << text;
    jointtest::Joints again = jointtest::loadedFrom(text);
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ(RelationshipData::CoordsLinearAndTwist, again[0]->getFixedCoords());
    EXPECT_EQ(text, jointtest::savedText(again));

    // The joint's own reset: it clears the fixed set, but the secondary frame has to stay attached
    // to the joint.
    read->reset();
    EXPECT_EQ(RelationshipData::CoordsNone, read->getFixedCoords());
    EXPECT_EQ(read, read->getSecondaryFrame()->getParent());
}

// Every kind renamed: its frames and its "Initial" node take the names that
// reading the renamed joint gives them, and refuse a name of their own,
// which no file would keep.
TEST_F(JointKindsTest, ARenamedJointsFramesTakeTheNamesItIsReadWithAndRefuseTheirOwn)
{
    // Counts the kinds that got past the skip below. Without the final check on it, the test would
    // also pass if no kind had frames.
    int withFrames = 0;
    for (const std::string& key : jointFactory().getKeys()) {
        SCOPED_TRACE(key);
        jointtest::Joints joints;
        joints.push_back(jointFactory().create(key, nullptr, false));
        RelationshipData& joint = *joints.front();
        TransformNode parent;
        joint.attachUnder(parent);
        joint.setName("Elbow");
        // The kinds without frames, the root among them, are read elsewhere.
        if (!joint.getPrimaryFrame())
            continue;
        ++withFrames;
        // The joint read from the file is the reference: its frames got their names from the
        // reader, and the renamed joint has to match them.
        jointtest::Joints read = jointtest::loadedFrom(jointtest::savedText(joints));
        ASSERT_EQ(1u, read.size());
        const std::pair<ObjectNode*, ObjectNode*> frames[] = {
            {joint.getPrimaryFrame(), read[0]->getPrimaryFrame()},
            {joint.getSecondaryFrame(), read[0]->getSecondaryFrame()},
            {joint.getDriveFrame(), read[0]->getDriveFrame()},
        };
        std::vector<ObjectNode*> named;
        for (const auto& [renamed, again] : frames) {
            // Both sides must have the frame or both must lack it. A kind without one of the
            // frames, such as the hinge without a drive frame, then skips it.
            ASSERT_EQ(renamed == nullptr, again == nullptr);
            if (!renamed)
                continue;
            EXPECT_EQ(again->getName(), renamed->getName());
            named.push_back(renamed);
        }
        ASSERT_NE(nullptr, joint.getInitialFrameNode());
        EXPECT_EQ(std::string("Elbow") + TransformRefNode::kInitialSuffix, joint.getInitialFrameNode()->getName());
        named.push_back(joint.getInitialFrameNode());
        for (ObjectNode* node : named) {
            // A copy of the name, because it is compared again after the attempt to change it.
            const std::string before = node->getName();
            try {
                node->changeName("Mine");
                // Reached only when changeName did not throw, so an accepted name is reported as a
                // failure.
                ADD_FAILURE() << before << " took a name of its own";
            } catch (const QXException& refusal) {
                EXPECT_EQ("'" + before + "' " + TransformRefNode::kNameFollowsJoint + ".", refusal.what());
            }
            EXPECT_EQ(before, node->getName());
            // Giving a node the name it already has is not a change and must pass without an
            // error.
            EXPECT_NO_THROW(node->changeName(before));
        }
    }
    EXPECT_LT(0, withFrames);
}

TEST_F(JointKindsTest, TheHingeFramesAndFreeDegrees)
{
    HingeData hinge;
    ASSERT_NE(nullptr, hinge.getHingeFrame());
    EXPECT_EQ("Limit", hinge.getPrimaryFrame()->getName());
    EXPECT_EQ("LimitOffset", hinge.getSecondaryFrame()->getName());
    EXPECT_EQ(&hinge, hinge.getSecondaryFrame()->getParent());
    EXPECT_FALSE(hinge.getPrimaryFrame()->getVisibility());
    EXPECT_FALSE(hinge.getSecondaryFrame()->getVisibility());
    EXPECT_EQ(nullptr, hinge.getDriveFrame());

    hinge.setName("Knee");
    // Set to a value other than the default before the copy is made. The checks after it cover the
    // names, the degrees and that the secondary frame hangs below the copy, not below its source.
    hinge.getHingeFrame()->setIsEnabled(false);
    std::unique_ptr<RelationshipData> copy = jointFactory().create("Hinge", &hinge, true);
    EXPECT_EQ("KneeLimit", copy->getPrimaryFrame()->getName());
    EXPECT_EQ("KneeLimitOffset", copy->getSecondaryFrame()->getName());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), degreesOf(*copy));
    EXPECT_EQ(copy.get(), copy->getSecondaryFrame()->getParent());

    struct Case {
        bool buffered;
        bool severed;
        int degree;
        bool free;
    };
    // With a buffered transform, the rotations 0 to 2 and degree 6 are free, while 3 to 5 and 7
    // are not. Severing frees degree 4 as well. Without a buffered transform nothing is free, even
    // for a severed joint, as the last two rows show.
    const std::vector<Case> cases = {
        {true, false, 0, true},  {true, false, 2, true},  {true, false, 3, false}, {true, false, 5, false},
        {true, false, 6, true},  {true, false, 7, false}, {true, true, 4, true},   {false, false, 0, false},
        {false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degree) + (c.buffered ? " buffered" : "") + (c.severed ? " severed" : ""));
        // A new joint for each case, so binding and severing do not carry over to the next.
        HingeData joint;
        if (c.buffered)
            joint.bindToFrameBuffer(&world.position);
        joint.setSevered(c.severed);
        EXPECT_EQ(c.free, joint.isDofFree(c.degree));
    }
}

// A live scene whose user angle unit the test picks.
class UnitWorld : public nodetest::FakeWorld {
public:
    explicit UnitWorld(int unit) : m_unit(unit) {}
    // The unit is read through the world, so the world has to be alive while an angle is
    // converted.
    int getAngleUnit() override { return m_unit; }

private:
    int m_unit;
};

// A saved hinge named "Knee" whose rotation row 1 leans toward X by the skew.
std::string hingeWithSkew(float skew)
{
    jointtest::Joints joints;
    auto hinge = std::make_unique<HingeData>();
    hinge->setName("Knee");
    // Row 1 becomes (skew, 1, 0). Its dot product with row 0 is the skew itself, so that number is
    // how far the rotation is from orthogonal.
    hinge->getLocalTMRef()(1, 0) = skew;
    joints.push_back(std::move(hinge));
    return jointtest::savedText(joints);
}

TEST_F(JointKindsTest, ALoadedHingeRotationIsRepairedOnlyPastTheTolerance)
{
    struct Case {
        float skew;
        bool repaired;
    };
    // 5e-5 off stays as read; 5e-3 off is rebuilt keeping row 0's direction.
    const Case cases[] = {{0.00005f, false}, {0.005f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skew);
        const std::string text = hingeWithSkew(c.skew);
        jointtest::Joints loaded = jointtest::loadedFrom(text);
        ASSERT_EQ(1u, loaded.size());
        // Read from the frame buffer, so the repair has to reach the transform the joint uses
        // there.
        const QX::Matrix3 rotation = loaded[0]->getTMForBuffer(&world.position).getRotation();
        if (c.repaired) {
            EXPECT_TRUE(QX::isOrthonormalRotation(rotation, 1e-6f));
            // Row 0 keeps its direction (1, 0, 0), and row 1 loses its lean toward X.
            EXPECT_FLOAT_EQ(1.0f, rotation(0, 0));
            EXPECT_FLOAT_EQ(0.0f, rotation(1, 0));
        } else {
            // An exact comparison: the value must survive being written as text and read back
            // without losing a digit, and the load must not touch it.
            EXPECT_EQ(c.skew, rotation(1, 0));
        }
        EXPECT_EQ("KneeLimit", loaded[0]->getPrimaryFrame()->getName());
        EXPECT_EQ("KneeLimitOffset", loaded[0]->getSecondaryFrame()->getName());
    }
}

TEST(JointKindsAngleTest, TheHingeAngleRoundTripsInEachUnit)
{
    jointtest::registerOnce();
    struct Case {
        int unit;
        float userAngle;
        float radians;
    };
    // Unit 0 is degrees, 1 is radians and 2 is whole turns. An eighth of a turn, 0.125, is
    // 0.7853982 radians, the same as 45 degrees.
    const Case cases[] = {
        {0, 30.0f, 0.5235988f},
        {1, -0.7f, -0.7f},
        {2, 0.125f, 0.7853982f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        UnitWorld world(c.unit);
        HingeData hinge;
        // Set before the binding, so the first frame takes it over as the pose that angles are
        // measured from.
        hinge.getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
        // The first frame's transform is the joint's own; the angle is read
        // in a later frame, measured against it.
        hinge.bindToFrameBuffer(&world.position);
        world.buffer.getRecordIterator().recordNextFrame();
        world.buffer.getRecordIterator().recordNextFrame();
        world.position.goToLastFrame();
        ASSERT_FALSE(world.position.isOnLiveFrame());
        // No frame has been turned yet, so the pose equals its reference and the angle is exactly
        // 0.
        EXPECT_EQ(0.0f, hinge.getCurrentAngle());
        // The count is copied before the edit; the last check needs only that it has grown, which
        // shows that setting an angle asks for a redraw.
        const int redraws = world.renderer.redraws;
        hinge.setUserCurrentAngle(c.userAngle);
        EXPECT_NEAR(c.radians, hinge.getCurrentAngle(), 1e-5f);
        EXPECT_NEAR(c.userAngle, hinge.getUserCurrentAngle(), 1e-4f);
        // The property grid reaches the same angle by its vocabulary id.
        ExprParser::ValuePtr byId = hinge.getPropertyValue(XMLNames::getToken("currentAngle"));
        ASSERT_NE(nullptr, byId.getType());
        EXPECT_NEAR(c.userAngle, byId.getType()->getReal(byId), 1e-4f);
        // Degree values are in radians whatever unit the user has. A hinge turns about degree 0
        // alone, so degree 1 stays 0.
        EXPECT_NEAR(c.radians, hinge.getCurrentDofValue(0), 1e-5f);
        EXPECT_EQ(0.0f, hinge.getCurrentDofValue(1));
        // The edited frame keeps its translation and the own transform stays.
        EXPECT_EQ(3.0f, hinge.getTMForBuffer(&world.position)(3, 2));
        EXPECT_EQ(nodetest::translation(1.0f, 2.0f, 3.0f), hinge.getLocalTM());
        EXPECT_LT(redraws, world.renderer.redraws);
    }
}

TEST_F(JointKindsTest, TheHingeMirrorKeepsTheSenseOfItsAxis)
{
    // Partner turned a quarter about z; the plane x = 0.
    HingeData partner;
    partner.getLocalTMRef() = nodetest::rotationZ(1.5707964f, 2.0f, 0.0f, 0.0f);
    HingeData hinge;
    NullRelationshipData plain;
    // The plane's normal is the x axis, so the reflection changes the sign of x and leaves y and
    // z.
    const QX::Vector4 plane(1.0f, 0.0f, 0.0f, 0.0f);
    hinge.mirrorFrom(&partner, plane);
    plain.mirrorFrom(&partner, plane);
    // Reflecting all three axes turns a rotation into a mirror image, so one axis has to be
    // negated to get a rotation again. The hinge negates X and the plain joint Z, so their rows 0
    // and 2 are opposite and their row 1 is equal.
    const QX::Matrix4& mirrored = hinge.getLocalTM();
    const QX::Matrix4& other = plain.getLocalTM();
    // The reflected X axis (0, 1, 0) is negated for the hinge only; the Z
    // axis is negated for the node chain only.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(-other(0, c), mirrored(0, c), 1e-6f) << c;
        EXPECT_NEAR(-other(2, c), mirrored(2, c), 1e-6f) << c;
        EXPECT_NEAR(other(1, c), mirrored(1, c), 1e-6f) << c;
    }
    // The partner's X axis (0, 1, 0) has no x part and survives the reflection; the hinge then
    // negates it to (0, -1, 0). The position goes from 2 to -2.
    EXPECT_NEAR(-1.0f, mirrored(0, 1), 1e-6f);
    EXPECT_NEAR(-2.0f, mirrored(3, 0), 1e-6f);
}

TEST_F(JointKindsTest, SetRotationEulersKeepsTheTranslation)
{
    NullRelationshipData node;
    node.getLocalTMRef() = nodetest::translation(4.0f, 5.0f, 6.0f);
    node.setRotationEulers(QX::Vector3(0.0f, 0.0f, 1.5707964f));
    const QX::Matrix4& m = node.getLocalTM();
    EXPECT_NEAR(0.0f, m(0, 0), 1e-6f);
    // The size alone is compared, so the test holds for either sense of rotation and only asks for
    // a quarter turn.
    EXPECT_NEAR(1.0f, std::fabs(m(0, 1)), 1e-6f);
    EXPECT_EQ(4.0f, m(3, 0));
    EXPECT_EQ(6.0f, m(3, 2));
}

// Makes no effector and just keeps the joints it was asked for, in order.
class RecordingEffectorMaker : public QXData::DefaultEffectorMaker {
public:
    void makeDefaultEffector(RelationshipData& joint) override { joints.push_back(&joint); }
    std::vector<RelationshipData*> joints;
};

TEST_F(JointKindsTest, TheHingeMakesItsDefaultEffectorThroughTheRegisteredMaker)
{
    // The call before any maker is set has to return quietly, as the maker is optional.
    HingeData hinge;
    hinge.createDefaultEffector(); // no maker: nothing happens
    RecordingEffectorMaker maker;
    QXData::DefaultEffectorMaker::setInstance(&maker);
    hinge.createDefaultEffector();
    // This kind makes no default effector, so the list must still hold the hinge alone.
    NullRelationshipData().createDefaultEffector();
    // The registered pointer refers to a local, so it is cleared before that local goes out of
    // scope.
    QXData::DefaultEffectorMaker::setInstance(nullptr);
    EXPECT_EQ((std::vector<RelationshipData*>{&hinge}), maker.joints);
}

TEST_F(JointKindsTest, CoordsTypesNamesBothWaysWithTheirFallbacks)
{
    // Each value is a sum of bits: 1, 2 and 4 for twist and the two swings, 256, 512 and 1024 for
    // the positions. Swing is 2 + 4 = 6, linear is 256 + 512 + 1024 = 1792, and all of them give
    // 1799.
    const std::vector<std::pair<const char*, unsigned>> table = {
        {"CoordsNone", 0},          {"CoordsTwist", 1},
        {"CoordsSwing1", 2},        {"CoordsSwing2", 4},
        {"CoordsPos0", 256},        {"CoordsPos1", 512},
        {"CoordsPos2", 1024},       {"CoordsSwing", 6},
        {"CoordsAngular", 7},       {"CoordsLinear", 1792},
        {"CoordsLinearAndTwist", 1793}, {"CoordsLinearAndSwing1", 1794},
        {"CoordsLinearAndSwing2", 1796}, {"CoordsLinearAndSwing", 1798},
        {"CoordsAll", 1799},
    };
    for (const auto& [name, value] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name, RelationshipData::getCoordsTypesName(value));
        EXPECT_EQ(value, static_cast<unsigned>(RelationshipData::getCoordsTypesFromName(name)));
    }
    // Sums without a name of their own, such as twist with one swing (1 + 2 = 3), share one
    // fallback name. The name then reads back as 1798, so such a set does not survive the trip
    // through its name.
    for (unsigned unnamed : {3u, 5u, 1795u, 1797u, 8u, 2048u})
        EXPECT_EQ("CoordsLinearAndSwing", RelationshipData::getCoordsTypesName(unnamed)) << unnamed;
    // The other direction has a different fallback, the linear set. The match is exact: a
    // lower-case spelling or a name without its prefix counts as unknown.
    for (const char* unknown : {"CoordsInvalid", "", "coordsall", "Twist"})
        EXPECT_EQ(RelationshipData::CoordsLinear, RelationshipData::getCoordsTypesFromName(unknown)) << unknown;
}

TEST_F(JointKindsTest, TheSkeletalDegreeCountFollowsTheFixedSet)
{
    using QXData::SkeletalJointData;
    struct Case {
        unsigned fixed;
        int dofs;
        std::vector<bool> free; // degrees 0 .. 7
    };
    // The count is 6 less the number of fixed degrees: linear and swing 1 fix four and leave 2. In
    // these rows degree 6 is free as long as some rotation is, and degree 7 never is.
    const std::vector<Case> cases = {
        {RelationshipData::CoordsLinear, 3, {true, true, true, false, false, false, true, false}},
        {RelationshipData::CoordsAll, 0, {false, false, false, false, false, false, false, false}},
        {RelationshipData::CoordsNone, 6, {true, true, true, true, true, true, true, false}},
        {RelationshipData::CoordsLinearAndSwing1, 2, {true, false, true, false, false, false, true, false}},
        {RelationshipData::CoordsAngular, 3, {false, false, false, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixed);
        SkeletalJointData joint;
        joint.setFixedCoords(static_cast<RelationshipData::CoordsTypes>(c.fixed));
        EXPECT_EQ(c.dofs, joint.getNumDofs());
        for (int degree = 0; degree < 8; ++degree)
            EXPECT_EQ(c.free[degree], joint.isDofFree(degree)) << degree;
        // Severed with a buffered transform, every degree is free.
        joint.bindToFrameBuffer(&world.position);
        // Degree 4 is a position that most of these sets fix. Severing has to override the fixed
        // set, but the joint must also be bound, as it is here.
        joint.setSevered(true);
        EXPECT_TRUE(joint.isDofFree(4));
    }
}

TEST_F(JointKindsTest, TheSkeletalFixedSetIsSavedByName)
{
    struct Case {
        unsigned fixed;
        const char* saved;
        unsigned readBack;
    };
    // The last row is a set without a name. It is saved under the fallback name, so 3 comes back
    // as 1798 and not as 3.
    const Case cases[] = {
        {RelationshipData::CoordsLinear, "CoordsLinear", 1792},
        {RelationshipData::CoordsAll, "CoordsAll", 1799},
        {3, "CoordsLinearAndSwing", 1798},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        jointtest::Joints joints;
        auto joint = std::make_unique<QXData::SkeletalJointData>();
        joint->setName("Neck");
        joint->setFixedCoords(static_cast<RelationshipData::CoordsTypes>(c.fixed));
        joints.push_back(std::move(joint));
        const std::string text = jointtest::savedText(joints);
        EXPECT_NE(std::string::npos, text.find(std::string("fixedCoords=\"") + c.saved + "\"")) << text;
        jointtest::Joints loaded = jointtest::loadedFrom(text);
        ASSERT_EQ(1u, loaded.size());
        EXPECT_EQ(c.readBack, static_cast<unsigned>(loaded[0]->getFixedCoords()));
        EXPECT_EQ("NeckLimit", loaded[0]->getPrimaryFrame()->getName());
        EXPECT_EQ("NeckLimitOffset", loaded[0]->getSecondaryFrame()->getName());
        // The skeletal joint prefixes its drive frame with its own name, unlike the magnet, whose
        // drive frame keeps a fixed name.
        EXPECT_EQ("NeckDriveFrame", loaded[0]->getDriveFrame()->getName());
        EXPECT_EQ(loaded[0].get(), loaded[0]->getSecondaryFrame()->getParent());
        EXPECT_EQ(loaded[0]->getPrimaryFrame(), loaded[0]->getDriveFrame()->getParent());
    }
    jointtest::Joints absent = jointtest::loadedFrom("<Relationships><SkeletalJoint name=\"A\"/></Relationships>");
    // A file without the attribute gives the linear set, which is also what an unknown name gives.
    EXPECT_EQ(RelationshipData::CoordsLinear, absent[0]->getFixedCoords());
}

TEST_F(JointKindsTest, AVirtualMuscleSavesOnlyTheSecondaryFrameOffsetThatMoved)
{
    struct Case {
        bool virtualMuscle;
        float offsetX;
        bool offsetWritten;
    };
    // The offset is written only when both conditions hold: the joint is a virtual muscle and its
    // secondary frame has moved from rest. An ordinary joint with the same offset writes no such
    // element.
    const Case cases[] = {{true, 0.0f, false}, {true, 0.5f, true}, {false, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.virtualMuscle) + " " + std::to_string(c.offsetX));
        jointtest::Joints joints;
        auto joint = std::make_unique<QXData::SkeletalJointData>();
        joint->setIsVirtualMuscle(c.virtualMuscle);
        joint->getSecondaryFrame()->getLocalTMRef() = nodetest::translation(c.offsetX, 0.0f, 0.0f);
        joints.push_back(std::move(joint));
        const std::string text = jointtest::savedText(joints);
        EXPECT_EQ(c.offsetWritten, text.find("<SecondaryFrameOffset>") != std::string::npos) << text;
        if (c.offsetWritten) {
            // Checks the layout too: the matrix element comes directly inside the offset element,
            // one level deeper, so a change of indentation or nesting fails here.
            EXPECT_NE(std::string::npos, text.find("<SecondaryFrameOffset>\n\t\t\t<TransformMatrix>")) << text;
        }
    }
}

TEST_F(JointKindsTest, LoadingASkeletalJointFillsTheLimitCaches)
{
    // The helper saves and reloads a joint with six different limit sizes, so a hard value in the
    // soft cache, or two degrees exchanged, would show.
    jointtest::Joints loaded = jointtest::reloadedSkeletalJointWithLimitSizes();
    auto* joint = dynamic_cast<QXData::SkeletalJointData*>(loaded[0].get());
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ((std::array<float, 3>{0.5f, 1.5f, 2.5f}), joint->getHardLimitCache());
    EXPECT_EQ((std::array<float, 3>{0.25f, 1.25f, 2.25f}), joint->getSoftLimitCache());
}

TEST(JointKindsAngleTest, SettingOneSkeletalAngleKeepsTheOtherTwo)
{
    jointtest::registerOnce();
    nodetest::FakeWorld world;
    QXData::SkeletalJointData joint;
    // Set before the binding, as the pose the three angles are measured from.
    joint.getLocalTMRef() = nodetest::translation(0.0f, 1.0f, 0.0f);
    joint.bindToFrameBuffer(&world.position);
    world.buffer.getRecordIterator().recordNextFrame();
    world.buffer.getRecordIterator().recordNextFrame();
    world.position.goToLastFrame();
    ASSERT_FALSE(world.position.isOnLiveFrame());

    // The three angles share one rotation, so a setter has to work out the other two and put them
    // back. Twist and swing 2 are set first, and swing 1 between them must still read 0.
    joint.setCurrentTwist(0.3f);
    joint.setCurrentSwing2(-0.2f);
    EXPECT_NEAR(0.3f, joint.getCurrentTwist(), 1e-5f);
    EXPECT_NEAR(0.0f, joint.getCurrentSwing1(), 1e-5f);
    EXPECT_NEAR(-0.2f, joint.getCurrentSwing2(), 1e-5f);
    // The middle angle is changed last, with both neighbours already turned, which is where a
    // setter that rebuilt the rotation from one angle alone would lose them.
    joint.setCurrentSwing1(0.4f);
    EXPECT_NEAR(0.3f, joint.getCurrentTwist(), 1e-5f);
    EXPECT_NEAR(0.4f, joint.getCurrentSwing1(), 1e-5f);
    EXPECT_NEAR(-0.2f, joint.getCurrentSwing2(), 1e-5f);
    // With the frames at rest both computations agree.
    EXPECT_NEAR(0.4f, joint.getCurrentDofValue(1), 1e-5f);
    // Degree 4 is a position, not an angle, and the joint has not moved.
    EXPECT_EQ(0.0f, joint.getCurrentDofValue(4));
    // The setters wrote to the current frame; the joint's own transform has to stay as it was.
    EXPECT_EQ(nodetest::translation(0.0f, 1.0f, 0.0f), joint.getLocalTM());
}

// Playing back writes the shown frame into the joints' own transforms (the
// viewports draw those); the angles the user reads are still measured from
// the scene's pose.
TEST(JointKindsAngleTest, AShownRecordedFrameReadsItsAngleAgainstTheScenePose)
{
    jointtest::registerOnce();
    constexpr int kDegrees = 0;
    // Euler order of the hinge's angle: static X, Y, Z.
    constexpr int kStaticXyz = 0;
    constexpr float kRadians = 0.5235988f;
    constexpr float kDegreesShown = 30.0f;
    // Pairs a joint with the way its kind is posed and read, so the same steps run for both kinds
    // although their angle conventions differ.
    struct Case {
        const char* kind;
        std::unique_ptr<RelationshipData> joint;
        // The pose of the recorded frame: the angle about the kind's first
        // degree.
        void (*pose)(QX::Matrix4& frame);
        // The first degree's angle as the property editor shows it.
        float (*shown)(RelationshipData& joint);
    };
    // The lambdas capture nothing, which is what lets them convert to plain function pointers. The
    // constants they use are constexpr, so they need no capture.
    Case cases[] = {
        {"hinge", std::make_unique<HingeData>(),
         [](QX::Matrix4& frame) { frame.setRotationEulers(kStaticXyz, QX::Vector3(kRadians, 0.0f, 0.0f)); },
         [](RelationshipData& joint) { return static_cast<HingeData&>(joint).getUserCurrentAngle(); }},
        {"skeletal", std::make_unique<QXData::SkeletalJointData>(),
         [](QX::Matrix4& frame) { frame.setRotationTSA(QX::Vector3(kRadians, 0.0f, 0.0f)); },
         [](RelationshipData& joint) {
             return static_cast<QXData::SkeletalJointData&>(joint).getUserCurrentTwist();
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UnitWorld world(kDegrees);
        RelationshipData& joint = *c.joint;
        const QX::Matrix4 scenePose = nodetest::translation(1.0f, 2.0f, 3.0f);
        joint.getLocalTMRef() = scenePose;
        joint.bindToFrameBuffer(&world.position);
        world.buffer.getRecordIterator().recordNextFrame();
        world.buffer.getRecordIterator().recordNextFrame();
        // The frame shown is the last; the simulation cursor stands on the
        // first, at the scene's pose.
        FrameBufferIterator shownFrame(&world.buffer);
        shownFrame.goToLastFrame();
        // Only the last frame gets the pose. It has no translation, so once shown it also differs
        // from the scene pose in position.
        c.pose(joint.getTMForBufferRef(&shownFrame));
        // The simulation cursor and the viewed frame now differ on purpose. An angle read at the
        // cursor would be 0 here, so the 30 degrees below can only come from the viewed frame.
        world.position.goToFrame(FrameBuffer::kFirstRecordedFrame);
        FrameBufferPositions::setViewed(&shownFrame);

        world.buffer.applyFrame(shownFrame);
        // Confirms the condition under test: the joint's own transform now equals the shown frame.
        // An angle measured against that transform would be 0, so it has to be measured against
        // the stored scene pose.
        ASSERT_EQ(joint.getTMForBuffer(&shownFrame), joint.getLocalTM()) << "the frame is not shown";
        EXPECT_NEAR(kDegreesShown, c.shown(joint), 1e-3f);

        // Back to the first frame and on to the last again.
        shownFrame.goToFrame(FrameBuffer::kFirstRecordedFrame);
        world.buffer.applyFrame(shownFrame);
        // The first frame holds the scene pose, so the angle goes back to 0. Moving on to the last
        // frame again shows that the passes over the frames did not disturb the reference.
        EXPECT_NEAR(0.0f, c.shown(joint), 1e-3f);
        shownFrame.goToLastFrame();
        world.buffer.applyFrame(shownFrame);
        EXPECT_NEAR(kDegreesShown, c.shown(joint), 1e-3f);
        EXPECT_EQ(scenePose, joint.getScenePoseTM());
        // The viewed position is a local of this loop, so the world's own cursor is put back
        // before that local is destroyed.
        FrameBufferPositions::setViewed(&world.position);
    }
}

TEST_F(JointKindsTest, AVirtualMuscleIgnoresTheMirror)
{
    QXData::SkeletalJointData partner;
    partner.getLocalTMRef() = nodetest::translation(2.0f, 0.0f, 0.0f);
    const QX::Vector4 plane(1.0f, 0.0f, 0.0f, 0.0f);
    for (bool virtualMuscle : {false, true}) {
        SCOPED_TRACE(virtualMuscle);
        QXData::SkeletalJointData joint;
        joint.setIsVirtualMuscle(virtualMuscle);
        joint.mirrorFrom(&partner, plane);
        // Mirrored in the plane x = 0, the partner's x = 2 becomes -2. A virtual muscle keeps its
        // own place at 0.
        EXPECT_EQ(virtualMuscle ? 0.0f : -2.0f, joint.getLocalTM()(3, 0));
    }
}

TEST_F(JointKindsTest, SkeletalLimitBindingsWriteThroughToTheLimits)
{
    QXData::SkeletalJointData joint;
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    struct Case {
        const char* name;
        bool hard;
        int degree;
    };
    // Degree 3 stands for the radius; 0 to 2 are twist, swing 1 and swing 2.
    const Case cases[] = {
        {"hardLimitTwist", true, 0},  {"hardLimitSwing1", true, 1}, {"hardLimitSwing2", true, 2},
        {"hardLimitRadius", true, 3}, {"softLimitTwist", false, 0}, {"softLimitSwing1", false, 1},
        {"softLimitSwing2", false, 2}, {"softLimitRadius", false, 3},
    };
    // The value doubles after each case, from 0.125 up to 16, so each binding writes a number of
    // its own and one that reached the wrong limit would show. Powers of two are exact in a float,
    // which is why the comparisons need no tolerance.
    float value = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExprParser::ValuePtrType* binding = registry.findBinding("SkeletalJointData", c.name);
        ASSERT_NE(nullptr, binding);
        ExprParser::ValuePtr handle;
        binding->bind(handle, &joint);
        ASSERT_NE(nullptr, handle.getType());
        ExprParser::ValuePtr given;
        given.setReal(value);
        handle.getType()->assign(handle, given);
        // Read from the limit itself and then through the handle, so the binding is checked for
        // both writing and reading.
        QXData::TwistAndSwingLimit& limit =
            c.hard ? joint.getPrimaryFrame()->getHardLimits() : joint.getPrimaryFrame()->getSoftLimits();
        EXPECT_EQ(value, limit.getSize(c.degree));
        EXPECT_EQ(value, handle.getType()->getReal(handle));
        value *= 2.0f;
    }
    // The caches keep what was loaded.
    EXPECT_EQ((std::array<float, 3>{}), joint.getHardLimitCache());
    for (const char* name : {"twist", "swing1", "swing2", "currentTwist", "currentSwing1", "currentSwing2"})
        EXPECT_NE(nullptr, registry.findBinding("SkeletalJointData", name)) << name;
}

// The property grid shows the limits and the current angles in the user's
// angle unit, as every angle row, and takes typed values in it; a radius is
// no angle. Scripts keep the radians.
TEST_F(JointKindsTest, TheGridShowsSkeletalAnglesInTheUsersUnit)
{
    QXData::SkeletalJointData joint;
    ReflectionRegistry& grid = ReflectionRegistry::getSecondaryInstance();
    // The same quarter turn in each unit: 90 degrees, half of pi in radians, and 0.25 of a turn.
    const struct {
        int unit;
        float quarterTurn;
    } units[] = {{0, 90.0f}, {1, nodetest::kQuarterTurn}, {2, 0.25f}};
    for (const char* name : {"hardLimitTwist", "hardLimitSwing1", "hardLimitSwing2", "softLimitTwist",
                             "softLimitSwing1", "softLimitSwing2", "hardLimitRadius", "softLimitRadius"}) {
        SCOPED_TRACE(name);
        // A radius takes the other path: typed as 90, it must read 90 in a script as well, with no
        // conversion.
        const bool angle = std::string(name).find("Radius") == std::string::npos;
        ExprParser::ValuePtrType* shown = grid.findBinding("SkeletalJointData", name);
        ExprParser::ValuePtrType* script = ReflectionRegistry::getInstance().findBinding("SkeletalJointData", name);
        ASSERT_NE(nullptr, shown);
        ASSERT_NE(nullptr, script);
        for (const auto& unit : units) {
            SCOPED_TRACE(unit.unit);
            // The unit is changed while the joint stays the same, so a row must convert with the
            // unit that holds when it is used.
            world.angleUnit = unit.unit;
            ExprParser::ValuePtr row;
            shown->bind(row, &joint);
            ExprParser::ValuePtr typed;
            typed.setReal(unit.quarterTurn);
            // The value is typed through the grid's binding and read through the script's, so the
            // two must meet in the same stored number: 90 in the grid is about 1.5708 in the
            // script.
            row.getType()->assign(row, typed);
            ExprParser::ValuePtr scripted;
            script->bind(scripted, &joint);
            EXPECT_NEAR(angle ? nodetest::kQuarterTurn : unit.quarterTurn, scripted.getType()->getReal(scripted),
                        1e-5f);
            EXPECT_NEAR(unit.quarterTurn, row.getType()->getReal(row), 1e-4f);
        }
    }
    // The current angles read in the unit too: the joint at rest shows 0,
    // and a twist typed as a quarter turn is one.
    for (const auto& unit : units) {
        SCOPED_TRACE(unit.unit);
        // At rest each unit gives 0, so this loop shows that the rows exist and can be read, not
        // that they scale.
        world.angleUnit = unit.unit;
        for (const char* name : {"currentTwist", "currentSwing1", "currentSwing2"}) {
            ExprParser::ValuePtr row;
            ASSERT_NE(nullptr, grid.findBinding("SkeletalJointData", name)) << name;
            grid.findBinding("SkeletalJointData", name)->bind(row, &joint);
            EXPECT_NEAR(0.0f, row.getType()->getReal(row), 1e-5f) << name;
        }
    }
}

TEST_F(JointKindsTest, TheSkeletalFixedSetIsPublishedByName)
{
    QXData::SkeletalJointData joint;
    ExprParser::ValuePtrType* binding = ReflectionRegistry::getInstance().findBinding("SkeletalJointData", "fixedCoords");
    ASSERT_NE(nullptr, binding);
    ExprParser::ValuePtr handle;
    binding->bind(handle, &joint);
    ASSERT_NE(nullptr, handle.getType());
    std::string text;
    EXPECT_EQ("CoordsLinear", handle.getString(text));
    // The unknown name comes last, when the set is 6. The result 1792 therefore shows that an
    // unknown name is assigned as the linear set and does not leave the old set in place.
    for (const auto& [name, value] : std::vector<std::pair<const char*, unsigned>>{
             {"CoordsAll", 1799}, {"CoordsSwing", 6}, {"NoSuchSet", 1792}}) {
        ExprParser::ValuePtr given;
        given.setString(name);
        handle.getType()->assign(handle, given);
        EXPECT_EQ(value, static_cast<unsigned>(joint.getFixedCoords())) << name;
        given.clear();
    }
    EXPECT_EQ("CoordsLinear", handle.getString(text));
}

TEST_F(JointKindsTest, ClonesTakeThePrimaryFramesSettingsAndRecordingPlace)
{
    // Run once without a frame buffer, where the copied frames must have none either, and once
    // bound, where they must point at the same buffer as their source.
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        HingeData hinge;
        hinge.getHingeFrame()->setIsEnabled(false);
        QXData::SkeletalJointData skeletal;
        auto* primary = static_cast<QXData::PrimaryTwistAndSwingConstraint*>(skeletal.getPrimaryFrame());
        // Twist and linear are switched off and swing is left on, so a copy that set all three
        // flags alike would fail.
        primary->setIsTwistEnabled(false);
        primary->setIsLinearEnabled(false);
        // A single size on one degree, changed from its default, shows that the limits are copied
        // along with the flags.
        primary->getHardLimits().setSize(1, 0.75f);
        if (bound) {
            hinge.bindToFrameBuffer(&world.position);
            skeletal.bindToFrameBuffer(&world.position);
        }

        std::unique_ptr<ObjectNode> hingeCopy = hinge.clone();
        auto* hingeClone = dynamic_cast<HingeData*>(hingeCopy.get());
        ASSERT_NE(nullptr, hingeClone);
        EXPECT_FALSE(hingeClone->getHingeFrame()->isEnabled());
        EXPECT_EQ(bound ? &world.buffer : nullptr, hingeClone->getHingeFrame()->getFrameBuffer());

        // The primary frame is a separate node with its own settings, so cloning the joint has to
        // carry them over to the clone's own frame.
        std::unique_ptr<ObjectNode> skeletalCopy = skeletal.clone();
        auto* skeletalClone = dynamic_cast<QXData::SkeletalJointData*>(skeletalCopy.get());
        ASSERT_NE(nullptr, skeletalClone);
        auto* copied = static_cast<QXData::PrimaryTwistAndSwingConstraint*>(skeletalClone->getPrimaryFrame());
        EXPECT_FALSE(copied->isTwistEnabled());
        EXPECT_TRUE(copied->isSwingEnabled());
        EXPECT_FALSE(copied->isLinearEnabled());
        EXPECT_EQ(0.75f, copied->getHardLimits().getSize(1));
        EXPECT_EQ(bound ? &world.buffer : nullptr, copied->getFrameBuffer());
    }
}

// A copy records the joint's motion per frame where the joint does, and
// only there: an end site stays out of the buffer.
TEST_F(JointKindsTest, ClonesAreRecordedPerFrameWhereTheirSourceIs)
{
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        QXData::SkeletalJointData skeletal;
        QXData::NullRelationshipData end;
        HingeData hinge;
        for (QXData::RelationshipData* joint : std::initializer_list<QXData::RelationshipData*>{&skeletal, &end, &hinge}) {
            // The flag is set both ways for all three kinds, so a copy that starts from its kind's
            // default fails in one of the two passes.
            joint->setAddToFrameBuffer(recorded);
            std::unique_ptr<ObjectNode> copy = joint->clone();
            auto* cloned = dynamic_cast<QXData::RelationshipData*>(copy.get());
            ASSERT_NE(nullptr, cloned);
            EXPECT_EQ(recorded, cloned->getAddToFrameBuffer());
            // Checked beside the flag, because this is the answer that says whether a transform is
            // kept for each frame.
            EXPECT_EQ(recorded, cloned->keepsBufferedTM());
        }
    }
}

TEST_F(JointKindsTest, SkeletalValuesByPropertyIdAndItsCurrentValues)
{
    QXData::SkeletalJointData joint;
    joint.getLocalTMRef() = nodetest::translation(0.0f, 1.0f, 0.0f);
    joint.bindToFrameBuffer(&world.position);
    // The joint is bound before this frame is recorded, so the current angles below have a
    // transform to be read from and written to.
    world.buffer.getRecordIterator().recordNextFrame();
    world.position.goToLastFrame();

    ExprParser::ValuePtr fixed = joint.getPropertyValue(XMLNames::getToken("fixedCoords"));
    ASSERT_NE(nullptr, fixed.getType());
    ExprParser::ValuePtr name;
    name.setString("CoordsAll");
    // Assigning through the handle changes the joint itself, so the handle refers to the property
    // and does not hold a copy of its value.
    fixed.getType()->assign(fixed, name);
    EXPECT_EQ(RelationshipData::CoordsAll, joint.getFixedCoords());

    struct Case {
        const char* id;
        int component;
    };
    const Case cases[] = {{"twist", 0}, {"swing1", 1}, {"swing2", 2}};
    // Each angle gets a different value, 0.1, 0.2 and 0.3, so an id that led to the wrong
    // component would show.
    float value = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ExprParser::ValuePtr angle = joint.getPropertyValue(XMLNames::getToken(c.id));
        ASSERT_NE(nullptr, angle.getType());
        ExprParser::ValuePtr given;
        given.setReal(value);
        angle.getType()->assign(angle, given);
        // The typed value is in the user's unit and the stored one in radians, so the expected
        // number goes through the same conversion and the test does not depend on which unit the
        // world has.
        EXPECT_NEAR(JointSceneAccess::fromUserAngle(value), joint.getCurrentTSA()[c.component], 1e-4f);
        EXPECT_NEAR(value, angle.getType()->getReal(angle), 1e-4f);
        value += 0.1f;
    }

    // "CurrentValues" is the joint itself; the frames are still reached.
    const PropertySource* self = &joint;
    // The joint is compared as a PropertySource, the type the iterator returns, so both sides
    // point at the same base.
    EXPECT_EQ(self, joint.getChildIterator(XMLNames::getToken("CurrentValues")).getPropertySource());
    EXPECT_EQ(joint.getPrimaryFrame(),
              joint.getChildIterator(XMLNames::getToken("PrimaryConstraint")).getPropertySource());
}

TEST_F(JointKindsTest, SkeletalLimitAndAngleNamesAnswerFirst)
{
    QXData::SkeletalJointData joint;
    // Set on the limit itself, not through a binding, so the lookup by name has to reach the live
    // limit of the soft set.
    joint.getPrimaryFrame()->getSoftLimits().setSize(2, 0.5f);
    ExprParser::ValuePtr found = joint.getSymbol("softLimitSwing2");
    ASSERT_NE(nullptr, found.getType());
    EXPECT_EQ(0.5f, found.getType()->getReal(found));
    // Other names go on to the joint's lookup.
    EXPECT_NE(nullptr, joint.getSymbol("metaBody1").getType());
}

} // namespace
