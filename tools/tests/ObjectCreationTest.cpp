/*
 * Creates, pastes and converts scene objects through a tool engine, and checks what the World, the
 * selection and the environment hold afterwards. The fixture puts in a physics world whose limits
 * the tests set, so a refusal can be provoked just beyond the current counts. A test typically
 * selects bodies or nothing, makes a call and compares counts from before and after. It finds a
 * new object through the selection, when the call leaves it there, or by searching the
 * environment's bodies. The ground tests also write a small project to a temporary directory and
 * load it before asking for the ground.
 */
#include "tools/tests/PoseToolTestSupport.h"
#include "tools/tests/CreationTestSupport.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/TempDir.h"
#include "tools/CreationLimits.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/cameras/CameraData.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The environment and the characters "Arm" and "Twin" (bodies Upper, Lower,
// Hand, Tag) in a runtime engine's World, a physics world as large as each
// test makes it, and a viewport input with the built-in views that the
// tool engine's cameras register with. The input outlives the World, whose
// cameras give their viewport cameras back to it.
class ObjectCreationTest : public ::testing::Test {
protected:
    // The default views are set up before the tool engine is connected to the input. The empty
    // list of default objects makes "nothing selected" really empty, which the tests of the
    // background body and of refusals build on.
    ObjectCreationTest()
    {
        viewports.resetDefaults();
        world().setPhysics(&physics);
        tools().connectInput(input);
        tools().getSelectionStack().setDefaultObjects({});
    }
    // Runs while all members are still alive. The World gets the engine's own physics adapter back
    // here, before scene is destroyed, so that its teardown does not go through the sized one.
    ~ObjectCreationTest() override
    {
        tools().resetToolState();
        world().setPhysics(&scene.engine->getPhysicsAdapter());
    }

    World& world() { return scene.world(); }
    ToolEngine& tools() { return *scene.tools; }
    QXData::SceneData& sceneData() { return world().getScene(); }
    QXData::MetaBodyData* background()
    {
        // Null when the environment has no body of that name. Tests call this again after a change
        // instead of keeping the pointer, since the body may have been dropped or made anew.
        return sceneData().getBackground().findMetaBody(QXData::BackGroundData::kBackgroundName);
    }
    void select(const std::vector<ObjectNode*>& nodes)
    {
        // One pick for each node, in the given order, passed on as a pick with the left button.
        // The order matters to callers: the collision model test expects the first new model on
        // the first body it selected.
        ToolClient::Picks picks;
        for (ObjectNode* node : nodes)
            picks.push_back(PickHit{node});
        tools().changeSelection(picks, platform::ui::MouseKeyFlags::kLeft);
    }
    // The environment without its background body.
    void dropBackgroundBody()
    {
        QXData::BackGroundData& environment = sceneData().getBackground();
        QXData::MetaBodyData* old = background();
        ASSERT_NE(nullptr, old);
        // The root's two references to the body, its pointer and its child entry, are cleared
        // before the environment gives the body up, so the root is not left pointing at a body it
        // no longer has.
        environment.getRoot()->setMetaBody1(nullptr);
        environment.getRoot()->removeChild(old);
        environment.releaseMetaBody(*old);
        ASSERT_EQ(nullptr, background());
    }
    std::vector<ObjectNode*> selection() { return tools().getSelectionStack().getPrimary().getSelectedObjectNodes(); }
    // Room for exactly this many more bodies and collision models.
    void leaveRoom(int bodies, int models)
    {
        // Limits are relative to what the World holds now, so this has to be called again after
        // objects were added. Zero means full, and a negative number means already over: with 12
        // bodies, room for -1 sets the limit to 11.
        physics.maxBodies = world().countInertialBodies() + bodies;
        // The collision limit is set one higher than the surfaces asked for. With 20 surfaces and
        // room for 0 it becomes 21, and the limit test still expects the next model to be refused.
        physics.maxCollisionObjects = world().countCollisionSurfaces() + models + 1;
    }
    static Geometry box() { return Geometry(Geometry::Cuboid, QX::Vector3(0.4f, 0.3f, 0.2f)); }
    static std::size_t modelsOf(const QXData::MetaBodyData& body) { return body.getCollisionModels().size(); }

