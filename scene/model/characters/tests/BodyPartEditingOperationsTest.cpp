/*
 * Exercises the editing of a character's body parts: resizing, markers, collision models,
 * redrawing, pasting, deleting, moving and cloning. Most tests build a body from a plain shape,
 * hang it on a joint below the root with hang(), run one operation, and then check both sides of
 * each link: body and joint, joint and parent, character and name. The fixture's joint creator
 * hands out joints that remember their kind, so a test can tell which kind an operation asked for.
 * Moving replaces the body by a new object, so later checks use the returned pointer or look the
 * body up again.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using QXData::BackGroundData;
using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::InertialBodyData;
using QXData::Marker;
using QXData::MetaBodyData;
using QXData::StoredJoint;

namespace {

constexpr float kTolerance = 1e-5f;
// A character kind whose body parts the user may not edit.
constexpr const char* kOrdinaryCharacterType = "biped";

// A stored joint that knows the kind it was made as.
class KindJoint : public nodetest::TestStoredJoint {
public:
    // The kind is kept beside the base class because tests find the joint again through a
    // dynamic_cast and compare this string with the kind the operation should have requested.
    explicit KindJoint(const std::string& kind) : TestStoredJoint(""), kind(kind) {}
    std::string kind;
};

// The joint library as these tests need it: root joints that note what they
// are told, and joints of the kinds pasting and moving ask for.
class EditingJointCreator : public charactertest::JointCreatorScope {
public:
    std::unique_ptr<StoredJoint> create(const std::string& kindName) override
    {
        // Only the two kinds that pasting and moving request become KindJoint; any other kind,
        // such as one asked for while a character is set up, goes to the base creator.
        if (kindName == MetaBodyData::kPastedJointKind || kindName == MetaBodyData::kMovedJointKind)
            return std::make_unique<KindJoint>(kindName);
        return JointCreatorScope::create(kindName);
    }
};

std::unique_ptr<MetaBodyData> bodyWithShape(const std::string& name, const Geometry& shape)
{
    auto body = std::make_unique<MetaBodyData>();
    body->setName(name);
    auto inertial = std::make_unique<InertialBodyData>();
    // A shape assigned in loses its parent link; the inertial body is it.
    inertial->getGeometry() = shape;
    // Must follow the assignment above, which drops the link. Without it the shape could not
    // report its changes to the inertial body, and the tests that edit the shape directly rely on
    // that path to resize the body part.
    inertial->getGeometry().setGeometryParent(inertial.get());
    body->setInertialBody(std::move(inertial));
    return body;
}

Geometry sphere(float radius)
{
    // A sphere uses the first size value only; the other two stay 0, which is why the size checks
    // below expect zeros there.
    return Geometry(Geometry::Sphere, QX::Vector3(radius, 0.0f, 0.0f));
}

Geometry cuboid(float x, float y, float z)
{
    return Geometry(Geometry::Cuboid, QX::Vector3(x, y, z));
}

Geometry cylinder(float radius, float length)
{
    // The radius comes first and the length second. The length runs along the z axis, as the
    // marker positions expected below show: length 0.4 puts marker 2 at z = 0.2.
    return Geometry(Geometry::Cylinder, QX::Vector3(radius, length, 0.0f));
}

class BodyPartEditingOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ordinary type set here matters to deletion alone in these tests; pasting and moving
        // are expected to work in such a character.
        nodetest::registerOnce();
        character.setName("Robot");
        character.setTypeName(kOrdinaryCharacterType);
    }

    // A body part on a new joint below the character's root joint, added to
    // the character.
    MetaBodyData& hang(CharacterData& owner, std::unique_ptr<MetaBodyData> body)
    {
        auto joint = std::make_unique<KindJoint>("Test");
        joint->setName(body->getName() + "Joint");
        // The raw pointer is taken before the character receives the joint, because the unique_ptr
        // is null after the move and the joint still has to be linked to the root and the body.
        StoredJoint* added = joint.get();
        owner.addRelationship(std::move(joint));
        owner.getRoot()->addChildJoint(added);
        // The body is linked twice: as the joint's second body and as its child node. Deletion and
        // moving have to undo both, and the tests check both.
        added->setMetaBody1(body.get());
        added->addChild(body.get(), false);
        // Taken while the unique_ptr still holds the body; the reference stays good once the
        // character owns it, and it is what the caller gets back.
        MetaBodyData& placed = *body;
        owner.addMetaBody(placed.getName(), std::move(body));
        return placed;
    }

    // The translation of the marker at the current position.
    QX::Vector3 markerAt(const CharacterData& owner, const std::string& name)
    {
        Marker* marker = owner.findMarker(name);
        // A missing marker ends the test with its name in the message instead of a null
        // dereference, so calling markerAt also checks that the marker exists.
        if (!marker)
            throw std::logic_error("no marker " + name);
        // The matrices keep their translation in row 3, not in the last column.
        const QX::Matrix4& m = marker->getTMForBuffer(FrameBufferPositions::getCurrent());
        return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
    }

    std::vector<std::string> markerNames(const CharacterData& owner) const
    {
        // Names are gathered in the order the character's marker container yields them, and the
        // expected lists in the tests must be written in that same order.
        std::vector<std::string> names;
        for (const auto& [name, marker] : owner.getMarkers())
            names.push_back(name);
        return names;
    }

    // Members are built in this order and destroyed in reverse, so the world and the joint creator
    // exist before the character is constructed and outlast it. Keep the character last.
    charactertest::CharacterWorld world;
    EditingJointCreator creator;
    CharacterData character;
};

void expectNear(const QX::Vector3& expected, const QX::Vector3& actual)
{
    for (int i = 0; i < 3; ++i) {
        // Checked apart from the distance so that a NaN or infinite coordinate is reported as
        // such, with its axis, rather than just as a large difference.
        EXPECT_TRUE(std::isfinite(actual[i])) << "axis " << i;
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << "axis " << i;
    }
}

TEST_F(BodyPartEditingOperationsTest, CountsTheSizeValuesOfItsShape)
{
    struct Case {
        const char* name;
        // A factory rather than a finished body, so the table stays copyable and the body is made
        // only when its case runs.
        std::function<std::unique_ptr<MetaBodyData>()> make;
        int count;
    };
    const Case cases[] = {
        {"sphere", [] { return bodyWithShape("A", sphere(0.1f)); }, 1},
        {"cuboid", [] { return bodyWithShape("A", cuboid(1, 2, 3)); }, 3},
        {"cylinder", [] { return bodyWithShape("A", cylinder(0.1f, 0.4f)); }, 2},
        {"no inertial body", [] { return std::make_unique<MetaBodyData>(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.count, c.make()->getNumSizeParameters());
    }

    // Without an inertial body the output keeps what the caller put there,
    // and no size operation does anything.
    MetaBodyData bare;
    // Four distinct values that no operation below would produce, so any write by getSize shows
    // up. Scaling by 2 or setting 1 must leave no trace either.
    QX::Vector4 size(7, 8, 9, 10);
    bare.scaleBy(QX::Vector3(2, 2, 2));
    bare.setSize(QX::Vector4(1, 1, 1, 1));
    bare.scaleUniformly(2);
    bare.scaleLength(2);
    bare.getSize(size);
    EXPECT_EQ(QX::Vector4(7, 8, 9, 10), size);
    EXPECT_EQ(nullptr, bare.getInertialBody());
}

TEST_F(BodyPartEditingOperationsTest, MarkersSitOnTheShapesAxesNamedAfterItsKind)
{
    // With radius 0.1, markers 0 to 2 sit 0.1 out along x, y and z, and marker 3 sits at the
    // centre. Names are built from the body name, the marker number and the shape's kind.
    MetaBodyData& arm = hang(character, bodyWithShape("Arm", sphere(0.1f)));
    arm.createMarker(character, arm.getInertialBody()->getGeometry());
    EXPECT_EQ((std::vector<std::string>{"ArmM0-Sphere", "ArmM1-Sphere", "ArmM2-Sphere", "ArmM3-Sphere"}),
              markerNames(character));
    expectNear(QX::Vector3(0.1f, 0, 0), markerAt(character, "ArmM0-Sphere"));
    expectNear(QX::Vector3(0, 0.1f, 0), markerAt(character, "ArmM1-Sphere"));
    expectNear(QX::Vector3(0, 0, 0.1f), markerAt(character, "ArmM2-Sphere"));
    expectNear(QX::Vector3(0, 0, 0), markerAt(character, "ArmM3-Sphere"));
    for (const auto& [name, marker] : character.getMarkers()) {
        EXPECT_EQ(&arm, marker->getParent());
        EXPECT_EQ("Arm", marker->getAttachmentName());
        EXPECT_FALSE(marker->isJointMarker());
    }

    // Only this body part's markers go.
    MetaBodyData& leg = hang(character, bodyWithShape("Leg", cuboid(1, 2, 3)));
    // A second body with its own markers is added before the first one's are removed, so a removal
    // that emptied the whole character would fail the next check.
    leg.createMarker(character, leg.getInertialBody()->getGeometry());
    arm.removeMarkers();
    EXPECT_EQ((std::vector<std::string>{"LegM0-Cuboid", "LegM1-Cuboid", "LegM2-Cuboid", "LegM3-Cuboid"}),
              markerNames(character));
    EXPECT_TRUE(arm.getChildren().empty());
    // The cuboid is 2 long in y, so marker 1 lies at half of that, y = 1.
    expectNear(QX::Vector3(0, 1, 0), markerAt(character, "LegM1-Cuboid"));
}

TEST_F(BodyPartEditingOperationsTest, SizeOperationsResizeTheShapeAndMoveTheMarkers)
{
    struct Case {
        const char* name;
        Geometry shape;
        std::function<void(MetaBodyData&)> edit;
        QX::Vector3 size;
        QX::Vector3 markers; // of the axis markers 0, 1, 2 along their axes
    };
    // Markers sit at half extents: a cylinder of radius 0.2 and length 0.8 gives 0.2, 0.2, 0.4,
    // and a cuboid of 0.5 by 1 by 2 gives 0.25, 0.5, 1. Changing the length alters the cylinder's
    // second value and the cuboid's third, and leaves a sphere as it is.
    const Case cases[] = {
        {"sphere scaled by 2", sphere(0.1f), [](MetaBodyData& b) { b.scaleBy(QX::Vector3(2, 2, 2)); },
         QX::Vector3(0.2f, 0, 0), QX::Vector3(0.2f, 0.2f, 0.2f)},
        {"cylinder set to 0.2 by 0.8", cylinder(0.1f, 0.4f),
         [](MetaBodyData& b) { b.setSize(QX::Vector4(0.2f, 0.8f, 0, 0)); }, QX::Vector3(0.2f, 0.8f, 0),
         QX::Vector3(0.2f, 0.2f, 0.4f)},
        {"cuboid halved", cuboid(1, 2, 4), [](MetaBodyData& b) { b.scaleUniformly(0.5f); },
         QX::Vector3(0.5f, 1, 2), QX::Vector3(0.25f, 0.5f, 1)},
        {"cylinder length doubled", cylinder(0.1f, 0.4f), [](MetaBodyData& b) { b.scaleLength(2); },
         QX::Vector3(0.1f, 0.8f, 0), QX::Vector3(0.1f, 0.1f, 0.4f)},
        {"cuboid length doubled", cuboid(1, 2, 4), [](MetaBodyData& b) { b.scaleLength(2); },
         QX::Vector3(1, 2, 8), QX::Vector3(0.5f, 1, 4)},
        {"sphere length doubled", sphere(0.1f), [](MetaBodyData& b) { b.scaleLength(2); },
         QX::Vector3(0.1f, 0, 0), QX::Vector3(0.1f, 0.1f, 0.1f)},
        // The old second and third values of a sphere are 0: its markers
        // follow the radius.
        {"sphere doubled", sphere(0.1f), [](MetaBodyData& b) { b.scaleUniformly(2); }, QX::Vector3(0.2f, 0, 0),
         QX::Vector3(0.2f, 0.2f, 0.2f)},
        {"sphere set to 0.3", sphere(0.1f), [](MetaBodyData& b) { b.setSize(QX::Vector4(0.3f, 0, 0, 0)); },
         QX::Vector3(0.3f, 0, 0), QX::Vector3(0.3f, 0.3f, 0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A character per case, so that the body name "B" and its marker names are free each time.
        CharacterData owner;
        MetaBodyData& body = hang(owner, bodyWithShape("B", c.shape));
        body.createMarker(owner, body.getInertialBody()->getGeometry());
        const std::string kind = c.shape.getTypeName();
        // A rotation a marker had is dropped when it moves.
        owner.findMarker("BM0-" + kind)->getTMForBufferRef(FrameBufferPositions::getCurrent()) =
            nodetest::rotationZ(0.5f, c.shape.getHalfExtent(0), 0, 0);

        c.edit(body);
        // Prefilled with -1 so that a component getSize failed to write would differ from the
        // expected size, including the zeros of a sphere. The fourth value is not compared.
        QX::Vector4 size(-1, -1, -1, -1);
        body.getSize(size);
        expectNear(c.size, QX::Vector3(size[0], size[1], size[2]));
        for (int axis = 0; axis < 3; ++axis) {
            QX::Vector3 expected(0, 0, 0);
            // Only the marker's own axis is nonzero; the other two coordinates must stay 0 after
            // the edit.
            expected[axis] = c.markers[axis];
            expectNear(expected, markerAt(owner, "BM" + std::to_string(axis) + "-" + kind));
        }
        expectNear(QX::Vector3(0, 0, 0), markerAt(owner, "BM3-" + kind));
        QX::Matrix4 first = owner.findMarker("BM0-" + kind)->getTMForBuffer(FrameBufferPositions::getCurrent());
        // Marker 0 is moved along x alone, so clearing that one entry must leave the identity. Any
        // remainder of the 0.5 rotation set before the edit would fail the comparison.
        first(3, 0) = 0;
        EXPECT_EQ(QX::Matrix4::identity(), first);
    }
}

TEST_F(BodyPartEditingOperationsTest, ScalingCarriesTheCollisionModelsThatFollowTheParentScale)
{
    MetaBodyData& body = hang(character, bodyWithShape("B", sphere(0.1f)));
    // Two equal unit cuboids that differ only in whether they follow the parent's scale. Once
    // added they are looked up as "following01" and "own01": the body part appends a number to the
    // given name.
    for (bool follows : {true, false}) {
        auto model = std::make_unique<CollisionModelData>();
        model->setName(follows ? "following" : "own");
        model->setGeometry(cuboid(1, 1, 1));
        model->setUseParentScale(follows);
        body.addCollisionModel(std::move(model));
    }
    // A different factor per axis shows that each is applied to its own parameter: 1 becomes 2 in
    // the first and 4 in the third, while the model with its own scale stays at 1.
    body.scaleBy(QX::Vector3(2, 3, 4));
    EXPECT_EQ(2.0f, body.getCollisionModels().get("following01").getOwnGeometry()->getParam0());
    EXPECT_EQ(4.0f, body.getCollisionModels().get("following01").getOwnGeometry()->getParam2());
    EXPECT_EQ(1.0f, body.getCollisionModels().get("own01").getOwnGeometry()->getParam0());

    // A size set on the body part leaves every collision model as it is.
    body.setSize(QX::Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(2.0f, body.getCollisionModels().get("following01").getOwnGeometry()->getParam0());
}

TEST_F(BodyPartEditingOperationsTest, ShapeChangesOfTheInertialBodyResizeTheBodyPart)
{
    struct Case {
        const char* name;
        bool drawn;
        std::function<void(Geometry&)> change;
        // Left empty where the parameters are not compared, as for a change of kind.
        std::vector<float> params;
        // Expected x of marker 0. After a change of kind it is still looked up as "BM0-Sphere" and
        // still at 0.1, so the existing markers keep their name and place.
        float xMarker;
        bool rebuilt;
    };
    const Case cases[] = {
        // A parameter change sets the size with 1 as the fourth value, and
        // the markers follow, drawn or not.
        {"radius set", true, [](Geometry& g) { g.setParam0(0.3f); }, {0.3f, 0, 0, 1}, 0.3f, false},
        {"radius set undrawn", false, [](Geometry& g) { g.setParam0(0.3f); }, {0.3f, 0, 0, 1}, 0.3f, false},
        // A kind change rebuilds the drawing while the parent is drawn.
        {"kind changed", true, [](Geometry& g) { g.setTypeString("Cuboid"); }, {}, 0.1f, true},
        {"kind changed undrawn", false, [](Geometry& g) { g.setTypeString("Cuboid"); }, {}, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterData owner;
        MetaBodyData& body = hang(owner, bodyWithShape("B", sphere(0.1f)));
        body.createMarker(owner, body.getInertialBody()->getGeometry());
        // Drawing starts and ends at the joint, which takes the body part and its markers along.
        StoredJoint* joint = body.getOwnerJoint();
        if (c.drawn)
            joint->createRenderObjectsRecursive(&world.handle, nullptr);
        // Counted after the first drawing, so the difference later on comes from the shape change
        // alone.
        const int made = world.renderer.made;
        Renderable* before = body.getRenderObject();

        Geometry& shape = body.getInertialBody()->getGeometry();
        // The change goes straight to the geometry, not through the body part, so what follows is
        // reached only by way of the parent link that bodyWithShape set.
        c.change(shape);
        if (!c.params.empty()) {
            EXPECT_EQ(c.params, (std::vector<float>{shape.getParam(0), shape.getParam(1), shape.getParam(2),
                                                     shape.getParam(3)}));
        }
        EXPECT_NEAR(c.xMarker, markerAt(owner, "BM0-Sphere")[0], kTolerance);
        // One object for the body part plus one per marker must have been made. Otherwise the
        // count and the render object pointer both have to be unchanged, which for an undrawn body
        // means it was not drawn as a side effect.
        if (c.rebuilt) {
            // The body part and its four markers are drawn again.
            EXPECT_EQ(made + 1 + MetaBodyData::kMarkerCount, world.renderer.made);
            EXPECT_NE(nullptr, body.getRenderObject());
        } else {
            EXPECT_EQ(made, world.renderer.made);
            EXPECT_EQ(before, body.getRenderObject());
        }
        // Runs for undrawn cases as well, and comes before the case's character is destroyed at
        // the end of the loop body.
        joint->releaseRenderObject();
    }
}

TEST_F(BodyPartEditingOperationsTest, PastedBodyPartsHangOnNewNullJointsBelowTheRoot)
{
    MetaBodyData& target = hang(character, bodyWithShape("Torso", cuboid(1, 1, 1)));
    std::vector<MetaBodyData*> pasted;
    for (int i = 0; i < 2; ++i) {
        auto body = bodyWithShape("Copied", sphere(0.1f));
        auto model = std::make_unique<CollisionModelData>();
        // Both flags are switched off before pasting, so finding them on afterwards shows that
        // pasting sets them and does not merely keep a default.
        model->setCollidesWithParent(false);
        model->setCollidesWithAncestors(false);
        body->addCollisionModel(std::move(model));
        ASSERT_TRUE(body->pasteInto(&target));
        // pasteInto works on a plain pointer, so the unique_ptr has to let go by hand or the body
        // would be deleted twice. This comes after the assertion: on a refused paste the test
        // still owns the body and frees it.
        pasted.push_back(body.release()); // the character holds it now
    }
    // The pasted bodies do not keep the name "Copied"; they are numbered names, and the joint and
    // marker names are built from them.
    const char* names[] = {"MassObject01", "MassObject02"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        MetaBodyData* body = pasted[static_cast<std::size_t>(i)];
        EXPECT_EQ(names[i], body->getName());
        EXPECT_EQ(body, character.findMetaBody(names[i]));
        auto* joint = dynamic_cast<KindJoint*>(body->getOwnerJoint());
        ASSERT_NE(nullptr, joint);
        EXPECT_EQ(MetaBodyData::kPastedJointKind, joint->kind);
        EXPECT_EQ(std::string(names[i]) + "Joint", joint->getName());
        EXPECT_EQ(joint, character.findRelationship(joint->getName()));
        EXPECT_EQ(character.getRoot(), joint->getParentJoint());
        // No first body, although the paste was aimed at the torso: the target chooses the
        // character, not the body to be attached to.
        EXPECT_EQ(nullptr, joint->getMetaBody0());
        EXPECT_EQ("", joint->getMetaBodyName0());
        EXPECT_EQ(names[i], joint->getMetaBodyName1());
        EXPECT_EQ(joint, body->getParent());
        EXPECT_EQ(&character, body->getCharacter());
        // Taken by position because the model was added without a name.
        const CollisionModelData& model = *body->getCollisionModels().begin()->second;
        EXPECT_TRUE(model.collidesWithParent());
        EXPECT_TRUE(model.collidesWithSiblings());
        EXPECT_TRUE(model.collidesWithAncestors());
        EXPECT_EQ(body, model.getOwnerBody());
        for (int m = 0; m < MetaBodyData::kMarkerCount; ++m)
            EXPECT_NE(nullptr, character.findMarker(std::string(names[i]) + "M" + std::to_string(m) + "-Sphere"));
    }
    // The torso's joint and the two pasted ones. All three hang directly from the root, none from
    // the torso's joint.
    EXPECT_EQ(3, character.getRoot()->getNumChildJoints());
}

TEST_F(BodyPartEditingOperationsTest, OnlyBodyPartsOfTheEnvironmentAndAuxiliaryCharactersAreDeleted)
{
    struct Case {
        const char* name;
        const char* typeName; // null: the environment
        // Whether the body sits on the root joint itself instead of on a joint of its own below
        // it.
        bool onRoot;
        bool removed;
    };
    // The type decides first: the environment, the auxiliary character and the prop allow removal,
    // "biped" does not. In the environment the body on the root joint is still refused, so that
    // case needs its own setup.
    const Case cases[] = {
        {"environment", nullptr, false, true},
        {"environment's root body", nullptr, true, false},
        {"auxiliary character", "", false, true},
        {"prop", CharacterData::kPropTypeName, false, true},
        {"ordinary character", kOrdinaryCharacterType, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CharacterData> owner =
            c.typeName ? std::make_unique<CharacterData>() : std::make_unique<BackGroundData>();
        if (c.typeName)
            owner->setTypeName(c.typeName);
        MetaBodyData* body = nullptr;
        StoredJoint* joint = nullptr;
        if (c.onRoot) {
            auto made = bodyWithShape("Rock", sphere(0.1f));
            body = made.get();
            joint = owner->getRoot();
            // On the root joint the body is linked as second body only, with no new joint, which
            // is the one difference from what hang() does.
            joint->setMetaBody1(body);
            owner->addMetaBody("Rock", std::move(made));
        } else {
            body = &hang(*owner, bodyWithShape("Rock", sphere(0.1f)));
            joint = body->getOwnerJoint();
        }
        body->createMarker(*owner, body->getInertialBody()->getGeometry());
        body->addCollisionModel(std::make_unique<CollisionModelData>());

        // Pointers held elsewhere that removal has to update: the slot of a removed body becomes
        // null, while the joint's slot must survive because the joint stays.
        std::vector<ObjectNode*> references = {body, joint};
        nodetest::CollectingDeletionContext context;
        EXPECT_EQ(c.removed, body->removeFromScene(context, references));
        // Nothing may read through the body pointer in this branch. The checks go by name through
        // the owner, and by the joint, which must have dropped the body, its name and its child
        // link.
        if (c.removed) {
            EXPECT_EQ((std::vector<ObjectNode*>{nullptr, joint}), references);
            EXPECT_EQ(nullptr, owner->findMetaBody("Rock"));
            EXPECT_TRUE(owner->getMarkers().empty());
            EXPECT_EQ(nullptr, joint->getMetaBody1());
            EXPECT_EQ("", joint->getMetaBodyName1());
            EXPECT_TRUE(joint->getChildren().empty());
        } else {
            // A refusal has to come before any change: the references, markers, collision model
            // and joint link are all as they were, and nothing was handed to the context for
            // deletion.
            EXPECT_EQ((std::vector<ObjectNode*>{body, joint}), references);
            EXPECT_EQ(body, owner->findMetaBody("Rock"));
            EXPECT_EQ(static_cast<std::size_t>(MetaBodyData::kMarkerCount), owner->getMarkers().size());
            EXPECT_EQ(body, joint->getMetaBody1());
            EXPECT_EQ(1u, body->getCollisionModels().size());
            EXPECT_TRUE(context.deleted.empty());
        }
    }
}

TEST_F(BodyPartEditingOperationsTest, AMovedBodyPartHangsBelowItsNewParentOnAHinge)
{
    MetaBodyData& arm = hang(character, bodyWithShape("Arm", cuboid(1, 1, 1)));
    MetaBodyData& hand = hang(character, bodyWithShape("Hand", sphere(0.2f)));
    hand.addCollisionModel(std::make_unique<CollisionModelData>());
    const StoredJoint* oldJoint = hand.getOwnerJoint();

    // moveInto returns the new body and destroys the old one, so the reference named hand must not
    // be used from here on.
    auto* moved = dynamic_cast<MetaBodyData*>(hand.moveInto(&arm)); // hand is gone now
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ("Hand", moved->getName());
    EXPECT_EQ(moved, character.findMetaBody("Hand"));
    EXPECT_EQ(2u, character.getMetaBodies().size());
    auto* hinge = dynamic_cast<KindJoint*>(moved->getOwnerJoint());
    ASSERT_NE(nullptr, hinge);
    EXPECT_NE(oldJoint, hinge);
    EXPECT_EQ(MetaBodyData::kMovedJointKind, hinge->kind);
    // The new joint takes the same name the old one had, which works only if the old joint has
    // left the character.
    EXPECT_EQ("HandJoint", hinge->getName());
    EXPECT_EQ(hinge, character.findRelationship("HandJoint"));
    EXPECT_EQ(&arm, hinge->getMetaBody0());
    EXPECT_EQ("Arm", hinge->getMetaBodyName0());
    EXPECT_EQ(moved, hinge->getMetaBody1());
    EXPECT_EQ(arm.getOwnerJoint(), hinge->getParentJoint());
    EXPECT_EQ(hinge, moved->getParent());
    EXPECT_EQ(1u, moved->getCollisionModels().size());
    // Both bodies started on joints below the root. Just the arm's is left there, since the hand's
    // new hinge hangs from the arm's joint.
    EXPECT_EQ(1, character.getRoot()->getNumChildJoints());
    EXPECT_NEAR(0.2f, moved->getInertialBody()->getGeometry().getParam0(), kTolerance);
}

// Below its own child or grandchild a body part would delete the joint that
// the new parent hangs from, orphaning the joints below it.
TEST_F(BodyPartEditingOperationsTest, AMoveBelowADescendantIsRefusedWithAMessageAndChangesNothing)
{
    // The references hang() returns are not kept, because the moves below replace the bodies. Two
    // moves build the chain Arm, Hand, Finger.
    hang(character, bodyWithShape("Arm", cuboid(1, 1, 1)));
    hang(character, bodyWithShape("Hand", sphere(0.2f)));
    hang(character, bodyWithShape("Finger", sphere(0.1f)));
    auto* hand = dynamic_cast<MetaBodyData*>(character.getMetaBody("Hand").moveInto(&character.getMetaBody("Arm")));
    ASSERT_NE(nullptr, hand);
    auto* finger = dynamic_cast<MetaBodyData*>(character.getMetaBody("Finger").moveInto(hand));
    ASSERT_NE(nullptr, finger);

    // Hand is a direct child of Arm and Finger a grandchild, so a check that looked at the
    // immediate parent only would miss the second case.
    for (const char* below : {"Hand", "Finger"}) {
        SCOPED_TRACE(below);
        MetaBodyData& arm = character.getMetaBody("Arm");
        StoredJoint* armJoint = arm.getOwnerJoint();
        MetaBodyData& target = character.getMetaBody(below);
        StoredJoint* targetJoint = target.getOwnerJoint();
        StoredJoint* targetParent = targetJoint->getParentJoint();
        testing::internal::CaptureStdout();
        // A null result alone would not show that nothing was changed, so the links of the arm and
        // of the target are compared with the values saved just before the call.
        EXPECT_EQ(nullptr, arm.moveInto(&target));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ("Cannot move body part 'Arm' below '" + std::string(below) + "', which hangs below it\n", printed);
        EXPECT_EQ(&arm, character.findMetaBody("Arm"));
        EXPECT_EQ(armJoint, arm.getOwnerJoint());
        EXPECT_EQ(armJoint, character.findRelationship("ArmJoint"));
        EXPECT_EQ(character.getRoot(), armJoint->getParentJoint());
        EXPECT_EQ(targetParent, targetJoint->getParentJoint());
        EXPECT_EQ(&target, character.findMetaBody(below));
        EXPECT_EQ(3u, character.getMetaBodies().size());
    }
    // The rest of the chain is whole after both refusals: Finger still hangs from Hand, and Hand's
    // hinge still names Arm as its first body.
    EXPECT_EQ(character.getMetaBody("Hand").getOwnerJoint(), finger->getOwnerJoint()->getParentJoint());
    EXPECT_EQ(&character.getMetaBody("Arm"), hand->getOwnerJoint()->getMetaBody0());
}

TEST_F(BodyPartEditingOperationsTest, AMoveIntoACharacterHoldingTheNameKeepsTheBodyPart)
{
    CharacterData other;
    other.setName("Other");
    MetaBodyData& arm = hang(other, bodyWithShape("Arm", cuboid(1, 1, 1)));
    // The two hands differ in shape and size, 2 against 0.2, so the later checks can tell which
    // body ended up under which name.
    hang(other, bodyWithShape("Hand", cuboid(2, 2, 2)));
    MetaBodyData& hand = hang(character, bodyWithShape("Hand", sphere(0.2f)));

    auto* moved = dynamic_cast<MetaBodyData*>(hand.moveInto(&arm));
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ("Hand01", moved->getName());
    EXPECT_EQ(moved, other.findMetaBody("Hand01"));
    // The joint is named after the body's new name, not the one it had in the character it left.
    EXPECT_EQ("Hand01Joint", moved->getOwnerJoint()->getName());
    EXPECT_NEAR(0.2f, moved->getInertialBody()->getGeometry().getParam0(), kTolerance);
    EXPECT_NEAR(2.0f, other.getMetaBody("Hand").getInertialBody()->getGeometry().getParam0(), kTolerance);
    // The body and its joint must both be gone from the source character, not only renamed in the
    // target.
    EXPECT_EQ(nullptr, character.findMetaBody("Hand"));
    EXPECT_EQ(nullptr, character.findRelationship("HandJoint"));
}

TEST_F(BodyPartEditingOperationsTest, AClonePlacedLikeTheOriginalBelongsToNoCharacter)
{
    MetaBodyData& body = hang(character, bodyWithShape("B", cuboid(1, 2, 3)));
    // A pose with rotation and translation is set first, so a clone left at the identity would
    // fail the comparison.
    body.getTMForBufferRef(FrameBufferPositions::getCurrent()) = nodetest::rotationZ(0.3f, 1, 2, 3);
    std::unique_ptr<ObjectNode> copy = body.clone();
    auto* clone = dynamic_cast<MetaBodyData*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(nodetest::rotationZ(0.3f, 1, 2, 3), clone->getTMForBuffer(FrameBufferPositions::getCurrent()));
    // The clone is owned by the test alone. It has no joint or character until something adds it,
    // though its shape and size are copied.
    EXPECT_EQ(nullptr, clone->getOwnerJoint());
    EXPECT_EQ(nullptr, clone->getCharacter());
    EXPECT_EQ(3.0f, clone->getInertialBody()->getGeometry().getParam2());
}

} // namespace
