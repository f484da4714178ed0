/*
 * Checks buildPhysicalParts(), which fills an empty character with a copy of one joint of another
 * character and, on request, the joints below it. A small source character is wired up by hand,
 * then the tests look at which joints, body parts, markers, effectors and calibrations arrive in
 * the copy. Names show what was selected, while pointer comparisons show that the parts are new
 * objects linked to each other and not to the source.
 */
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/Marker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;

namespace {

// A joint kind whose clone is a joint of its own kind, as the joint
// library's kinds are.
class BranchJoint : public charactertest::JournalJoint {
public:
    // The journal is held by reference here as well as passed to the base, so that clone() can
    // hand it on. It must outlive the joint and each joint cloned from it.
    BranchJoint(const std::string& name, std::vector<std::string>& journal)
        : JournalJoint(name, journal), m_journal(journal)
    {
    }
    // The clone receives just the name and the journal. Axes, body parts and child joints are not
    // carried over here, so whatever the tests find of them on a copied joint was put there by
    // buildPhysicalParts().
    std::unique_ptr<ObjectNode> clone() override { return std::make_unique<BranchJoint>(getName(), m_journal); }

private:
    std::vector<std::string>& m_journal;
};

// An effector on a joint that copies itself.
class JointEffector : public charactertest::StoredEffectorDouble {
public:
    std::unique_ptr<EffectorBaseData> clone() const override
    {
        auto copy = std::make_unique<JointEffector>();
        // getName() cannot be called on a const object, hence the cast; the source is not changed.
        copy->setName(const_cast<JointEffector*>(this)->getName());
        copy->setJointName(getJointName());
        return copy;
    }
};

// Names come out in the iteration order of the container, and the expected lists in the tests are
// alphabetical.
template <typename Map>
std::vector<std::string> namesOf(const Map& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

// A runner whose hip carries the thigh and two joints: the knee with the
// shin, the ankle without a body part. The hip turns about z and x, the
// knee about x alone. Markers sit on the thigh, the shin and the hip joint
// itself; effectors on the hip and the knee.
struct Runner {
    // Declared before the character so that it is destroyed after it, because the joints owned by
    // the character refer to this journal.
    charactertest::JointCreatorScope joints;
    CharacterData source;
    // Plain pointers into the source character, which owns the joints; they are valid as long as
    // it keeps them.
    StoredJoint* hip = nullptr;
    StoredJoint* ankle = nullptr;

    Runner()
    {
        source.setName("runner");
        hip = addJoint(*source.getRoot(), "Hip", "Thigh");
        addJoint(*hip, "Knee", "Shin")->setDofRecords({{0, 0.0f}});
        ankle = addJoint(*hip, "Ankle", "");
        // The order of the records matters: axis 2 comes before axis 0, and the copied root must
        // show the same sequence, not a sorted one.
        hip->setDofRecords({{2, 0.0f}, {0, 0.0f}});
        for (auto [name, attachment] : {std::pair{"ThighMark", "Thigh"}, std::pair{"ShinMark", "Shin"},
                                        std::pair{"HipMark", "Hip"}}) {
            auto marker = std::make_unique<QXData::Marker>();
            marker->setName(name);
            marker->setAttachmentName(attachment);
            source.addMarker(name, std::move(marker));
        }
        for (auto [name, joint] : {std::pair{"HipEff", "Hip"}, std::pair{"KneeEff", "Knee"}}) {
            auto effector = std::make_unique<JointEffector>();
            effector->setName(name);
            effector->setJointName(joint);
            source.addEffector(name, std::move(effector));
        }
        // One calibration covers both effectors and the other the hip effector alone, so a copy
        // that loses the hip effector should trim the first and drop the second. The gradient of 7
        // marks the knee entry, to be recognised in the copy.
        QXData::CalibrationData& stiff = source.addCalibration("stiff", nullptr);
        stiff.addVariables("HipEff", std::make_unique<QXData::HingeCalibrationVariables>());
        auto knee = std::make_unique<QXData::HingeCalibrationVariables>();
        knee->setGradient(7.0f);
        stiff.addVariables("KneeEff", std::move(knee));
        source.addCalibration("hipOnly", nullptr)
            .addVariables("HipEff", std::make_unique<QXData::HingeCalibrationVariables>());
    }

    StoredJoint* addJoint(StoredJoint& parent, const std::string& name, const std::string& bodyName)
    {
        // The raw pointer is taken before the move, as the unique_ptr is empty afterwards. The
        // joint goes to the character first and is then linked twice, once in the joint hierarchy
        // and once as a child node.
        auto joint = std::make_unique<BranchJoint>(name, joints.journal);
        StoredJoint* added = joint.get();
        source.addRelationship(std::move(joint));
        parent.addChildJoint(added);
        parent.addChild(added, false);
        // An empty body name leaves the joint without a body part, which is how the ankle is made.
        if (!bodyName.empty()) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(bodyName);
            QXData::MetaBodyData* made = body.get();
            source.addMetaBody(bodyName, std::move(body));
            added->setMetaBody1(made);
            added->addChild(made, false);
        }
        return added;
    }
};

} // namespace