    // The order of these members matters: input is built from renderer and viewports, so both come
    // before it, and scene comes last so that it is destroyed first.
    nodetest::RecordingRenderer renderer;
    ViewportManager viewports;
    Input input{renderer, viewports};
    creationtest::SizedPhysics physics;
    posetest::PoseEngineScene scene{"twins.kps"};
};

TEST_F(ObjectCreationTest, ACollisionModelGoesOnceOnEachSelectedBody)
{
    QXData::MetaBodyData& upper = scene.body("Arm", "Upper");
    QXData::MetaBodyData& hand = scene.body("Twin", "Hand");
    const std::size_t upperBefore = modelsOf(upper);
    const std::size_t handBefore = modelsOf(hand);
    const std::size_t backgroundBefore = modelsOf(*background());
    // The two bodies belong to different characters, so a model put on just the first body, or
    // twice on one of them, shows in the counts below.
    select({&upper, &hand});
    tools().createCollisionModel(box(), true);
    EXPECT_EQ(upperBefore + 1, modelsOf(upper));
    EXPECT_EQ(handBefore + 1, modelsOf(hand));
    EXPECT_EQ(backgroundBefore, modelsOf(*background()));
    // The two new models are the selection, each on its own body.
    const std::vector<ObjectNode*> made = selection();
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(&upper, made[0]->getParent());
    EXPECT_EQ(&hand, made[1]->getParent());
    // The cast to a reference throws when a selected node is not a collision model, which fails
    // the test as well.
    for (ObjectNode* node : made)
        EXPECT_EQ(Geometry::Cuboid, dynamic_cast<QXData::CollisionModelData&>(*node).getGeometry().getKind());
}

TEST_F(ObjectCreationTest, WithNothingSelectedShapesGoToTheBackgroundBodyMadeWhenMissing)
{
    QXData::BackGroundData& environment = sceneData().getBackground();
    dropBackgroundBody();

    // Nothing is selected and the background body is gone, so this call has to make the body
    // before it can attach the fluid object.
    tools().createFluidObject(Geometry(Geometry::Sphere, QX::Vector3(0.5f, 0.5f, 0.5f)), true);
    QXData::MetaBodyData* made = background();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(environment.getRoot(), made->getOwnerJoint());
    EXPECT_EQ(environment.getRoot(), made->getParent());
    ASSERT_EQ(1u, made->getFluidObjects().size());
    EXPECT_EQ(std::vector<ObjectNode*>{made->getFluidObjects().begin()->second.get()}, selection());

    // Now the fluid object is selected, not a body, and the model still has to land on the
    // background body. That body was made a moment ago, so exactly one model is expected.
    tools().createCollisionModel(box(), false);
    EXPECT_EQ(1u, modelsOf(*made));
}

TEST_F(ObjectCreationTest, AMassObjectJoinsTheEnvironmentWithACollisionModelThatFollowsItsScale)
{
    const int bodiesBefore = world().countInertialBodies();
    tools().createMassObject(box());
    EXPECT_EQ(bodiesBefore + 1, world().countInertialBodies());
    // createMassObject leaves the new body selected, which is how the test gets hold of it without
    // knowing its name.
    const std::vector<QXData::MetaBodyData*> bodies = tools().getSelectionStack().getPrimary().getSelectedMetaBodies();
    ASSERT_EQ(1u, bodies.size());
    QXData::MetaBodyData& made = *bodies.front();
    EXPECT_EQ(&sceneData().getBackground(), made.getCharacter());
    ASSERT_NE(nullptr, made.getInertialBody());
    EXPECT_EQ(Geometry::Cuboid, made.getInertialBody()->getGeometry().getKind());
    ASSERT_EQ(1u, modelsOf(made));
    EXPECT_TRUE(made.getCollisionModels().begin()->second->usesParentScale());
}

