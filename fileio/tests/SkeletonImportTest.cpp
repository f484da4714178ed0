/*
 * Builds skeletons in memory and checks what QXFileIO makes of them: body parts with capsules,
 * constraint frames and limits. The format class used here reads no file, so a test adds joints to
 * the fixture's character and then calls the import step it is about. The fixture names that
 * character as the import target before each test, which is why the bodies can be looked up there
 * afterwards. Joint limits are fixed when the joint is made, so import options have to be set
 * before makeSkeletalJoint is called.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/DuplicateNameException.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::SkeletalJointData;
using QXData::TwistAndSwingLimit;

namespace {

// An absolute tolerance for values that went through matrix products. At magnitudes of 4 to 8
// neighbouring floats lie about 4.8e-7 apart, so this leaves room for roughly twenty such steps.
constexpr float kSkeletonTolerance = 1e-5f;
constexpr float kSkeletonQuarterPi = 0.7853982f;
// Five degrees in single precision.
constexpr float kSkeletonFiveDegrees = 0.0872664600610733f;

// A format that builds characters and reads no file.
class SkeletonFormat : public QXFileIO {
public:
    // The load and export overrides do nothing, so whatever a test finds in the character comes
    // from the QXFileIO calls it made itself.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kCharacterContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement("SKELETON")); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }
};

// Rows 0 to 2 of a transform are its axes and row 3 its position, the layout addJoint relies on
// when it writes the position into row 3.
QX::Vector3 skeletonRow(const QX::Matrix4& m, int row)
{
    return QX::Vector3(m(row, 0), m(row, 1), m(row, 2));
}

// Compares each component on its own and does not stop at a difference, so one run reports every
// component that is off.
void expectSkeletonVector(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kSkeletonTolerance) << what << " component " << i;
}

class SkeletonImportTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object exists, so the registration is done before any
    // CharacterData member is constructed.
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    void SetUp() override { io.setImportRequest(io.getImportRequest().withTarget(&character)); }

    // A joint of the kind below the root, placed at the position.
    SkeletalJointData& addJoint(const std::string& name, const QX::Vector3& at, int kind = QXFileIO::kOrdinaryBone)
    {
        std::unique_ptr<SkeletalJointData> joint = io.makeSkeletalJoint(kind);
        joint->setName(name);
        joint->getLocalTMRef()(3, 0) = at[0];
        joint->getLocalTMRef()(3, 1) = at[1];
        joint->getLocalTMRef()(3, 2) = at[2];
        // The reference is taken before the move empties the pointer. From then on the character
        // owns the joint, while the root is given only a plain pointer to it, so the reference is
        // good for as long as the character keeps the joint.
        SkeletalJointData& added = *joint;
        character.addRelationship(std::move(joint));
        character.getRoot()->addChildJoint(&added);
        return added;
    }

    // Declared before io and therefore destroyed after it: the import request refers to this
    // character, which must outlive the format.
    CharacterData character;
    SkeletonFormat io;
};

// A bone vector with the unit direction and length expected from it. Neck is (0, 3, 4): its length
// is the root of 9 + 16, which is 5, and its direction (0, 0.6, 0.8).
struct BoneCase {
    const char* name;
    QX::Vector3 bone;
    QX::Vector3 direction;
    float length;
};

// All cases go into the same character, so each needs a joint name of its own, and totals such as
// the marker count are compared with their value before the bone was added.
TEST_F(SkeletonImportTest, EachBoneGetsABodyPartWithACapsuleAlongIt)
{
    const QX::Vector3 origin(1.0f, 2.0f, 3.0f);
    // Hip and Tail lie along +Z and -Z, parallel and opposite to the axis the body has to be
    // turned from. Toe has no length and so no direction of its own; +X is expected for it.
    const std::vector<BoneCase> cases = {
        {"Hip", QX::Vector3(0.0f, 0.0f, 2.0f), QX::Vector3(0.0f, 0.0f, 1.0f), 2.0f},
        {"Toe", QX::Vector3(0.0f, 0.0f, 0.0f), QX::Vector3(1.0f, 0.0f, 0.0f), 0.0f},
        {"Arm", QX::Vector3(3.0f, 0.0f, 0.0f), QX::Vector3(1.0f, 0.0f, 0.0f), 3.0f},
        {"Leg", QX::Vector3(0.0f, -4.0f, 0.0f), QX::Vector3(0.0f, -1.0f, 0.0f), 4.0f},
        {"Tail", QX::Vector3(0.0f, 0.0f, -0.5f), QX::Vector3(0.0f, 0.0f, -1.0f), 0.5f},
        {"Neck", QX::Vector3(0.0f, 3.0f, 4.0f), QX::Vector3(0.0f, 0.6f, 0.8f), 5.0f},
    };
    for (const BoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletalJointData& joint = addJoint(c.name, origin);
        const std::size_t markersBefore = character.getMarkers().size();
        QXData::MetaBodyData& body = io.addImportedBone(joint, c.bone, QXFileIO::kOrdinaryBone);

        EXPECT_EQ(std::string(c.name) + "Mass", body.getName());
        EXPECT_EQ(&body, character.findMetaBody(std::string(c.name) + "Mass"));
        EXPECT_EQ(body.getName(), joint.getMetaBodyName1());
        EXPECT_EQ(&body, joint.getMetaBody1());
        EXPECT_EQ(&joint, body.getParent());
        EXPECT_EQ(&joint, body.getOwnerJoint());
        // Kept on its joint, so that it goes where the joint goes.
        EXPECT_EQ(ObjectNode::ParentFrame, body.getRefFrame());

        // The body's z axis follows the bone and its origin sits halfway along. Arm starts at (1,
        // 2, 3) and is 3 long in X, so its body lies at (2.5, 2, 3).
        QX::Matrix4 placement;
        body.getTM(placement, ObjectNode::WorldFrame, nullptr);
        expectSkeletonVector(c.direction, skeletonRow(placement, 2), "body z axis");
        expectSkeletonVector(origin + c.direction * (0.5f * c.length), skeletonRow(placement, 3), "body origin");

        const Geometry& inertial = body.getInertialBody()->getGeometry();
        EXPECT_EQ(Geometry::Sphyl, inertial.getKind());
        // Parameter 0 is the radius and parameter 1 the length. The length is the whole bone with
        // no radius taken off, so Toe keeps the full radius at length 0.
        EXPECT_FLOAT_EQ(QXFileIO::kBoneRadius, inertial.getParam(0));
        EXPECT_FLOAT_EQ(c.length, inertial.getParam(1));
        EXPECT_EQ(body.getInertialBody(), inertial.getGeometryParent());

        // An assertion that ends the test, because the next line dereferences the first element
        // and must not do so on an empty container.
        ASSERT_EQ(1u, body.getCollisionModels().size());
        QXData::CollisionModelData& collision = *body.getCollisionModels().begin()->second;
        // Adding a collision model to a body part numbers its name.
        EXPECT_EQ(std::string(c.name) + "Collision01", collision.getName());
        // Capsules of neighbouring bones meet at the shared joint, so collisions with siblings and
        // ancestors are expected to be off.
        EXPECT_FALSE(collision.collidesWithSiblings());
        EXPECT_FALSE(collision.collidesWithAncestors());
        const Geometry& capsule = collision.getGeometry();
        EXPECT_EQ(Geometry::Sphyl, capsule.getKind());
        EXPECT_FLOAT_EQ(QXFileIO::kBoneRadius, capsule.getParam(0));
        EXPECT_FLOAT_EQ(c.length, capsule.getParam(1));
        EXPECT_EQ(markersBefore + QXData::MetaBodyData::kMarkerCount, character.getMarkers().size());

        // The constraint frames run along the bone, seen in the world.
        QX::Matrix4 primaryWorld = joint.getPrimaryFrame()->getTMForBuffer(nullptr);
        // The primary frame is stored relative to the joint, so the joint's world transform is
        // applied to a copy of it. In this frame the bone is axis 0, whereas in the body it is
        // axis 2.
        primaryWorld.preRotate(joint.getWorldTM(nullptr));
        expectSkeletonVector(c.direction, skeletonRow(primaryWorld, 0), "primary x axis");
        const QX::Matrix4& secondary = joint.getSecondaryFrame()->getTMForBuffer(nullptr);
        // Compared exactly, without tolerance: the two frames must hold the same numbers, not
        // merely similar ones.
        EXPECT_TRUE(secondary == joint.getPrimaryFrame()->getTMForBuffer(nullptr));

        // The joint posed elsewhere takes its body part along.
        const QX::Vector3 moved(0.5f, -1.0f, 2.0f);
        for (int axis = 0; axis < 3; ++axis)
            joint.getLocalTMRef()(3, axis) += moved[axis];
        // The position was changed through a reference to the matrix, so the joint is marked dirty
        // by hand before the body's placement is read again. Arm's body is then expected at (3, 1,
        // 5), its direction unchanged because the joint was only shifted.
        joint.setDirtyRecursive();
        body.getTM(placement, ObjectNode::WorldFrame, nullptr);
        expectSkeletonVector(c.direction, skeletonRow(placement, 2), "moved body z axis");
        expectSkeletonVector(origin + moved + c.direction * (0.5f * c.length), skeletonRow(placement, 3),
                             "moved body origin");
    }
}

// For a bone along X the unturned frame has the world axes as its rows, so any difference from
// them in the other two kinds is the quarter turn itself.
TEST_F(SkeletonImportTest, OneAxisBonesTurnTheirFramesAQuarterTurn)
{
    struct KindCase {
        int kind;
        // The world axis the frame's axes 1 and 2 end on for a bone along X.
        QX::Vector3 yAxis;
        QX::Vector3 zAxis;
    };
    const std::vector<KindCase> cases = {
        {QXFileIO::kOrdinaryBone, QX::Vector3(0, 1, 0), QX::Vector3(0, 0, 1)},
        {QXFileIO::kTwistLockedBone, QX::Vector3(-1, 0, 0), QX::Vector3(0, 0, 1)},
        {QXFileIO::kSwingLockedBone, QX::Vector3(0, 1, 0), QX::Vector3(1, 0, 0)},
    };
    // Keeps the joint names apart, Bone0 to Bone2, since the joints are added to one character.
    int index = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SkeletalJointData& joint = addJoint("Bone" + std::to_string(index++), QX::Vector3(0, 0, 0), c.kind);
        io.orientJointFrames(&joint, QX::Vector3(1, 0, 0), c.kind);
        const QX::Matrix4& primary = joint.getPrimaryFrame()->getTMForBuffer(nullptr);
        // A quarter turn about the frame's own Z takes X onto Y and Y onto
        // -X; about its own Y, Z onto X.
        const bool twistLocked = c.kind == QXFileIO::kTwistLockedBone;
        const bool swingLocked = c.kind == QXFileIO::kSwingLockedBone;
        // The turn about Y that takes Z onto X takes X onto -Z, hence (0, 0, -1) for the
        // swing-locked bone. The three expected rows stay right-handed: (0, 0, -1) cross (0, 1, 0)
        // gives (1, 0, 0).
        expectSkeletonVector(twistLocked ? QX::Vector3(0, 1, 0) : swingLocked ? QX::Vector3(0, 0, -1) : QX::Vector3(1, 0, 0),
                     skeletonRow(primary, 0), "x axis");
        expectSkeletonVector(c.yAxis, skeletonRow(primary, 1), "y axis");
        expectSkeletonVector(c.zAxis, skeletonRow(primary, 2), "z axis");
    }
    // Nothing to turn without a joint.
    EXPECT_NO_THROW(io.orientJointFrames(nullptr, QX::Vector3(1, 0, 0), QXFileIO::kOrdinaryBone));
}

// Sizes are in radians. The hard limit is the option's size, the soft one five degrees less, and a
// locked kind has 0 for both whatever the option says.
struct LimitCase {
    const char* what;
    int kind;
    float twistSize;
    float swingSize;
    bool createTwist;
    bool createSwing;
    float hardTwist;
    float softTwist;
    float hardSwing;
    float softSwing;
};

// The options belong to the shared io and carry over from case to case, so all four are set each
// time, and before the joint is made. The joint is never added to the character.
TEST_F(SkeletonImportTest, LimitsComeFromTheImportOptions)
{
    // A 45 degree option gives a hard size of 0.7853982 and a soft size of about 0.6981317, which
    // is 40 degrees.
    const std::vector<LimitCase> cases = {
        {"ordinary", QXFileIO::kOrdinaryBone, kSkeletonQuarterPi, kSkeletonQuarterPi, true, true, kSkeletonQuarterPi, kSkeletonQuarterPi - kSkeletonFiveDegrees,
         kSkeletonQuarterPi, kSkeletonQuarterPi - kSkeletonFiveDegrees},
        {"twist locked", QXFileIO::kTwistLockedBone, kSkeletonQuarterPi, kSkeletonQuarterPi, true, true, 0.0f, 0.0f, kSkeletonQuarterPi,
         kSkeletonQuarterPi - kSkeletonFiveDegrees},
        {"swing locked", QXFileIO::kSwingLockedBone, kSkeletonQuarterPi, kSkeletonQuarterPi, false, true, kSkeletonQuarterPi,
         kSkeletonQuarterPi - kSkeletonFiveDegrees, 0.0f, 0.0f},
        {"swing only", QXFileIO::kOrdinaryBone, 0.5f, 0.25f, false, true, 0.5f, 0.5f - kSkeletonFiveDegrees, 0.25f,
         0.25f - kSkeletonFiveDegrees},
        {"twist only", QXFileIO::kOrdinaryBone, 0.5f, 0.25f, true, false, 0.5f, 0.5f - kSkeletonFiveDegrees, 0.25f,
         0.25f - kSkeletonFiveDegrees},
        // Under five degrees the soft size is held at 0, never negative.
        {"small sizes", QXFileIO::kOrdinaryBone, 0.05f, 0.02f, true, true, 0.05f, 0.0f, 0.02f, 0.0f},
        {"exactly five degrees", QXFileIO::kOrdinaryBone, kSkeletonFiveDegrees, kSkeletonFiveDegrees, true, true, kSkeletonFiveDegrees, 0.0f,
         kSkeletonFiveDegrees, 0.0f},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        IOOptions& options = io.getImportOptions();
        options.twistLimitSize = c.twistSize;
        options.swingLimitSize = c.swingSize;
        options.createTwistLimits = c.createTwist;
        options.createSwingLimits = c.createSwing;
        std::unique_ptr<SkeletalJointData> joint = io.makeSkeletalJoint(c.kind);
        QXData::Constraint& frame = *joint->getPrimaryFrame();
        const TwistAndSwingLimit& hard = frame.getHardLimits();
        const TwistAndSwingLimit& soft = frame.getSoftLimits();
        EXPECT_FLOAT_EQ(c.hardTwist, hard.getSize(TwistAndSwingLimit::Twist));
        EXPECT_FLOAT_EQ(c.softTwist, soft.getSize(TwistAndSwingLimit::Twist));
        // One option serves both swing axes, so they are expected to be equal.
        for (int swing : {TwistAndSwingLimit::Swing1, TwistAndSwingLimit::Swing2}) {
            EXPECT_FLOAT_EQ(c.hardSwing, hard.getSize(swing)) << swing;
            EXPECT_FLOAT_EQ(c.softSwing, soft.getSize(swing)) << swing;
        }
        EXPECT_FLOAT_EQ(1.0f, hard.getSize(TwistAndSwingLimit::Radius));
        EXPECT_FLOAT_EQ(0.99f, soft.getSize(TwistAndSwingLimit::Radius));
        for (int kind :
             {TwistAndSwingLimit::TwistKind, TwistAndSwingLimit::SwingKind, TwistAndSwingLimit::LinearKind}) {
            EXPECT_TRUE(hard.isKindSet(kind)) << kind;
            EXPECT_TRUE(soft.isKindSet(kind)) << kind;
        }
        // The create options switch a degree on or off without touching its sizes: "swing only"
        // has degree 0 off but still expects a twist size of 0.5. Degree 2 has no option here and
        // stays off.
        EXPECT_EQ(c.createTwist, frame.isDegreeEnabled(0));
        EXPECT_EQ(c.createSwing, frame.isDegreeEnabled(1));
        EXPECT_FALSE(frame.isDegreeEnabled(2));
    }
}

TEST_F(SkeletonImportTest, ATakenBodyPartNameIsRefusedAndLosesNothing)
{
    SkeletalJointData& hip = addJoint("Hip", QX::Vector3(0, 1, 0));
    QXData::MetaBodyData& first = io.addImportedBone(hip, QX::Vector3(0, 1, 0), QXFileIO::kOrdinaryBone);
    // Added under a free name and renamed afterwards, so that the name that clashes is the body
    // part's, "HipMass", which is derived from the joint's name.
    SkeletalJointData& again = addJoint("Hip2", QX::Vector3(0, 2, 0));
    // A second joint whose body part would take the first one's name.
    again.setName("Hip");
    EXPECT_THROW(io.addImportedBone(again, QX::Vector3(0, 1, 0), QXFileIO::kOrdinaryBone), DuplicateNameException);
    EXPECT_EQ(&first, character.findMetaBody("HipMass"));
    // A count of one shows that the refused body part was not left behind in the character.
    EXPECT_EQ(1u, character.getMetaBodies().size());
    EXPECT_EQ(&first, hip.getMetaBody1());
}

TEST_F(SkeletonImportTest, SkeletonBonesRunFromEveryJointToItsFirstChild)
{
    // Root > Hip (two children: Knee, then Tail) > Knee > Toe, each placed
    // relative to its parent joint.
    SkeletalJointData& hip = addJoint("Hip", QX::Vector3(0.0f, 1.0f, 0.0f));
    // addJoint hangs every joint on the root, so the joint is taken off there before it goes under
    // its real parent. Its position is local and needs no change: it now counts from the new
    // parent.
    auto below = [&](SkeletalJointData& parent, const std::string& name, const QX::Vector3& at) -> SkeletalJointData& {
        SkeletalJointData& joint = addJoint(name, at);
        character.getRoot()->removeChildJoint(&joint);
        parent.addChildJoint(&joint);
        return joint;
    };
    // Knee has to be added before Tail. Hip's bone goes to its first child, so its length is 0.5;
    // with Tail first it would be 0.3.
    SkeletalJointData& knee = below(hip, "Knee", QX::Vector3(0.0f, -0.5f, 0.0f));
    below(hip, "Tail", QX::Vector3(0.0f, 0.0f, -0.3f));
    below(knee, "Toe", QX::Vector3(0.0f, 0.0f, 0.25f));
    io.addSkeletonBones();

    // A bone's length is the distance to the child, not the joint's own offset: Hip sits 1.0 from
    // the root but its bone measures 0.5.
    const std::pair<const char*, float> bones[] = {{"Hip", 0.5f}, {"Knee", 0.25f}};
    for (const auto& [name, length] : bones) {
        const QXData::MetaBodyData* body = character.findMetaBody(std::string(name) + "Mass");
        ASSERT_NE(nullptr, body) << name;
        EXPECT_NEAR(length, body->getInertialBody()->getGeometry().getParam(1), kSkeletonTolerance) << name;
    }
    // The root's bone reaches the hip; the leaves have none.
    EXPECT_NE(nullptr, character.findMetaBody(character.getRoot()->getName() + "Mass"));
    EXPECT_EQ(nullptr, character.findMetaBody("TailMass"));
    EXPECT_EQ(nullptr, character.findMetaBody("ToeMass"));
    // The root, Hip and Knee each have a child and get one body part; Tail does not add a second
    // one for Hip.
    EXPECT_EQ(3u, character.getMetaBodies().size());
}

} // namespace