TEST(CharacterBranchCopyTest, ABranchIsCopiedWithOrWithoutTheJointsBelowIt)
{
    struct Case {
        bool withChildren;
        std::vector<std::string> joints, bodies, markers, effectors, calibrations;
    };
    // The mark on the hip joint itself and the hip's effector are expected in neither copy. With
    // the lower joints, "stiff" survives through its knee entry while "hipOnly" has nothing left
    // and is dropped; without them no effector remains, so no calibration does either.
    const Case cases[] = {
        {true, {"Ankle", "Knee"}, {"Shin", "Thigh"}, {"ShinMark", "ThighMark"}, {"KneeEff"}, {"stiff"}},
        {false, {}, {"Thigh"}, {"ThighMark"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withChildren);
        Runner runner;
        // Declared after the runner and so destroyed first, while the journal that its cloned
        // joints refer to still exists.
        CharacterData built;
        EXPECT_TRUE(built.buildPhysicalParts(*runner.hip, c.withChildren));

        EXPECT_EQ("runner", built.getName());
        ASSERT_NE(nullptr, built.getRoot());
        EXPECT_EQ("Hip", built.getRoot()->getName());
        EXPECT_EQ(runner.hip->getDofRecords(), built.getRoot()->getDofRecords());
        // The copied hip is reached through getRoot() and does not appear among the relationships,
        // so these lists hold the lower joints alone.
        EXPECT_EQ(c.joints, namesOf(built.getRelationships()));
        EXPECT_EQ(c.bodies, namesOf(built.getMetaBodies()));
        EXPECT_EQ(c.markers, namesOf(built.getMarkers()));
        EXPECT_EQ(c.effectors, namesOf(built.getEffectors()));
        EXPECT_EQ(c.calibrations, namesOf(built.getCalibrations()));

        // The root carries its own copy of the thigh.
        QXData::MetaBodyData* thigh = built.getRoot()->getMetaBody1();
        ASSERT_NE(nullptr, thigh);
        EXPECT_EQ("Thigh", thigh->getName());
        EXPECT_NE(runner.source.findMetaBody("Thigh"), thigh);
        EXPECT_EQ(built.getRoot(), thigh->getParent());
        EXPECT_EQ(thigh, built.findMarker("ThighMark")->getParent());
        EXPECT_NE(runner.source.findMarker("ThighMark"), built.findMarker("ThighMark"));
        if (c.withChildren) {
            // The source sets just the second body part of a joint. For the copied knee the first
            // one is expected to be the body part of its parent, and it has to be the copied
            // thigh, not the one in the source.
            StoredJoint* knee = built.findRelationship("Knee");
            EXPECT_EQ(built.getRoot(), knee->getParentJoint());
            EXPECT_EQ(built.getRoot(), knee->getParent());
            EXPECT_EQ(thigh, knee->getMetaBody0());
            EXPECT_EQ(built.findMetaBody("Shin"), knee->getMetaBody1());
            EXPECT_EQ(&built, knee->getCharacter());
            // The copy turns about the same axes as its source, which a
            // motion file's values follow one by one.
            EXPECT_EQ(runner.source.getRelationship("Knee").getDofRecords(), knee->getDofRecords());
            const QXData::CalibrationData& stiff = built.getCalibration("stiff");
            EXPECT_EQ((std::vector<std::string>{"KneeEff"}), namesOf(stiff.getEntries()));
            // An equal gradient at a different address shows that the entry was cloned and not
            // shared.
            const QXData::CalibrationVariables* copied = stiff.findVariables("KneeEff");
            EXPECT_FLOAT_EQ(7.0f, copied->getGradient());
            EXPECT_NE(runner.source.getCalibration("stiff").findVariables("KneeEff"), copied);
        }
    }
}

TEST(CharacterBranchCopyTest, ARootWithoutABodyPartGetsTheDefaultOne)
{
    Runner runner;
    CharacterData built;
    // The ankle has no joints below it, so asking for them adds nothing and the relationships stay
    // empty.
    built.buildPhysicalParts(*runner.ankle, true);

    QXData::MetaBodyData* body = built.getRoot()->getMetaBody1();
    ASSERT_NE(nullptr, body);
    // The default part is named after the joint: "Ankle" gives "AnkleMass" for the body part and
    // "AnkleIB" for its inertial body, a cuboid of 0.1 by 0.2 by 0.3.
    EXPECT_EQ("AnkleMass", body->getName());
    EXPECT_EQ((std::vector<std::string>{"AnkleMass"}), namesOf(built.getMetaBodies()));
    const QXData::InertialBodyData* inertial = body->getInertialBody();
    ASSERT_NE(nullptr, inertial);
    EXPECT_EQ("AnkleIB", const_cast<QXData::InertialBodyData*>(inertial)->getName());
    EXPECT_EQ(Geometry::Cuboid, inertial->getGeometry().getKind());
    EXPECT_FLOAT_EQ(0.1f, inertial->getGeometry().getParam0());
    EXPECT_FLOAT_EQ(0.2f, inertial->getGeometry().getParam1());
    EXPECT_FLOAT_EQ(0.3f, inertial->getGeometry().getParam2());
    ASSERT_EQ(1u, body->getCollisionModels().size());
    // A result of 0 from rfind with start position 0 means that the name begins with "col"; what
    // follows is left open.
    EXPECT_EQ(0u, body->getCollisionModels().begin()->first.rfind("col", 0));
    EXPECT_TRUE(built.getRelationships().empty());
}

// The branch's root records its motion per frame where the chosen joint
// does: a branch of an imported skeleton keeps the root path the file gives.
TEST(CharacterBranchCopyTest, TheRootIsRecordedPerFrameWhereTheChosenJointIs)
{
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        Runner runner;
        // The flag has to be set before the build, since the copy takes it over at that moment.
        // Both values are tried, so a root with a fixed setting would fail one of the two rounds.
        runner.hip->setAddToFrameBuffer(recorded);
        CharacterData built;
        built.buildPhysicalParts(*runner.hip, false);
        EXPECT_EQ(recorded, built.getRoot()->keepsBufferedTM());
    }
}
