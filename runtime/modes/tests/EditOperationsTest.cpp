/*
 * Checks what the edit commands do when they are sent to the current mode. A typical test sets the
 * selection on the recording tool engine, calls prepare, sends one command through current() and
 * then compares the two journals, the command history, the scene's dirty flag and the current
 * tool. The selection comes before prepare and the command after it, because prepare empties the
 * journals and sets the state whose change is looked for. The tool engine is a test class that
 * records its calls, so the tests pin down the order and arguments of the calls.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/threads/CriticalSection.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/Patience.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using modetest::LoadedEngineTest;
using runtimetest::Journal;
using runtimetest::TestToolEngine;
using M = OrvSModeManager;

namespace {

// The tool that prepare makes current; finding it current after an edit shows that the edit gave
// it back.
constexpr int kTranslateTool = OrvSModes::DefaultImplementation::kTranslateTool;

// Bases are constructed in the order written, so the recording scope is in place before
// LoadedEngineTest is constructed and goes away after it.
class EditOperationsTest : public modetest::RecordingToolEngineScope, public LoadedEngineTest {
protected:
    // The cast is not checked at run time: it holds only while the runtime's tool engine is a
    // TestToolEngine.
    TestToolEngine& tools() { return static_cast<TestToolEngine&>(*runtime().getToolEngine()); }
    QXData::SceneData& scene() { return runtime().getWorld()->getScene(); }
    // The one character these tests put in the selection.
    QXData::CharacterData& ball() { return *scene().getCharacters().at("Ball"); }
    // The translate tool current, an entry in the history, the scene clean
    // and the journals empty.
    void prepare()
    {
        renderer.modeInput.current = kTranslateTool;
        markHistory();
        // The scene is marked clean after the history entry is made and the journals are emptied
        // last, so that traces of the preparation are not taken for the command's.
        scene().markClean();
        toolJournal.clear();
        inputJournal().clear();
    }
};

// Collision, mass and fluid creations begin plainly when the object is made on its own. As a
// child, and for the other operations tested here, the edit begins with the selection aside.
const std::string kBeginAside = "begin scene edit, selection aside";
const std::string kBeginPlain = "begin scene edit";
const std::string kEndEdit = "end scene edit";

// The wrapper's steps for each operation: the tool engine's calls between
// the begin and end of the scene edit, the tools the viewport input was
// given (suspended or not), and whether the scene was marked modified. The
// history is emptied in every case.
TEST_F(EditOperationsTest, EveryEditRunsInTheWrapperWithItsOwnSteps)
{
    // The calls and tools are compared as whole lists, so an extra, absent or reordered step fails
    // the row.
    struct Case {
        const char* name;
        std::function<void(OrvSMode&)> operation;
        std::vector<std::string> toolCalls;
        std::vector<std::string> toolsGiven;
        bool modified;
    };
    // Tool 1 is the selection tool and tool 2 the translate tool set by prepare: the edit switches
    // to the first and then gives back the second.
    const std::vector<std::string> restored = {"tool 1 suspended", "tool 2 suspended"};
    // No second entry follows, so the selection tool is still current after the edit.
    const std::vector<std::string> selectionToolStays = {"tool 1 suspended"};
    // Some rows differ from the common pattern: copy is given its tools without a suspension,
    // createHingeJoint is given none, and deleteSelection resets the tool state after the scene
    // edit has ended. Copy and the two selection operations leave the scene clean.
    const Case cases[] = {
        {"copy", [](OrvSMode& m) { m.copy(); }, {kBeginAside, "copy selection", kEndEdit}, {"tool 1", "tool 2"}, false},
        {"resetAndPaste", [](OrvSMode& m) { m.resetAndPaste(); }, {kBeginAside, "reset and paste", kEndEdit}, restored,
         true},
        {"paste", [](OrvSMode& m) { m.paste(); }, {kBeginAside, "paste", kEndEdit}, restored, true},
        {"cut", [](OrvSMode& m) { m.cut(); }, {kBeginAside, "cut selection", kEndEdit}, restored, true},
        {"deleteSelection", [](OrvSMode& m) { m.deleteSelection(); },
         {kBeginAside, "delete selection", kEndEdit, "reset tool state"}, selectionToolStays, true},
        {"createCollisionBox(false)", [](OrvSMode& m) { m.createCollisionBox(false); },
         {kBeginPlain, "collision object", kEndEdit}, restored, true},
        {"createMassSphere(true)", [](OrvSMode& m) { m.createMassSphere(true); },
         {kBeginAside, "mass object", kEndEdit}, restored, true},
        {"createFluidSphyl(false)", [](OrvSMode& m) { m.createFluidSphyl(false); },
         {kBeginPlain, "fluid object", kEndEdit}, restored, true},
        {"useDefaultGround", [](OrvSMode& m) { m.useDefaultGround(); }, {kBeginAside, "add default ground", kEndEdit},
         restored, true},
        {"selectionOperationA", [](OrvSMode& m) { m.selectionOperationA(); },
         {kBeginAside, "selection operation A", kEndEdit}, restored, false},
        {"selectionOperationB", [](OrvSMode& m) { m.selectionOperationB(); },
         {kBeginAside, "selection operation B", kEndEdit}, restored, false},
        {"createHingeJoint", [](OrvSMode& m) { m.createHingeJoint(); }, {kBeginAside, "hinge joint", kEndEdit}, {}, true},
        {"addTemplateCharacter", [](OrvSMode& m) { m.addTemplateCharacter(3); },
         {kBeginAside, "template character 3", kEndEdit}, selectionToolStays, true},
        {"createCamera", [](OrvSMode& m) { m.createCamera(); }, {kBeginAside, "camera", kEndEdit}, selectionToolStays,
         true},
    };
    // The rows share one engine. Each renews the selection and calls prepare, since an earlier row
    // such as deleteSelection leaves nothing selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copy and cut need something selected.
        tools().selection.selected = {&ball()};
        prepare();
        c.operation(current());
        EXPECT_EQ(c.toolCalls, toolJournal.entries());
        EXPECT_EQ(c.toolsGiven, inputJournal().entries());
        EXPECT_EQ(c.modified, scene().isDirty());
        // prepare put an entry in the history, so false shows that the edit emptied it.
        EXPECT_FALSE(engine->getCommandHistory().canUndo());
        EXPECT_TRUE(current().isEditMode());
    }
}

TEST_F(EditOperationsTest, CopyAndCutWithNothingSelectedLeaveEverythingAsItWas)
{
    // These point to virtual members, so the calls still reach the current mode's overrides.
    for (auto operation : {&OrvSMode::copy, &OrvSMode::cut}) {
        tools().selection.selected.clear();
        prepare();
        (current().*operation)();
        EXPECT_TRUE(toolJournal.entries().empty());
        EXPECT_TRUE(inputJournal().entries().empty());
        // The entry from prepare survives, which shows that the wrapper did not run: it would have
        // emptied the history.
        EXPECT_TRUE(engine->getCommandHistory().canUndo());
        EXPECT_FALSE(scene().isDirty());
    }
}

TEST_F(EditOperationsTest, DeletingLeavesNothingSelected)
{
    tools().selection.selected = {&ball()};
    prepare();
    current().deleteSelection();
    EXPECT_TRUE(tools().selection.selected.empty());
    // The query follows the selection, so it turns false as soon as the list is empty.
    EXPECT_FALSE(current().canDelete());
    // Unlike a paste, a delete does not give back the translate tool set by prepare.
    EXPECT_EQ(OrvSModes::DefaultImplementation::kSelectionTool, renderer.modeInput.current);
}

// The tools delete while no frame is being drawn: another thread cannot take
// the renderer lock meanwhile.
TEST_F(EditOperationsTest, TheSelectionIsDeletedUnderTheRendererLock)
{
    // Declared outside the callback on purpose: the destructor of a future from std::async waits
    // for its task. Inside the callback that wait would never end, because the task needs the lock
    // that is held until the deletion is over.
    std::future<void> otherThread;
    bool heldWhileDeleting = false;
    tools().whileDeleting = [&] {
        CriticalSection& lock = renderer.getCriticalSection();
        otherThread = std::async(std::launch::async, [&lock] { CriticalSection::Scope scope(lock); });
        // The task ends only after it has had the lock, so a timeout after 200 ms means that it is
        // still waiting for it.
        heldWhileDeleting = otherThread.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
    };
    tools().selection.selected = {&ball()};
    prepare();
    current().deleteSelection();
    // An invalid future means that the callback never ran; waiting on one is undefined, so the
    // test stops here.
    ASSERT_TRUE(otherThread.valid());
    // The task can finish now only if the deletion has released the lock.
    ASSERT_EQ(std::future_status::ready, otherThread.wait_for(Patience::kLimit));
    EXPECT_TRUE(heldWhileDeleting);
}

TEST_F(EditOperationsTest, TheDefaultGroundIsRemovedWhenTheSceneUsesIt)
{
    // The command is a toggle: with the flag set it removes the ground, while the useDefaultGround
    // row of the wrapper test adds it.
    scene().setUseDefaultGround(true);
    prepare();
    current().useDefaultGround();
    EXPECT_EQ((std::vector<std::string>{kBeginAside, "remove default ground", kEndEdit}), toolJournal.entries());
}

// The template is imported through the mode current during the edit.
TEST_F(EditOperationsTest, ATemplateCharacterIsImportedThroughTheEditMode)
{
    // The mode is switched before prepare, so that nothing the switch itself does shows up in the
    // journals.
    manager().setMode(M::SIMULATION_MODE);
    prepare();
    current().addTemplateCharacter(0);
    // Compares the objects themselves: the command was sent to mode 2, yet the importer is the
    // manager's mode 1.
    EXPECT_EQ(manager().getMode(M::EDIT_MODE), tools().templateImporter);
    EXPECT_EQ((std::vector<std::string>{kBeginAside, "template character 0", kEndEdit}), toolJournal.entries());
}

// The shape each creation hands to the tool engine: its kind and first four
// parameters (the sizes, or the child parameters when made as a child), and
// the flag given with it.
TEST_F(EditOperationsTest, CreationsHandOverTheirShapePresets)
{
    using G = Geometry;
    struct Case {
        const char* name;
        void (OrvSMode::*operation)(bool);
        bool asChild;
        G::Kind kind;
        float params[4];
        bool flag;
        bool checkFourth;
    };
    // For example, a collision box has sizes 1, 1, 1 on its own, but as a child its parameters are
    // 0.4, 0.3, 0.2 and 1.
    const Case cases[] = {
        {"collision box", &OrvSMode::createCollisionBox, false, G::Cuboid, {1, 1, 1, 0}, true, false},
        {"child collision box", &OrvSMode::createCollisionBox, true, G::Cuboid, {0.4f, 0.3f, 0.2f, 1}, true, true},
        {"collision sphere", &OrvSMode::createCollisionSphere, false, G::Sphere, {0.5f, 0.5f, 0.5f, 0}, true, false},
        {"child collision sphere", &OrvSMode::createCollisionSphere, true, G::Sphere, {0.15f, 0.15f, 0.15f, 1}, true,
         true},
        {"collision cylinder", &OrvSMode::createCollisionCylinder, false, G::Cylinder, {0.5f, 1, 1, 0}, true, false},
        {"child collision cylinder", &OrvSMode::createCollisionCylinder, true, G::Cylinder, {0.2f, 0.25f, 0.25f, 1},
         true, true},
        {"collision sphyl", &OrvSMode::createCollisionSphyl, false, G::Sphyl, {0.5f, 1, 1, 0}, true, false},
        {"child collision sphyl", &OrvSMode::createCollisionSphyl, true, G::Sphyl, {0.2f, 0.25f, 0.25f, 1}, true, true},
        {"fluid box", &OrvSMode::createFluidBox, false, G::Cuboid, {0.5f, 1, 1, 0}, true, false},
        {"child fluid box", &OrvSMode::createFluidBox, true, G::Cuboid, {0.2f, 0.25f, 0.25f, 1}, true, true},
        {"fluid sphere", &OrvSMode::createFluidSphere, false, G::Sphere, {0.5f, 1, 1, 0}, true, false},
        {"child fluid sphere", &OrvSMode::createFluidSphere, true, G::Sphere, {0.2f, 0.25f, 0.25f, 1}, true, true},
        {"fluid cylinder", &OrvSMode::createFluidCylinder, false, G::Cylinder, {0.5f, 1, 1, 0}, true, false},
        {"child fluid cylinder", &OrvSMode::createFluidCylinder, true, G::Cylinder, {0.2f, 0.25f, 0.25f, 1}, true,
         true},
        {"fluid sphyl", &OrvSMode::createFluidSphyl, false, G::Sphyl, {0.5f, 1, 1, 0}, true, false},
        {"child fluid sphyl", &OrvSMode::createFluidSphyl, true, G::Sphyl, {0.2f, 0.25f, 0.25f, 1}, true, true},
        // Mass objects keep their sizes as a child too.
        {"mass sphyl", &OrvSMode::createMassSphyl, false, G::Sphyl, {0.15f, 0.1f, 0.1f, 0}, false, false},
        {"child mass sphyl", &OrvSMode::createMassSphyl, true, G::Sphyl, {0.15f, 0.1f, 0.1f, 0}, false, false},
        {"mass cylinder", &OrvSMode::createMassCylinder, true, G::Cylinder, {0.2f, 0.3f, 0.25f, 0}, false, false},
        {"mass sphere", &OrvSMode::createMassSphere, true, G::Sphere, {0.2f, 0.2f, 0.2f, 0}, false, false},
        {"mass box", &OrvSMode::createMassBox, false, G::Cuboid, {0.5f, 0.3f, 0.2f, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // prepare does not empty these two lists, and the check below expects exactly one shape
        // for each row.
        tools().shapes.clear();
        tools().shapeFlags.clear();
        prepare();
        (current().*c.operation)(c.asChild);
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(1u, tools().shapes.size());
        const Geometry& shape = tools().shapes.front();
        EXPECT_EQ(c.kind, shape.getKind());
        // The fourth parameter is compared just for child collision and fluid shapes, where it is
        // 1; the 0 in the other rows is not checked.
        const int checked = c.checkFourth ? 4 : 3;
        for (int index = 0; index < checked; ++index)
            EXPECT_FLOAT_EQ(c.params[index], shape.getParam(index)) << "parameter " << index;
        // True for collision and fluid shapes, false for mass objects.
        EXPECT_EQ(c.flag, tools().shapeFlags.front());
        EXPECT_EQ(c.asChild ? kBeginAside : kBeginPlain, toolJournal.entries().front());
    }
}

// The queries that enable the clipboard commands follow the selection and
// the clipboard; the modes that ignore commands answer false.
TEST_F(EditOperationsTest, ClipboardQueriesFollowTheSelectionAndTheClipboard)
{
    struct Case {
        bool selected;
        int clipboard;
        bool cutCopyDelete;
        bool paste;
    };
    // With nothing selected and a clipboard of 2, pasting is allowed while cutting, copying and
    // deleting are not; the two conditions do not affect each other.
    const Case cases[] = {{false, 0, false, false}, {true, 0, true, false}, {false, 2, false, true}, {true, 1, true, true}};
    // Both modes must give the same answers, so the whole table runs once in each.
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        manager().setMode(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(mode) + (c.selected ? " selected" : " none") + " clipboard " +
                         std::to_string(c.clipboard));
            tools().selection.selected.clear();
            if (c.selected)
                tools().selection.selected.push_back(&ball());
            tools().clipboardSize = c.clipboard;
            EXPECT_EQ(c.cutCopyDelete, current().canCut());
            EXPECT_EQ(c.cutCopyDelete, current().canCopy());
            EXPECT_EQ(c.cutCopyDelete, current().canDelete());
            EXPECT_EQ(c.paste, current().canPaste());
            EXPECT_EQ(c.paste, current().canPasteSpecial());
        }
    }
}

// A paste from the simulation mode is carried out by the edit mode.
TEST_F(EditOperationsTest, APasteElsewhereSwitchesToTheEditMode)
{
    manager().setMode(M::SIMULATION_MODE);
    prepare();
    current().paste();
    EXPECT_TRUE(current().isEditMode());
    EXPECT_EQ((std::vector<std::string>{kBeginAside, "paste", kEndEdit}), toolJournal.entries());
    EXPECT_TRUE(scene().isDirty());
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
    // The tool from prepare outlasts the change of mode as well as the edit.
    EXPECT_EQ(kTranslateTool, renderer.modeInput.current);
}

// An edit that fails passes the error on with the suspension ended.
TEST_F(EditOperationsTest, AFailingEditEndsTheSuspension)
{
    prepare();
    renderer.modeInput.failSelection = true;
    // Any exception type will do here; what counts is the suspension depth afterwards.
    EXPECT_ANY_THROW(current().paste());
    // Reset so that the fixture is not torn down with an input that still fails.
    renderer.modeInput.failSelection = false;
    // Suspensions nest and the depth counts them, so 0 means that each one begun has ended despite
    // the exception.
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

// A failure inside the tools still ends their scene edit and the
// suspension.
TEST_F(EditOperationsTest, AFailureOfTheToolsEndsTheSceneEdit)
{
    prepare();
    tools().failPaste = true;
    EXPECT_THROW(current().paste(), std::runtime_error);
    // The paste is recorded before it throws, and the end entry after it shows that the scene edit
    // is closed on the way out of the failure.
    EXPECT_EQ((std::vector<std::string>{kBeginAside, "paste", kEndEdit}), toolJournal.entries());
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

} // namespace