TEST_F(ObjectCreationTest, WhileACharacterIsEditedFreeObjectsAreNotAddedAndTheLimitsStillHold)
{
    QXData::CharacterData& arm = scene.character("Arm");
    ASSERT_TRUE(sceneData().getEditContext().beginSingleEditing(&arm));
    ASSERT_TRUE(sceneData().getEditContext().isActive());
    const int bodiesBefore = world().countInertialBodies();
    const int modelsBefore = world().countCollisionSurfaces();
    // A world already too full: nothing added, still refused.
    physics.maxBodies = bodiesBefore - 1;
    // The mass object is not added while Arm is edited, so the count stays as it was, say 12
    // against a limit of 11. The refusal therefore comes from a test of the limits that runs even
    // when nothing was added.
    try {
        tools().createMassObject(box());
        ADD_FAILURE() << "no limit";
    } catch (const QXException& error) {
        EXPECT_STREQ(CreationLimits::kMassObjectsMessage, error.what());
    }
    // Nothing to add at all: the limits are still tested.
    try {
        tools().addObjectsToScene({}, false);
        ADD_FAILURE() << "no limit";
    } catch (const QXException& error) {
        EXPECT_STREQ(CreationLimits::kMassObjectsMessage, error.what());
    }
    // Full but not over: with the limit equal to the count, the next call must pass without an
    // exception and still add nothing.
    physics.maxBodies = bodiesBefore;
    tools().createCollisionModel(box(), true);
    EXPECT_EQ(bodiesBefore, world().countInertialBodies());
    EXPECT_EQ(modelsBefore, world().countCollisionSurfaces());
    // Ends the editing before the fixture's destructor resets the tools.
    sceneData().getEditContext().clear();
}

TEST_F(ObjectCreationTest, RepeatedPasteAddsFreshClonesIntoTheEnvironment)
{
    tools().createMassObject(box());
    tools().copySelection();
    const int bodiesBefore = world().countInertialBodies();
    // Starts with the original, which is still selected after the copy, so the first paste is
    // compared with it too.
    std::vector<ObjectNode*> seen = selection();
    for (int paste = 1; paste <= 2; ++paste) {
        tools().paste();
        EXPECT_EQ(bodiesBefore + paste, world().countInertialBodies());
        ASSERT_EQ(1u, selection().size());
        // Compares addresses: a pasted object must be neither the original nor the result of the
        // earlier paste. The body count alone would not show which object the selection points at.
        EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), selection().front()));
        seen.push_back(selection().front());
    }
    // Pasting leaves the clipboard filled, which is what lets the second round work.
    EXPECT_EQ(1, tools().getClipboardSize());
}

TEST_F(ObjectCreationTest, ConversionsKeepThePlace)
{
    // The position is in row 3. Its three values differ in size and one is negative, so a swapped
    // axis or a lost sign would show in the comparisons.
    QX::Matrix4 placed;
    placed(3, 0) = 1.5f;
    placed(3, 1) = 0.25f;
    placed(3, 2) = -2.0f;
    tools().createCollisionModel(box(), true);
    ASSERT_EQ(1u, selection().size());
    ObjectNode* model = selection().front();
    model->setTM(ObjectNode::WorldFrame, placed, FrameBufferPositions::getCurrent());
    model->setDirtyRecursive();
    // Counted with the new model included: the first conversion must bring it down by one, and the
    // way back must restore exactly this number.
    const std::size_t backgroundModels = modelsOf(*background());

    tools().convertCollisionModelsToMassObjects();
    EXPECT_EQ(backgroundModels - 1, modelsOf(*background()));
    // The new mass object is the environment's last body part.
    QXData::MetaBodyData* body = nullptr;
    // There is no break, so a later match replaces an earlier one. The background body is passed
    // over whether or not it has an inertial body.
    for (const auto& [name, part] : sceneData().getBackground().getMetaBodies())
        if (part->getInertialBody() != nullptr && part.get() != background())
            body = part.get();
    ASSERT_NE(nullptr, body);
    QX::Matrix4 at;
    body->getTM(at, ObjectNode::WorldFrame, FrameBufferPositions::getCurrent());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(placed(3, axis), at(3, axis), 1e-5f) << axis;

    // Selected explicitly, so the way back does not depend on what the first conversion left
    // selected.
    select({body});
    const int bodiesBefore = world().countInertialBodies();
    tools().convertMassObjectsToCollisionModels();
    EXPECT_EQ(bodiesBefore - 1, world().countInertialBodies());
    ASSERT_EQ(backgroundModels, modelsOf(*background()));
    ObjectNode* back = nullptr;
    // Ends with the last model in the collection's order, which is taken to be the one converted
    // back. Its position is then checked against the original place, not against that of the mass
    // object, so errors of both conversions would add up here.
    for (const auto& [name, candidate] : background()->getCollisionModels())
        back = candidate.get();
    ASSERT_NE(nullptr, back);
    back->getTM(at, ObjectNode::WorldFrame, FrameBufferPositions::getCurrent());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(placed(3, axis), at(3, axis), 1e-5f) << axis;
}

