/*
 * Runs the tool engine without a runtime engine on small scenes built by hand, and checks the
 * selection, transforms, sizes and undo history after each operation. The first fixture uses nodes
 * that record their sizes and deletions; the second uses a SceneData with one collision model for
 * copy, cut, paste and event names. A drag is bracketed by a begin and an end call and reaches the
 * history as one step. A pick adds a step as well, so tests that look at undo steps clear the
 * history after selecting.
 */
#include "tools/tests/SelectionTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "base/core/commands/BaseEventDispatcher.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A joint or body part with a shape size that the commands record.
class ShapedPart : public selectiontest::MarkedNode {
public:
    // One flag decides both answers: a part that is not a joint is a body part, and never both.
    ShapedPart(const std::string& name, bool joint, int sizeValues)
        : MarkedNode(name), joint(joint), sizeValues(sizeValues)
    {
    }
    bool isJoint() override { return joint; }
    bool isBodyPart() override { return !joint; }
    int getNumSizeParameters() override { return sizeValues; }
    void setSize(const QX::Vector4& value) override { size = value; }
    void getSize(QX::Vector4& out) override { out = size; }
    // Its own resize, as a body's scales its shape.
    void scaleBy(const QX::Vector3& factors) override
    {
        // The fourth value is left out of the scaling: (1, 1, 1, 0) with factors 2, 3, 4 becomes
        // (2, 3, 4, 0).
        size = QX::Vector4(size[0] * factors[0], size[1] * factors[1], size[2] * factors[2], size[3]);
    }
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override
    {
        // Noted before the base class removes the node, so the list gives the order in which the
        // engine asked for the removals.
        deletions->push_back(getName());
        return MarkedNode::removeFromScene(context, references);
    }

    bool joint;
    int sizeValues;
    QX::Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
    // Points to the fixture's list and is not owned. It has to be set before the part is removed
    // from a scene, which the fixture does for all its parts.
    std::vector<std::string>* deletions = nullptr;
};

