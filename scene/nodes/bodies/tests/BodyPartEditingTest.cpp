/*
 * Checks pasting, moving and removing markers, collision models and fluid objects on a body part,
 * and when each is refused. The fixture links a character, a joint and a body part, so that a part
 * reaches the character through the body's joint. An accepted paste takes the object over, and the
 * tests then release their unique_ptr. Removal works on a list of node references, where removed
 * nodes become null, and on a context that collects the nodes handed to it. Refusals are checked
 * to leave names, maps, children and references as they were.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/errors/NotFoundException.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::FluidObjectData;
using QXData::Marker;
using QXData::MetaBodyData;
using nodetest::CollectingDeletionContext;
using nodetest::TestStoredJoint;

namespace {

// Kind words of characters whose body parts the user may not edit.
constexpr const char* kOrdinaryCharacterType = "biped";

class BodyPartEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        robot.setName("Robot");
        joint.setCharacter(&robot);
        body.setName("Hand");
        // The body reaches its character only through this joint. Without the link, pastes of
        // markers would be refused as for the loose body part below.
        joint.setMetaBody1(&body);
    }

    // Keeps the iteration order of the character's map, which the expected lists rely on.
    std::vector<std::string> markerNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, marker] : robot.getMarkers())
            names.push_back(name);
        return names;
    }

    // Members are destroyed in reverse order: the body goes before the joint, and the joint before
    // the character it points to.
    CharacterData robot;
    TestStoredJoint joint{"HandJoint"};
    MetaBodyData body;
};

// Reads the map keys, not the parts' own names, so the checks show under which key the body part
// filed each one.
template <typename T>
std::vector<std::string> keysOf(const PointainerMap<std::string, T>& map)
{
    std::vector<std::string> keys;
    for (const auto& [name, part] : map)
        keys.push_back(name);
    return keys;
}

std::unique_ptr<Marker> newMarker(const std::string& name)
{
    auto marker = std::make_unique<Marker>();
    marker->setName(name);
    return marker;
}

TEST_F(BodyPartEditingTest, MarkersPasteUnderUniqueNames)
{
    // Takes the plain name first, so the two pastes below collide with it and get "Tip01", then
    // "Tip02".
    robot.addMarker("Tip", newMarker("Tip"));
    for (const char* expected : {"Tip01", "Tip02"}) {
        auto marker = newMarker("Tip");
        // With ASSERT, a refusal ends the test while the unique_ptr still owns the marker.
        // Releasing it after a refused paste would leak it.
        ASSERT_TRUE(marker->pasteInto(&body));
        Marker* pasted = marker.release(); // the character owns it now
        EXPECT_EQ(expected, pasted->getName());
        EXPECT_EQ(pasted, robot.findMarker(expected));
        EXPECT_EQ("Hand", pasted->getAttachmentName());
        EXPECT_FALSE(pasted->isJointMarker());
        EXPECT_EQ(&robot, pasted->getCharacter());
        EXPECT_EQ(std::string("Robot.Markers.") + expected, pasted->getFullName());
    }
    EXPECT_EQ((std::vector<std::string>{"Tip", "Tip01", "Tip02"}), markerNames());

    // Without a target, or onto a body part without a character: refused.
    MetaBodyData loose;
    auto marker = newMarker("Tip");
    EXPECT_FALSE(marker->pasteInto(nullptr));
    EXPECT_FALSE(marker->pasteInto(&loose));
    // Both refusals come before the marker is renamed or attached, so it is still as newMarker
    // made it.
    EXPECT_EQ("Tip", marker->getName());
    EXPECT_EQ(nullptr, marker->getCharacter());
    EXPECT_EQ("", marker->getAttachmentName());
}

TEST_F(BodyPartEditingTest, MarkersAreRemovedCleanlyAlsoAfterARename)
{
    // Both passes use the same character and body, so the second also depends on the first having
    // left the marker map and the child list empty.
    for (bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "as added");
        auto made = newMarker("Tip");
        Marker* marker = made.get();
        robot.addMarker("Tip", std::move(made));
        body.addChild(marker, false);
        // The child lives on the stack, so the context may only record it and must not free it.
        nodetest::TestNode point("point");
        marker->addChild(&point, false);
        // In the second pass the marker was added as "Tip" but is called "Knuckle" at removal, and
        // it must still leave the character's map.
        if (renamed)
            marker->setName("Knuckle");

        // The marker is listed twice to show that each occurrence is nulled, while the entry for
        // the body stays.
        std::vector<ObjectNode*> references = {&body, marker, marker};
        CollectingDeletionContext context;
        EXPECT_TRUE(marker->removeFromScene(context, references));
        EXPECT_EQ((std::vector<ObjectNode*>{&body, nullptr, nullptr}), references);
        // Only the child is handed to the context, not the marker itself. Collision models and
        // fluid objects differ: they are collected too.
        EXPECT_EQ((std::vector<ObjectNode*>{&point}), context.deleted);
        EXPECT_TRUE(body.getChildren().empty());
        EXPECT_TRUE(robot.getMarkers().empty());
        EXPECT_EQ(nullptr, point.getParent());
    }
}

TEST_F(BodyPartEditingTest, AMarkerItsCharacterDoesNotHoldIsRefusedBeforeAnyChange)
{
    Marker stray;
    stray.setName("Stray");
    // The marker names the character as its own but was not added to its marker map, so the lookup
    // during removal fails.
    stray.setCharacter(&robot);
    body.addChild(&stray, false);
    std::vector<ObjectNode*> references = {&stray};
    CollectingDeletionContext context;
    // Caught by hand because the message is checked too; FAIL ends the test if nothing is thrown.
    try {
        stray.removeFromScene(context, references);
        FAIL() << "a marker outside its character's map was removed";
    } catch (const NotFoundException& e) {
        EXPECT_EQ("Marker with the name 'Stray' could not be found.", std::string(e.what()));
    }
    EXPECT_EQ((std::vector<ObjectNode*>{&stray}), references);
    EXPECT_TRUE(context.deleted.empty());
    EXPECT_EQ(&body, stray.getParent());
    // The marker is a local and dies before the fixture's body, so it is taken off the child list
    // first.
    body.removeChild(&stray);

    // Without a character there is nothing to remove it from.
    Marker fresh;
    EXPECT_FALSE(fresh.removeFromScene(context, references));
}

TEST_F(BodyPartEditingTest, CollisionModelsAndFluidObjectsPasteUnderTheirDefaultNames)
{
    for (int i = 0; i < 2; ++i) {
        auto model = std::make_unique<CollisionModelData>();
        // The paste does not use this name: the first model is filed as "CollisionObject01" and
        // the second as "CollisionObject02".
        model->setName("Cuboid");
        ASSERT_TRUE(model->pasteInto(&body));
        // The release hands the model over to the body and also yields the pointer to check, so it
        // must follow the successful paste.
        EXPECT_EQ(&body, model.release()->getOwnerBody());
        auto object = std::make_unique<FluidObjectData>();
        ASSERT_TRUE(object->pasteInto(&body));
        EXPECT_EQ(&body, object.release()->getParent());
    }
    EXPECT_EQ((std::vector<std::string>{"CollisionObject01", "CollisionObject02"}), keysOf(body.getCollisionModels()));
    EXPECT_EQ((std::vector<std::string>{"FluidObject01", "FluidObject02"}), keysOf(body.getFluidObjects()));

    CollisionModelData model;
    model.setName("Keep");
    EXPECT_FALSE(model.pasteInto(nullptr));
    EXPECT_EQ("Keep", model.getName());
}

TEST_F(BodyPartEditingTest, CollisionModelsAndFluidObjectsMoveToAnotherBodyPart)
{
    MetaBodyData other;
    other.setName("Foot");
    body.addCollisionModel(std::make_unique<CollisionModelData>());
    body.addFluidObject(std::make_unique<FluidObjectData>());
    CollisionModelData* model = body.getCollisionModels().begin()->second.get();
    // A setting to carry along: it is read again after the move, to show that the moved model
    // keeps it.
    model->setCollidesWithParent(false);
    FluidObjectData* object = body.getFluidObjects().begin()->second.get();

    // From here on only the returned pointers are used, so the test does not depend on whether the
    // moved part is still the same object. The cast also gives null when the move was refused.
    auto* movedModel = dynamic_cast<CollisionModelData*>(model->moveInto(&other));
    auto* movedObject = dynamic_cast<FluidObjectData*>(object->moveInto(&other));
    ASSERT_NE(nullptr, movedModel);
    ASSERT_NE(nullptr, movedObject);
    EXPECT_TRUE(body.getCollisionModels().empty());
    EXPECT_TRUE(body.getFluidObjects().empty());
    EXPECT_TRUE(body.getChildren().empty());
    EXPECT_EQ(movedModel, other.getCollisionModels().begin()->second.get());
    EXPECT_EQ(movedObject, other.getFluidObjects().begin()->second.get());
    EXPECT_EQ(&other, movedModel->getOwnerBody());
    EXPECT_EQ(&other, movedObject->getParent());
    EXPECT_FALSE(movedModel->collidesWithParent());

    // A model outside any body part, or no target: nothing moves.
    CollisionModelData loose;
    EXPECT_EQ(nullptr, loose.moveInto(&other));
    EXPECT_EQ(nullptr, movedModel->moveInto(nullptr));
    EXPECT_EQ(1u, other.getCollisionModels().size());
}

TEST_F(BodyPartEditingTest, RemovalGoesThroughTheBodyPartAndIsRefusedForOrdinaryCharacters)
{
    struct Case {
        const char* characterType;
        bool hasCharacter;
        bool removed;
    };
    // The last two rows share the kind and differ only in the character, so they show that the
    // refusal needs a character reached through the joint.
    const Case cases[] = {
        {"", true, true},                     // auxiliary character
        {CharacterData::kPropTypeName, true, true},
        {kOrdinaryCharacterType, true, false}, // its body parts are not edited
        {kOrdinaryCharacterType, false, true}, // a body part without a character
    };
    // The cases share one body, and each picks its parts with begin(), so each case must leave
    // both maps empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.characterType) + (c.hasCharacter ? "" : " without character"));
        robot.setTypeName(c.characterType);
        joint.setCharacter(c.hasCharacter ? &robot : nullptr);
        body.addCollisionModel(std::make_unique<CollisionModelData>());
        body.addFluidObject(std::make_unique<FluidObjectData>());
        CollisionModelData* model = body.getCollisionModels().begin()->second.get();
        FluidObjectData* object = body.getFluidObjects().begin()->second.get();
        nodetest::TestNode inner("inner");
        model->addChild(&inner, false);

        // The body stands between the two parts to show that its own entry survives their removal.
        std::vector<ObjectNode*> references = {model, &body, object};
        CollectingDeletionContext context;
        EXPECT_EQ(c.removed, model->removeFromScene(context, references));
        EXPECT_EQ(c.removed, object->removeFromScene(context, references));
        if (c.removed) {
            EXPECT_EQ((std::vector<ObjectNode*>{nullptr, &body, nullptr}), references);
            // The order is fixed: the model's child comes before the model, and the fluid object
            // follows from the second call.
            EXPECT_EQ((std::vector<ObjectNode*>{&inner, model, object}), context.deleted);
            EXPECT_TRUE(body.getCollisionModels().empty());
            EXPECT_TRUE(body.getFluidObjects().empty());
            EXPECT_TRUE(body.getChildren().empty());
            EXPECT_EQ(nullptr, inner.getParent());
        } else {
            EXPECT_EQ((std::vector<ObjectNode*>{model, &body, object}), references);
            EXPECT_TRUE(context.deleted.empty());
            EXPECT_EQ(model, body.getCollisionModels().begin()->second.get());
            EXPECT_EQ(object, body.getFluidObjects().begin()->second.get());
            EXPECT_EQ((std::vector<ObjectNode*>{model, object}), body.getChildren());
            EXPECT_EQ(&body, model->getOwnerBody());
            // After a refusal the test cleans up itself. The inner node ends with this pass, and a
            // part left behind could be the one begin() picks in the next case.
            model->removeChild(&inner);
            body.removeCollisionModel(model);
            body.removeFluidObject(object);
        }
    }

    // A model without a body part is not removed and lives on.
    CollisionModelData loose;
    std::vector<ObjectNode*> references = {&loose};
    CollectingDeletionContext context;
    EXPECT_FALSE(loose.removeFromScene(context, references));
    EXPECT_EQ((std::vector<ObjectNode*>{&loose}), references);
    EXPECT_TRUE(context.deleted.empty());
}

} // namespace