// Each limit reached exactly and exceeded, from both routines, with the
// words of each.
TEST_F(ObjectCreationTest, LimitsAreReachedExactlyAndRefusedOneBeyond)
{
    // One row of the table: the two rooms go to leaveRoom, create makes the call, and message is
    // the exact text of the expected refusal.
    struct Case {
        const char* what;
        int bodyRoom;
        int modelRoom;
        std::function<void()> create;
        const char* message; // null: allowed
    };
    const auto mass = [this] { tools().createMassObject(box()); };
    const auto model = [this] { tools().createCollisionModel(box(), true); };
    const auto camera = [this] { tools().createCamera(); };
    // A mass object needs one body and one model, so it passes with room 1 and 1 and is refused
    // with 0 and 1 or with 1 and 0, each time with the text of the limit it broke. A camera needs
    // neither, so it passes in a full world with 0 and 0. It is refused only when the world is
    // already over a limit, at -1, and then with other texts than the mass object gets.
    const Case cases[] = {
        {"mass object at the body limit", 1, 1, mass, nullptr},
        {"mass object beyond the body limit", 0, 1, mass, CreationLimits::kMassObjectsMessage},
        {"mass object beyond the collision limit", 1, 0, mass, CreationLimits::kCollisionObjectsMessage},
        {"collision model at the limit", 0, 1, model, nullptr},
        {"collision model beyond the limit", 5, 0, model, CreationLimits::kCollisionObjectsMessage},
        {"camera in a full world", 0, 0, camera, nullptr},
        {"camera in a world over its bodies", -1, 0, camera, CreationLimits::kInertialBodiesMessage},
        {"camera in a world over its collision models", 0, -1, camera, CreationLimits::kCollisionSurfacesMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An allowed case leaves its new object selected. Clearing it sends the next collision
        // model to the background body and gives the check for an empty selection after a refusal
        // its starting point.
        tools().clearSelection();
        // Set anew for each case, because objects from allowed cases stay in the World and raise
        // the counts that the limits are based on.
        leaveRoom(c.bodyRoom, c.modelRoom);
        const int bodies = world().countInertialBodies();
        const int models = world().countCollisionSurfaces();
        const std::size_t children = world().getChildren().size();
        const std::size_t cameras = input.getCameraCount();
        try {
            c.create();
            // Reached when the call did not throw, so a row that expects a refusal fails here on
            // its message.
            EXPECT_EQ(nullptr, c.message);
            EXPECT_FALSE(selection().empty());
        } catch (const QXException& error) {
            // An exception in a row without a message is a failure. It ends the whole test, as
            // there is no text to compare with.
            ASSERT_NE(nullptr, c.message) << error.what();
            EXPECT_STREQ(c.message, error.what());
            // What the refused call added is gone again.
            EXPECT_EQ(bodies, world().countInertialBodies());
            EXPECT_EQ(models, world().countCollisionSurfaces());
            EXPECT_EQ(children, world().getChildren().size());
            EXPECT_EQ(cameras, input.getCameraCount());
            EXPECT_TRUE(tools().isSelectionEmpty());
        }
    }
}

TEST_F(ObjectCreationTest, TheEleventhSceneCameraIsRemovedAgain)
{
    std::vector<std::string> names;
    // Cameras the input already has count towards the limit, so the loop starts from their number
    // and makes just enough to fill it. The next camera is then the first one too many.
    for (std::size_t made = input.getCameraCount(); made < CreationLimits::kMaxNamedCameras; ++made)
        tools().createCamera();
    ASSERT_EQ(static_cast<std::size_t>(CreationLimits::kMaxNamedCameras), input.getCameraCount());
    ASSERT_EQ(1u, selection().size());
    EXPECT_TRUE(selection().front()->isCamera());
    const std::size_t children = world().getChildren().size();
    try {
        tools().createCamera();
        ADD_FAILURE() << "an eighteenth camera";
    } catch (const QXException& error) {
        EXPECT_STREQ(CreationLimits::kCustomCamerasMessage, error.what());
    }
    EXPECT_EQ(static_cast<std::size_t>(CreationLimits::kMaxNamedCameras), input.getCameraCount());
    // The input's camera count alone would not show a camera node left behind in the World, so its
    // children are counted as well.
    EXPECT_EQ(children, world().getChildren().size());
}

// The tool engine used to delete the selection on a refusal: the bodies the
// new models were attached to, whole owners included, beyond undo.
TEST_F(ObjectCreationTest, ARefusalLeavesTheSelectedBodiesAndTheirOwners)
{
    QXData::MetaBodyData& upper = scene.body("Arm", "Upper");
    QXData::MetaBodyData& lower = scene.body("Twin", "Lower");
    const std::size_t upperModels = modelsOf(upper);
    const std::size_t lowerModels = modelsOf(lower);
    select({&upper, &lower});
    // Two selected bodies need two models, but there is room for one. With 20 surfaces present,
    // the first model makes 21 and fits, and the second makes 22 and does not. The call is refused
    // as a whole, so the model that fitted must be gone from its body too.
    leaveRoom(0, 1);
    // Run with both values, because the new models are selected in one case and not in the other,
    // and taking them back must not touch the bodies in either.
    for (bool selectNew : {true, false}) {
        SCOPED_TRACE(selectNew);
        EXPECT_THROW(tools().createCollisionModel(box(), selectNew), QXException);
        // Looks the bodies up by name and compares addresses, so a body that was removed and made
        // again under the same name would not pass.
        EXPECT_EQ(&upper, scene.character("Arm").findMetaBody("Upper"));
        EXPECT_EQ(&lower, scene.character("Twin").findMetaBody("Lower"));
        EXPECT_EQ(upperModels, modelsOf(upper));
        EXPECT_EQ(lowerModels, modelsOf(lower));
        EXPECT_NE(nullptr, scene.world().getScene().findCharacter("Arm"));
        // The second round has to begin with the same two bodies, whatever the refused call left
        // selected.
        select({&upper, &lower});
    }
    // A mass object refused for its collision model goes as a whole.
    tools().clearSelection();
    // There is room for the body but not for its model, so the body has already passed its own
    // limit when the refusal comes.
    leaveRoom(1, 0);
    const int bodies = world().countInertialBodies();
    EXPECT_THROW(tools().createMassObject(box()), QXException);
    EXPECT_EQ(bodies, world().countInertialBodies());
}

// The project of the ground tests: its "Background" file is written by the
// test.
class GroundProject {
public:
    // Builds the environment in memory, saves it, writes a project file that names it by a path
    // relative to the same directory, and loads the project last, once both files exist.
    explicit GroundProject(bool withGround)
    {
        QXData::BackGroundData environment;
        const std::string name = QXData::BackGroundData::kBackgroundName;
        // The background body is added only if a fresh environment lacks it, so the model below
        // has a body to go on in both cases.
        if (environment.findMetaBody(name) == nullptr) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(name);
            environment.addMetaBody(name, std::move(body));
        }
        auto ground = std::make_unique<QXData::CollisionModelData>();
        // The two variants differ in this name alone. The ground is looked up as "background01",
        // so a plane of the same size called "rock01" does not count as the ground.
        ground->setName(withGround ? "background01" : "rock01");
        ground->setGeometry(Geometry(Geometry::Plane, QX::Vector3(10.0f, 10.0f, 0.0f)));
        environment.findMetaBody(name)->addCollisionModel(std::move(ground));
        environment.save((dir / "ground.kpc").string());
        TempDir::writeFile(dir / "project.qxp",
                           "<Project><ProjectFiles><File type=\"Background\" name=\"background\" "
                           "path=\"ground.kpc\"/></ProjectFiles></Project>");
        project.load((dir / "project.qxp").string());
    }

    // Declared before project, so the directory is destroyed after it and the files exist for as
    // long as the project does.
    TempDir dir;
    FileProject project;
};