// Builds a transform without rotation. The position goes into the bottom row, and the entries not
// written here keep the values of a default matrix.
QX::Matrix4 placed(float x, float y, float z, float scale)
{
    QX::Matrix4 m;
    for (int i = 0; i < 3; ++i)
        m(i, i) = scale;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A quarter turn about z, scaled.
QX::Matrix4 turned(float x, float scale)
{
    // Starts from the scaled diagonal and replaces the x and y part; the z entry keeps its scale.
    // With scale 2, the first row is (0, 2, 0) and the second (-2, 0, 0).
    QX::Matrix4 m = placed(x, 0.0f, 0.0f, scale);
    m(0, 0) = 0.0f;
    m(0, 1) = scale;
    m(1, 0) = -scale;
    m(1, 1) = 0.0f;
    return m;
}

// Turns a matrix into text rounded to thousandths, so small float differences do not count and a
// failure prints both matrices in full. A test that needs exact equality has to compare the
// entries instead.
std::string describe(const QX::Matrix4& m)
{
    std::string text;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            text += std::to_string(std::round(m(r, c) * 1000.0f) / 1000.0f) + (c == 3 ? ";" : ",");
    return text;
}

// World
//  +- hero (character)
//  +- hip (joint)     +- thigh (body)     +- knee (joint)
//  +- box (free body, three size values)
//  +- ball (free body, one size value)
class ToolEngineTest : public ::testing::Test {
protected:
    // Links the nodes into the tree drawn above, then gives each part its own transform. The nodes
    // are members of the fixture, so the destructor has to undo these links.
    ToolEngineTest() : resolver(&root)
    {
        hero.setName("hero");
        hero.setWorld(&world);
        world.editing = true;
        for (ObjectNode* node : {static_cast<ObjectNode*>(&hero), static_cast<ObjectNode*>(&hip),
                                 static_cast<ObjectNode*>(&box), static_cast<ObjectNode*>(&ball)})
            root.addChild(node, false);
        hip.addChild(&thigh, false);
        thigh.addChild(&knee, false);
        // Must come before a test deletes something, since the parts write to this list when
        // removed.
        for (ShapedPart* part : parts())
            part->deletions = &deletions;
        hip.getCurrentTMRef() = placed(0.0f, 1.0f, 0.0f, 1.0f);
        thigh.getCurrentTMRef() = placed(0.0f, 0.5f, 0.0f, 1.0f);
        knee.getCurrentTMRef() = placed(0.0f, 0.0f, 0.0f, 1.0f);
        // The box is turned and scaled by 2, the ball only scaled by 3, so the tests can tell
        // whether a tool matrix kept the turn, the scale or both.
        box.getCurrentTMRef() = turned(4.0f, 2.0f);
        ball.getCurrentTMRef() = placed(-2.0f, 0.0f, 0.0f, 3.0f);
        // What the selection falls back on when nothing is picked.
        engine.getSelectionStack().setDefaultObjects({&settings});
    }
    ~ToolEngineTest() override
    {
        // Empties the selection first, so the engine holds none of the nodes while the tree is
        // taken apart.
        engine.resetToolState();
        thigh.removeChild(&knee);
        hip.removeChild(&thigh);
        for (ObjectNode* node : {static_cast<ObjectNode*>(&hero), static_cast<ObjectNode*>(&hip),
                                 static_cast<ObjectNode*>(&box), static_cast<ObjectNode*>(&ball)})
            if (node->getParent() == &root)
                root.removeChild(node);
    }

    std::vector<ShapedPart*> parts() { return {&hip, &thigh, &knee, &box, &ball}; }
    // Gives null for an unknown name. The hero is checked apart because it is not one of the
    // shaped parts.
    ObjectNode* byName(const std::string& name)
    {
        if (name == "hero")
            return &hero;
        for (ShapedPart* part : parts())
            if (part->getName() == name)
                return part;
        return nullptr;
    }
    // Uses the same entry point as a pick with the mouse; the default left button replaces the
    // selection.
    void select(const Names& names, int flags = platform::ui::MouseKeyFlags::kLeft)
    {
        ToolClient::Picks picks;
        for (const std::string& name : names)
            picks.push_back(PickHit{byName(name)});
        engine.changeSelection(picks, flags);
    }
    Names selected()
    {
        Names names;
        for (ObjectNode* node : engine.getSelectionStack().getPrimary().getSelectedObjectNodes())
            names.push_back(node->getName());
        return names;
    }

    // Declared first, so it is destroyed last and outlives the engine and the nodes its commands
    // may refer to.
    CommandHistory history;
    charactertest::CharacterWorld world;
    charactertest::JointCreatorScope joints;
    nodetest::TestRoot root;
    SymbolResolver resolver;
    QXData::CharacterData hero;
    ShapedPart hip{"hip", true, 1};
    ShapedPart thigh{"thigh", false, 3};
    ShapedPart knee{"knee", true, 1};
    ShapedPart box{"box", false, 3};
    ShapedPart ball{"ball", false, 1};
    std::vector<std::string> deletions;
    selectiontest::NamedSource settings{"settings"};
    // Declared last, so it is destroyed before the nodes and the history. The null argument means
    // there is no runtime engine behind it.
    ToolEngine engine{nullptr};
};

// The scene's events dispatcher handed to the tools is the refresh target of
// a viewport pick, so whatever shows the picked objects hears of their edits.
TEST_F(ToolEngineTest, AViewportPickCarriesTheScenesEventsAsItsRefreshTarget)
{
    BaseEventDispatcher sceneEvents;
    engine.setSceneEventsDispatcher(&sceneEvents);
    select({"box"});
    ASSERT_EQ(Names{"box"}, selected());
    EXPECT_EQ(&sceneEvents, engine.getSelectionStack().getDefaultRefreshTarget());
    EXPECT_EQ(&sceneEvents, engine.getSelectionStack().getPrimary().getRefreshTarget());
    // The dispatcher is a local that dies before the engine does, so the engine has to let go of
    // it here.
    engine.setSceneEventsDispatcher(nullptr);
}

TEST_F(ToolEngineTest, ToolMatrixPerKindSelectionAndCoordinates)
{
    const QX::Matrix4 zero = [] {
        QX::Matrix4 m;
        // A default matrix is zero off the diagonal, so clearing the diagonal makes it zero
        // throughout.
        for (int i = 0; i < 4; ++i)
            m(i, i) = 0.0f;
        return m;
    }();
    struct Case {
        const char* what;
        Names selection;
        int kind;
        bool local;
        QX::Matrix4 expected;
    };
    // The box stands at x = 4 and the ball at x = -2, so their mean is (4 - 2) / 2 = 1. For the
    // box alone, rotate turns turned(4, 2) into turned(4, 1), world translation drops the turn as
    // well, and force application changes nothing.
    const Case table[] = {
        {"camera, nothing selected", {}, ToolNumbers::kCamera, false, zero},
        {"selection, nothing selected", {}, ToolNumbers::kSelection, false, placed(0.0f, 0.0f, 0.0f, 1.0f)},
        {"camera, no body part among the selection: no orbit centre", {"box"}, ToolNumbers::kCamera, false,
         placed(0.0f, 0.0f, 0.0f, 1.0f)},
        {"selection, two bodies: the mean", {"box", "ball"}, ToolNumbers::kSelection, false,
         placed(1.0f, 0.0f, 0.0f, 1.0f)},
        {"rotate keeps the turn without scale", {"box"}, ToolNumbers::kRotate, false, turned(4.0f, 1.0f)},
        {"resize keeps the turn without scale", {"box"}, ToolNumbers::kResize, false, turned(4.0f, 1.0f)},
        {"translate in world axes", {"box"}, ToolNumbers::kTranslate, false, placed(4.0f, 0.0f, 0.0f, 1.0f)},
        {"translate in local axes", {"box"}, ToolNumbers::kTranslate, true, turned(4.0f, 1.0f)},
        {"force application keeps the whole transform", {"box"}, ToolNumbers::kForceApplication, false,
         turned(4.0f, 2.0f)},
        {"scaled body, world axes", {"ball"}, ToolNumbers::kTranslate, false, placed(-2.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Rows with an empty selection make no pick, so without this they would still see the
        // objects of the row before.
        engine.clearSelection();
        if (!c.selection.empty())
            select(c.selection);
        engine.setLocalCoordinates(c.local);
        EXPECT_EQ(describe(c.expected), describe(engine.getToolMatrix(c.kind)));
    }
}

TEST_F(ToolEngineTest, CameraMatrixOfTheDefaultSelectionIsZero)
{
    engine.clearSelection();
    ASSERT_TRUE(engine.getSelectionStack().getPrimary().isDefault);
    // The selection counts as empty even though the default objects fill the primary buffer.
    EXPECT_TRUE(engine.isSelectionEmpty());
    // An ordinary transform has 1 in this corner, so 0 here tells the zero matrix from an
    // identity.
    EXPECT_EQ(0.0f, engine.getToolMatrix(ToolNumbers::kCamera)(3, 3));
}

TEST_F(ToolEngineTest, ScaleConstraintOfOneObjectAndOfTwo)
{
    struct Case {
        Names selection;
        int expected;
    };
    // A character and a joint scale uniformly, a body with three size values scales along three
    // axes, and the ball answers with its own count of 1. Two objects or none have no single
    // answer.
    const Case table[] = {
        {{"hero"}, ToolEngine::kUniformScaleConstraint},
        {{"hip"}, ToolEngine::kUniformScaleConstraint},
        {{"box"}, ToolEngine::kThreeAxesScaleConstraint},
        {{"ball"}, 1},
        {{"box", "ball"}, ToolEngine::kNoSingleScaleConstraint},
        {{}, ToolEngine::kNoSingleScaleConstraint},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.selection.empty() ? "none" : c.selection.front());
        engine.clearSelection();
        select(c.selection);
        EXPECT_EQ(c.expected, engine.getScaleConstraint());
    }
}

TEST_F(ToolEngineTest, MouseFlagsChooseTheOperationAndTheCount)
{
    using namespace platform::ui::MouseKeyFlags;
    struct Case {
        const char* what;
        int flags;
        Names picked;
        Names expected;
    };
    // Every row starts from box and thigh. Control with box and ball takes out the box, which was
    // selected, and adds the ball, which was not, leaving thigh and ball. The right button keeps
    // only the first of the picks.
    const Case table[] = {
        {"left replaces with all", kLeft, {"ball", "hip"}, {"ball", "hip"}},
        {"right takes one", kRight, {"ball", "hip"}, {"ball"}},
        {"shift adds", kLeft | kShift, {"ball"}, {"box", "thigh", "ball"}},
        {"control toggles", kLeft | kControl, {"box", "ball"}, {"thigh", "ball"}},
        {"shift and control remove", kLeft | kShift | kControl, {"box"}, {"thigh"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // A plain left pick replaces the result of the previous row, so the rows do not affect
        // each other.
        select({"box", "thigh"});
        select(c.picked, c.flags);
        Names got = selected();
        // Both lists are sorted because only the members matter here, not their order.
        std::sort(got.begin(), got.end());
        Names want = c.expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, got);
    }
}

TEST_F(ToolEngineTest, UnselectableObjectsAreNotPicked)
{
    ball.setSelectable(false);
    // The ball comes first in the pick, yet the box behind it is still taken: an unselectable
    // object is dropped without ending the pick.
    select({"ball", "box"});
    EXPECT_EQ(Names({"box"}), selected());
}

TEST_F(ToolEngineTest, ActivatingAManipulationToolEmptiesTheHistory)
{
    for (int kind : {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize}) {
        SCOPED_TRACE(kind);
        select({"box"});
        // The pick has left an undo step, so the empty history below is the work of the
        // activation.
        ASSERT_GT(history.getNumUndo(), 0);
        engine.toolActivated(true);
        EXPECT_EQ(0, history.getNumUndo());
        // Promotion to the character lasts only while the tool is active; deactivating turns it
        // off again.
        EXPECT_TRUE(engine.getSelectionStack().getPromoteToCharacter());
        EXPECT_EQ(Names({"box"}), selected());
        engine.toolDeactivated();
        EXPECT_FALSE(engine.getSelectionStack().getPromoteToCharacter());
    }
}

TEST_F(ToolEngineTest, ActivatingAToolKeepingTheSelectionTakesThePartsOwner)
{
    selectiontest::MarkedNode arm("arm");
    hero.addChild(&arm, false);
    select({"box"});
    // Goes straight to the selection stack with empty filters, so the arm itself is selected
    // beside the box. Activation then replaces it with its owner: box and arm become box and hero.
    engine.getSelectionStack().changeSelection({&arm}, nullptr, SelectionEventSource::SelectAdd, SelectionFilter(),
                                               SelectionFilter());
    engine.toolActivated(true);
    EXPECT_EQ(Names({"box", "hero"}), selected());
    engine.toolDeactivated();
    // The arm is a local, so both the selection and the hero must let go of it before the test
    // returns.
    engine.clearSelection();
    hero.removeChild(&arm);
}

TEST_F(ToolEngineTest, ScalingACharacterWithABodyResizesOnlyTheCharacter)
{
    select({"hero", "ball"});
    const QX::Vector4 ballSize = ball.size;
    // With a character in the selection the factor goes to its scale alone, from 1 to 1.5, and the
    // ball keeps its size.
    engine.scaleSelection(QX::Vector3(1.5f, 1.5f, 1.5f), QX::Vector3(), platform::ui::MouseKeyFlags::kLeft);
    EXPECT_FLOAT_EQ(1.5f, hero.getScaleFactor());
    EXPECT_EQ(ballSize, ball.size);
}

// A body selected alone is resized by its own resize, and the drag is one
// step that undo takes back.
TEST_F(ToolEngineTest, ScalingABodyAloneResizesItThroughItsOwnResize)
{
    select({"box"});
    // Drops the step left by the pick, so the undo below takes back the resize.
    history.clear();
    const QX::Vector4 before = box.size;
    engine.beginResize();
    engine.scaleSelection(QX::Vector3(2.0f, 3.0f, 4.0f), QX::Vector3(), platform::ui::MouseKeyFlags::kLeft);
    engine.endResize();
    // The box starts at (1, 1, 1, 0), so the factors give (2, 3, 4, 0).
    EXPECT_EQ(QX::Vector4(2.0f * before[0], 3.0f * before[1], 4.0f * before[2], before[3]), box.size);
    history.undo();
    EXPECT_EQ(before, box.size);
}

TEST_F(ToolEngineTest, OneCommandPerDragAndRedoGivesTheAfterStateExactly)
{
    select({"box"});
    history.clear();
    engine.endTransform();
    EXPECT_EQ(0, history.getNumUndo()) << "an end without a begin submits nothing";

    const QX::Matrix4 before = box.getCurrentTMRef();
    engine.beginTransform();
    engine.translateSelection(QX::Vector3(1.0f, 0.0f, 0.0f));
    engine.translateSelection(QX::Vector3(0.0f, 2.0f, 0.0f));
    // Taken while the drag is still open, to be compared with what redo brings back.
    const QX::Matrix4 after = box.getCurrentTMRef();
    engine.endTransform();
    // The first end closed the drag, so this one has nothing to submit and the count stays at 1.
    engine.endTransform();
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ(Names({Commands::BufferTransformsCommand::kDescription}), history.getUndoDescriptions());
    EXPECT_NE(describe(before), describe(after));

    history.undo();
    EXPECT_EQ(describe(before), describe(box.getCurrentTMRef()));
    history.redo();
    // Compares the entries exactly, without rounding: redo must bring back the very same values.
    // Row is i / 4 and column i % 4, so i = 13 is row 3, column 1, the y position.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after(i / 4, i % 4), box.getCurrentTMRef()(i / 4, i % 4));
}

TEST_F(ToolEngineTest, MovingNestedSelectedObjectsRecordsOnlyTheOuterOne)
{
    select({"hip", "thigh"});
    history.clear();
    const QX::Matrix4 thighBefore = thigh.getCurrentTMRef();
    engine.beginTransform();
    // Both nodes are written directly, so each has a value that only its own recording could
    // account for.
    hip.getCurrentTMRef() = placed(5.0f, 1.0f, 0.0f, 1.0f);
    thigh.getCurrentTMRef() = placed(9.0f, 9.0f, 9.0f, 1.0f);
    engine.endTransform();
    // A marker set after the drag. Undo puts the hip back at (0, 1, 0), and had the thigh been
    // recorded too, the sevens would be overwritten.
    thigh.getCurrentTMRef() = placed(7.0f, 7.0f, 7.0f, 1.0f);
    history.undo();
    EXPECT_EQ(describe(placed(0.0f, 1.0f, 0.0f, 1.0f)), describe(hip.getCurrentTMRef()));
    EXPECT_EQ(describe(placed(7.0f, 7.0f, 7.0f, 1.0f)), describe(thigh.getCurrentTMRef()))
        << "the inner node is not recorded";
    (void)thighBefore;
}

TEST_F(ToolEngineTest, UndoingACharactersResizeRestoresOnlyItsScale)
{
    select({"hero"});
    history.clear();
    const QX::Matrix4 heroBefore = hero.getCurrentTMRef();
    engine.beginResize();
    engine.scaleSelection(QX::Vector3(2.0f, 2.0f, 2.0f), QX::Vector3(), platform::ui::MouseKeyFlags::kLeft);
    // Moves the hero inside the drag. Undo takes the scale from 2 back to 1 but leaves x at 3, so
    // a character's resize does not restore its transform.
    hero.getCurrentTMRef() = placed(3.0f, 0.0f, 0.0f, 1.0f);
    engine.endResize();
    ASSERT_EQ(Names({Commands::ResizeCommand::kDescription}), history.getUndoDescriptions());
    history.undo();
    EXPECT_FLOAT_EQ(1.0f, hero.getScaleFactor());
    EXPECT_EQ(describe(placed(3.0f, 0.0f, 0.0f, 1.0f)), describe(hero.getCurrentTMRef()));
    history.redo();
    EXPECT_FLOAT_EQ(2.0f, hero.getScaleFactor());
    (void)heroBefore;
}

TEST_F(ToolEngineTest, UndoingAReshapeRestoresTheParentSubtree)
{
    select({"thigh"});
    history.clear();
    engine.beginReshape();
    engine.reshapeTranslateSelection(QX::Vector3(0.0f, 0.25f, 0.0f));
    // The hip is the parent of the selected thigh and the knee its child. Changing both inside the
    // drag shows that the recording starts at the parent and reaches below the selected part.
    hip.setSize(QX::Vector4(2.0f, 0.0f, 0.0f, 0.0f));
    knee.setSize(QX::Vector4(3.0f, 0.0f, 0.0f, 0.0f));
    // Taken before the drag ends, as the state that redo has to restore.
    const QX::Matrix4 thighAfter = thigh.getCurrentTMRef();
    engine.endReshape();
    ASSERT_EQ(Names({Commands::ReshapeCommand::kDescription}), history.getUndoDescriptions());
    history.undo();
    EXPECT_EQ(QX::Vector4(1.0f, 1.0f, 1.0f, 0.0f), hip.size);
    EXPECT_EQ(QX::Vector4(1.0f, 1.0f, 1.0f, 0.0f), knee.size);
    EXPECT_EQ(describe(placed(0.0f, 0.5f, 0.0f, 1.0f)), describe(thigh.getCurrentTMRef()));
    history.redo();
    EXPECT_EQ(QX::Vector4(3.0f, 0.0f, 0.0f, 0.0f), knee.size);
    EXPECT_EQ(describe(thighAfter), describe(thigh.getCurrentTMRef()));
}

TEST_F(ToolEngineTest, DeletionGoesDeepestFirstAndEmptiesTheHistory)
{
    // Picked in an order that differs from the expected deletion order, so the engine has to sort
    // by depth and place in the tree.
    select({"box", "knee", "ball"});
    engine.deleteSelection();
    // The deepest first, then the earlier sibling before the later one.
    EXPECT_EQ(Names({"knee", "box", "ball"}), deletions);
    EXPECT_EQ(nullptr, box.getParent());
    EXPECT_EQ(nullptr, knee.getParent());
    // Only the picked nodes go: the thigh stays under the hip although its child was deleted.
    EXPECT_EQ(&hip, thigh.getParent());
    // The step of the pick is gone too, so no undo step is left that could refer to a deleted
    // node.
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_TRUE(engine.isSelectionEmpty());
}

TEST_F(ToolEngineTest, DeletingABodyOfAnOwnerThatIsNoCharacterDeletesTheOwner)
{
    QXData::MetaBodyData limb;
    limb.setName("limb");
    box.addChild(&limb, false);
    engine.changeSelection({PickHit{&limb}}, platform::ui::MouseKeyFlags::kLeft);
    ASSERT_FALSE(engine.isSelectionEmpty());
    engine.deleteSelection();
    // The limb was picked, but the removal went to its parent, the box, which is not a character.
    EXPECT_EQ(Names({"box"}), deletions);
    EXPECT_EQ(nullptr, box.getParent());
    // The limb is still attached to the deleted box and, being a local, is destroyed before it, so
    // the link is undone here.
    box.removeChild(&limb);
}

TEST_F(ToolEngineTest, CopyHoldsFreshClones)
{
    select({"box", "ball"});
    engine.copySelection();
    EXPECT_EQ(2, engine.getClipboardSize());
    engine.copySelection();
    // Still 2 and not 4: a copy replaces what the clipboard held.
    EXPECT_EQ(2, engine.getClipboardSize());
}

TEST_F(ToolEngineTest, IsTheCurrentEditingSelectionWhileItLives)
{
    EXPECT_EQ(&engine.getSelection(), EditingSelection::getCurrent());
    {
        // The newest engine becomes the current selection, and when it is destroyed the one before
        // it takes over again.
        ToolEngine second(nullptr);
        EXPECT_EQ(&second.getSelection(), EditingSelection::getCurrent());
    }
    EXPECT_EQ(&engine.getSelection(), EditingSelection::getCurrent());
}

// A scene whose environment holds one collision model, "rock", on its
// "background" body part.
class ToolEnginePasteTest : public ::testing::Test {
protected:
    ToolEnginePasteTest()
    {
        QXData::BackGroundData& environment = scene.getBackground();
        // The body is added only if the environment does not have it yet, since background() needs
        // it to be there.
        if (environment.findMetaBody(QXData::BackGroundData::kBackgroundName) == nullptr) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(QXData::BackGroundData::kBackgroundName);
            environment.addMetaBody(QXData::BackGroundData::kBackgroundName, std::move(body));
        }
        auto model = std::make_unique<QXData::CollisionModelData>();
        model->setName("rock");
        // Kept before the move, because the background body becomes the owner of the model.
        rock = model.get();
        background().addCollisionModel(std::move(model));
    }
    ~ToolEnginePasteTest() override { engine.resetToolState(); }

    QXData::MetaBodyData& background()
    {
        return scene.getBackground().getMetaBody(QXData::BackGroundData::kBackgroundName);
    }
    // Builds a new list on each call, so a list kept by a test does not follow later pastes or
    // deletions. The pointers are not owned.
    std::vector<ObjectNode*> models()
    {
        std::vector<ObjectNode*> found;
        for (const auto& entry : background().getCollisionModels())
            found.push_back(entry.second.get());
        return found;
    }
    void selectRock() { engine.changeSelection({PickHit{rock}}, platform::ui::MouseKeyFlags::kLeft); }
    std::vector<ObjectNode*> selection() { return engine.getSelectionStack().getPrimary().getSelectedObjectNodes(); }

    CommandHistory history;
    QXData::SceneData scene;
    ToolEngine engine{nullptr};
    // Belongs to the scene, so it must not be used once a test has cut or deleted the model.
    QXData::CollisionModelData* rock = nullptr;
};

TEST_F(ToolEnginePasteTest, EveryPasteAddsAFreshCloneAndSelectsIt)
{
    selectRock();
    ASSERT_EQ(std::vector<ObjectNode*>({rock}), selection());
    engine.copySelection();
    // Collects the original and each pasted object, so a paste that hands back an earlier one is
    // noticed.
    std::vector<ObjectNode*> seen{rock};
    for (int paste = 1; paste <= 2; ++paste) {
        engine.paste();
        // One model is there at the start, so the first paste makes 2 and the second 3.
        ASSERT_EQ(static_cast<size_t>(paste + 1), models().size()) << "paste " << paste;
        ASSERT_EQ(1u, selection().size());
        ObjectNode* pasted = selection().front();
        EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), pasted)) << "paste " << paste;
        EXPECT_NE(std::find(models().begin(), models().end(), pasted), models().end());
        // The clone lands on the body that holds the original.
        EXPECT_EQ(&background(), pasted->getParent());
        seen.push_back(pasted);
    }
    // The clipboard keeps its copy for the next paste.
    EXPECT_EQ(1, engine.getClipboardSize());
}