TEST_F(ObjectCreationTest, TheGroundIsAddedFromTheProjectAndRemovedAgain)
{
    // Not handed to the tools, but kept to the end of the test, so that the loaded project and its
    // files are there when the ground is added.
    GroundProject project(true);
    dropBackgroundBody();
    ToolEngineInterface& runtimeSide = tools();
    runtimeSide.addDefaultGround();
    EXPECT_TRUE(sceneData().getUseDefaultGround());
    // The background body made for the ground is marked with it.
    ASSERT_NE(nullptr, background());
    EXPECT_TRUE(background()->isRenderExcluded());
    ASSERT_EQ(1u, modelsOf(*background()));
    QXData::CollisionModelData* ground = background()->getCollisionModels().find("background01");
    ASSERT_NE(nullptr, ground);
    EXPECT_TRUE(ground->isRenderExcluded());
    EXPECT_EQ(Geometry::Plane, ground->getGeometry().getKind());

    runtimeSide.removeDefaultGround();
    EXPECT_FALSE(sceneData().getUseDefaultGround());
    // Removing the ground takes the model and not the body, although the body was made for it:
    // background() must still find it here.
    EXPECT_EQ(0u, modelsOf(*background()));
    EXPECT_EQ(nullptr, background()->getCollisionModels().find("background01"));
}

TEST_F(ObjectCreationTest, AGroundFileWithoutTheGroundModelIsNotFound)
{
    GroundProject project(false);
    // The background body is kept in this test, so the count shows that the failed call put
    // nothing on it.
    const std::size_t before = modelsOf(*background());
    try {
        tools().addGround();
        ADD_FAILURE() << "no exception";
    } catch (const NotFoundException& error) {
        // The expected text is built by the same exception class, so the check is on the kind and
        // name reported and does not depend on how they are worded.
        EXPECT_STREQ(NotFoundException("CollisionModelData", "background01").what(), error.what());
    }
    EXPECT_FALSE(sceneData().getUseDefaultGround());
    EXPECT_EQ(before, modelsOf(*background()));
}

// The runtime's calls reach the creation operations.
TEST_F(ObjectCreationTest, TheRuntimesCreationCallsReachTheOperations)
{
    ToolEngineInterface& runtimeSide = tools();
    const int bodies = world().countInertialBodies();
    const int models = world().countCollisionSurfaces();
    // The true leaves the new model selected, and the next operation works on that selection.
    runtimeSide.createCollisionObject(box(), true);
    EXPECT_EQ(models + 1, world().countCollisionSurfaces());
    // Turns the selected collision model into a mass object, hence one more inertial body.
    runtimeSide.selectionOperationA();
    EXPECT_EQ(bodies + 1, world().countInertialBodies());
    QXData::MetaBodyData* made = nullptr;
    for (const auto& [name, part] : sceneData().getBackground().getMetaBodies())
        if (part->getInertialBody() != nullptr && part.get() != background())
            made = part.get();
    ASSERT_NE(nullptr, made);
    select({made});
    // The opposite way: the selected mass object becomes a collision model again and the number of
    // bodies returns to its starting value.
    runtimeSide.selectionOperationB();
    EXPECT_EQ(bodies, world().countInertialBodies());
    const std::size_t cameras = input.getCameraCount();
    runtimeSide.createCamera();
    EXPECT_EQ(cameras + 1, input.getCameraCount());
}

// A character's parts are not the user's to convert: converting one used to
// delete its joint with every body below it.
TEST_F(ObjectCreationTest, ConversionsLeaveACharactersPartsAlone)
{
    QXData::CharacterData& arm = scene.character("Arm");
    QXData::MetaBodyData& lower = scene.body("Arm", "Lower");
    select({&lower});
    // With false the selection stays on the body, which the first conversion is then asked to
    // convert. The model gives the second conversion something to work on.
    tools().createCollisionModel(box(), false);
    // These counts are taken after the model was added, so they must stay the same through both
    // conversions.
    const std::size_t armBodies = arm.getMetaBodies().size();
    const int bodies = world().countInertialBodies();
    const int models = world().countCollisionSurfaces();
    tools().convertMassObjectsToCollisionModels();
    ASSERT_NE(nullptr, lower.getInertialBody());
    EXPECT_EQ(armBodies, arm.getMetaBodies().size());
    EXPECT_EQ(&lower, arm.findMetaBody("Lower"));
    EXPECT_NE(nullptr, arm.findMetaBody("Hand"));
    EXPECT_EQ(models, world().countCollisionSurfaces());
    ASSERT_FALSE(lower.getCollisionModels().empty());
    // Now the model itself is selected, since this conversion works on collision models. It has to
    // stay on its body, and no mass object may appear in the World.
    select({lower.getCollisionModels().begin()->second.get()});
    tools().convertCollisionModelsToMassObjects();
    EXPECT_EQ(bodies, world().countInertialBodies());
    EXPECT_EQ(models, world().countCollisionSurfaces());
}

} // namespace