TEST_F(ToolEnginePasteTest, CutThenPastePutsTheObjectBack)
{
    selectRock();
    engine.cutSelection();
    EXPECT_TRUE(models().empty());
    EXPECT_TRUE(engine.isSelectionEmpty());
    // The original is gone from the scene, and the clipboard holds what the paste will bring back.
    EXPECT_EQ(1, engine.getClipboardSize());
    engine.paste();
    ASSERT_EQ(1u, models().size());
    // The only model in the scene is also the only object selected.
    EXPECT_EQ(std::vector<ObjectNode*>(models()), selection());
    EXPECT_EQ(&background(), models().front()->getParent());
}

TEST_F(ToolEnginePasteTest, PasteReplacingSelectionAndTheInterfacesPasteAddOneEach)
{
    selectRock();
    engine.copySelection();
    engine.pasteReplacingSelection();
    EXPECT_EQ(2u, models().size());
    // Called through the base class, to reach the paste that the runtime's side uses. The counts
    // go from 1 to 2 and then to 3, one for each paste.
    ToolEngineInterface& facadeSide = engine;
    facadeSide.resetAndPaste();
    // Reset first: nothing selected, so the copy goes to the environment.
    EXPECT_EQ(3u, models().size());
    EXPECT_EQ(1u, selection().size());
}

TEST_F(ToolEnginePasteTest, DeletionTakesTheDeletedNamesOutOfEveryEvent)
{
    auto event = std::make_unique<scenetest::TestTriggeredEvent>(
        "Force01", QXData::TriggeredEventInterface::Kind::FORCE, 0, 5, 0);
    // Kept before the move, since the scene owns the event from then on.
    scenetest::TestTriggeredEvent* force = event.get();
    // The rock's name is copied while the rock still exists. "tree" names nothing that is deleted
    // here, so it has to stay in the list.
    force->objectNames = {rock->getName(), "tree"};
    scene.addEvent(std::move(event));
    selectRock();
    engine.deleteSelection();
    EXPECT_TRUE(models().empty());
    EXPECT_EQ(Names({"tree"}), force->objectNames);
    // The event is told once of its changed names.
    EXPECT_EQ(1, force->objectNamesChangedCalls);
}

} // namespace
