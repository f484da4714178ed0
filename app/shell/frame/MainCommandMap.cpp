#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/frame/MainFrame.h"
#include "app/shell/commands/ApplicationCommands.h"
#include "app/shell/commands/CharacterReloadCommands.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/commands/HelpCommands.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/ReportedFailure.h"
#include "app/shell/commands/RunEditCommands.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/shell/commands/SuspendedViews.h"
#include "app/shell/commands/WindowDialogCommands.h"
#include "app/shell/frame/MainFrameServices.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "app/views/viewport/ViewportCommands.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/GraphEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "tools/Input.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tools/PoseTool.h"
#include "tools/ToolNumbers.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// How to read a row: row(id, the handler, the update rule), then
// .menu(label, the character menu bar's label where it differs) and
// .keys(place in the keyboard profiles, key name, default key). A handler is
// one of a command class's (runEdit, createDisplay, sceneFile, ...), or the
// frame's own for its window, panes and layout. A rule written
// always().checked(condition) enables the item and sets its check mark from
// the condition.

MainUpdateRule MainUpdateRule::checked(std::function<bool(MainFrame& frame)> condition) const
{
    MainUpdateRule rule = *this;
    rule.checkedWhile = std::move(condition);
    return rule;
}

MainCommandRow MainCommandRow::menu(const char* text, const char* characterText) const
{
    MainCommandRow entry = *this;
    entry.label = text;
    entry.characterLabel = characterText;
    return entry;
}

MainCommandRow MainCommandRow::keys(int place, const char* name, const char* defaultKey) const
{
    MainCommandRow entry = *this;
    entry.key = {name, place, defaultKey};
    return entry;
}

MainCommandRow MainCommandRow::toApplication(void (ApplicationCommands::*handler)()) const
{
    MainCommandRow entry = *this;
    entry.applicationRun = [handler](ApplicationCommands& application, int) { (application.*handler)(); };
    return entry;
}

MainCommandRow MainCommandRow::toApplication(void (ApplicationCommands::*handler)(int id)) const
{
    MainCommandRow entry = *this;
    entry.applicationRun = [handler](ApplicationCommands& application, int id) { (application.*handler)(id); };
    return entry;
}

MainCommandRow MainCommandRow::toView(std::function<void(ViewportCommands& view, int id)> handler) const
{
    MainCommandRow entry = *this;
    entry.viewRun = std::move(handler);
    return entry;
}

MainCommandRow MainCommandRow::viewCheck(std::function<bool(ViewportCommands& view, int id)> condition) const
{
    MainCommandRow entry = *this;
    entry.viewChecked = std::move(condition);
    return entry;
}

namespace MainCommandMap {

namespace {

using QXData::CharacterEditContext;

// A viewport row's handler: the view's input runs one of its view codes.
std::function<void(ViewportCommands&, int)> viewInput(int code)
{
    return [code](ViewportCommands& view, int) { view.runInputCommand(code); };
}

OrvSMode* mainMapMode(MainFrame& frame)
{
    return frame.getFrameServices().getCurrentMode();
}

OrvSEngine* mainMapEngine(MainFrame& frame)
{
    return frame.getFrameServices().getEngine();
}

RuntimeEngine* mainMapRuntime(MainFrame& frame)
{
    OrvSEngine* engine = mainMapEngine(frame);
    return engine ? engine->getRuntimeEngine() : nullptr;
}

CharacterEditContext* mainMapEditContext(MainFrame& frame)
{
    return frame.getFrameServices().getCharacterEditContext();
}

bool mainMapCharacterSelected(MainFrame& frame)
{
    OrvSMode* mode = mainMapMode(frame);
    return mode && !mode->isCharacterSelectionEmpty();
}

bool mainMapNoMassObjectSelected(MainFrame& frame)
{
    OrvSMode* mode = mainMapMode(frame);
    return !mode || !mode->hasSelectedMassObjects();
}

bool mainMapEditingSingle(MainFrame& frame)
{
    const CharacterEditContext* context = mainMapEditContext(frame);
    return context && context->isEditingSingle();
}

bool mainMapPairMember(MainFrame& frame, int member)
{
    const CharacterEditContext* context = mainMapEditContext(frame);
    return frame.isCharacterDocument() && context && context->getCharacter(member) != nullptr;
}

bool mainMapMemberActive(MainFrame& frame, int member)
{
    const CharacterEditContext* context = mainMapEditContext(frame);
    return context && context->isActiveCharacter(member);
}

// A pane command: the pane shown or hidden, and its item checked while the
// pane is shown.
MainCommandAction togglePane()
{
    return runWithId(&MainFrame::OnTogglePane);
}

std::function<bool(MainFrame&)> paneShown(int id)
{
    return [id](MainFrame& frame) {
        const platform::ui::DockLayout* layout = frame.panes().getDockLayout();
        const platform::ui::DockPane* pane = frame.panes().paneOfToggle(id);
        return layout && pane && layout->paneShown(*pane);
    };
}

bool mainMapPlaying(MainFrame& frame, bool backward)
{
    const RuntimeEngine* runtime = mainMapRuntime(frame);
    return runtime && runtime->isPlayingBack() && runtime->isPlayingBackward() == backward;
}

bool mainMapCanStepFrames(MainFrame& frame)
{
    OrvSMode* mode = mainMapMode(frame);
    return frame.isSceneDocument() && mode && mode->canStepFrames();
}

void mainMapEditPairMember(MainFrame& frame, int member)
{
    frame.getFrameServices().setActiveEditCharacter(member, true);
}

// The handlers of the command classes, on the frame's commands.
MainCommandAction runEdit(void (RunEditCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) { (frame.commands().runEdit().*handler)(); });
}

MainCommandAction createDisplay(void (CreateDisplayCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) { (frame.commands().createDisplay().*handler)(); });
}

MainCommandAction createDisplay(void (CreateDisplayCommands::*handler)(int id))
{
    return run([handler](MainFrame& frame, int id) { (frame.commands().createDisplay().*handler)(id); });
}

MainCommandAction help(void (HelpCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) { (frame.commands().help().*handler)(); });
}

MainCommandAction gettingStarted()
{
    return run([](MainFrame& frame, int) { frame.gettingStarted().OnGettingStarted(); });
}

MainCommandAction windowDialog(void (WindowDialogCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) { (frame.commands().windowDialogs().*handler)(); });
}

MainCommandAction characterEdit(void (CharacterReloadCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) { (frame.commands().character().*handler)(); });
}

// The file commands show a QXException in a message box.
MainCommandAction sceneFile(void (SceneFileCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) {
        ReportedFailure::run([&] { (frame.commands().sceneFiles().*handler)(); });
    });
}

MainCommandAction importExport(void (ImportExportCommands::*handler)())
{
    return run([handler](MainFrame& frame, int) {
        ReportedFailure::run([&] { (frame.commands().importExport().*handler)(); });
    });
}

// The views stop drawing while the handler runs, resumed on every path.
MainCommandAction withViewsSuspended(MainCommandAction action)
{
    return run([handler = std::move(action.run)](MainFrame& frame, int id) {
        const SuspendedViews suspended(frame);
        handler(frame, id);
    });
}

// A granularity command: the mode is handed the granularity number.
MainCommandAction runGranularity(int granularity)
{
    return run([granularity](MainFrame& frame, int) {
        frame.commands().runEdit().OnSelectionGranularity(granularity);
    });
}

} // namespace

MainCommandRow row(int id, MainCommandAction action, MainUpdateRule update)
{
    return rangeRow(id, id, std::move(action), std::move(update));
}

MainCommandRow rangeRow(int first, int last, MainCommandAction action, MainUpdateRule update)
{
    MainCommandRow entry;
    entry.first = first;
    entry.last = last;
    entry.action = std::move(action);
    entry.update = std::move(update);
    return entry;
}

MainCommandAction run(void (MainFrame::*handler)())
{
    return {[handler](MainFrame& frame, int) { (frame.*handler)(); }};
}

MainCommandAction runWithId(void (MainFrame::*handler)(int id))
{
    return {[handler](MainFrame& frame, int id) { (frame.*handler)(id); }};
}

MainCommandAction run(std::function<void(MainFrame& frame, int id)> handler)
{
    return {std::move(handler)};
}

MainCommandAction nothing()
{
    return {[](MainFrame&, int) {}};
}

MainCommandAction elsewhere()
{
    return {};
}

MainUpdateRule always()
{
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Always;
    return rule;
}

MainUpdateRule scene()
{
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Scene;
    return rule;
}

MainUpdateRule character()
{
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Character;
    return rule;
}

MainUpdateRule noChange()
{
    return {};
}

MainUpdateRule noEntry()
{
    MainUpdateRule rule;
    rule.hasEntry = false;
    return rule;
}

MainUpdateRule enabledBy(bool (OrvSMode::*query)())
{
    return enabledWhen([query](MainFrame& frame) {
        OrvSMode* mode = mainMapMode(frame);
        return mode && (mode->*query)();
    });
}

MainUpdateRule enabledWhen(std::function<bool(MainFrame& frame)> condition)
{
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::When;
    rule.enabledWhen = std::move(condition);
    return rule;
}

MainUpdateRule sceneWhile(std::function<bool(MainFrame& frame)> condition)
{
    return enabledWhen(
        [condition = std::move(condition)](MainFrame& frame) { return frame.isSceneDocument() && condition(frame); });
}

std::function<bool(MainFrame&)> toolIs(std::vector<int> tools)
{
    return [tools = std::move(tools)](MainFrame& frame) {
        RenderView* view = frame.getRenderView();
        const int tool = view ? view->getToolType() : ToolNumbers::kCamera;
        return std::find(tools.begin(), tools.end(), tool) != tools.end();
    };
}

std::function<bool(MainFrame&)> poseToolModeIs(int mode)
{
    return [mode](MainFrame& frame) {
        RenderView* view = frame.getRenderView();
        return view && view->getToolType() == ToolNumbers::kPose && view->getPoseToolMode() == mode;
    };
}

std::function<bool(MainFrame&)> renderableVisible(int type)
{
    return [type](MainFrame& frame) {
        const OrvSEngine* engine = mainMapEngine(frame);
        return engine && engine->isRenderableTypeVisible(type);
    };
}

std::function<bool(MainFrame&)> never()
{
    return [](MainFrame&) { return false; };
}

const std::vector<MainCommandRow>& rows()
{
    using namespace CommandIds;
    using Type = OrvSEngine::RenderableType;
    static const std::vector<MainCommandRow> table = {
        // File menu and file commands.
        row(kSaveScene, elsewhere(), always()).keys(2, "Save Scene", "Ctrl+S"),
        row(kSaveSceneItem, elsewhere(), scene())
            .menu("&Save Scene\tCtrl+S")
            .toApplication(&ApplicationCommands::onSaveScene),
        row(kSaveSceneSpare, elsewhere(), scene()),
        row(kSaveSceneAs, elsewhere(), scene()).menu("Save Scene &As..."),
        row(kSaveCharacter, elsewhere(), character())
            .menu("&Save Character\tCtrl+S")
            .toApplication(&ApplicationCommands::onSaveCharacter),
        row(kSaveCharacterAs, elsewhere(), character())
            .menu("Save Character &As...")
            .toApplication(&ApplicationCommands::onSaveCharacterAs),
        row(kImport, importExport(&ImportExportCommands::onImport), enabledBy(&OrvSMode::canImport))
            .menu("&Import...")
            .keys(3, "Import", "I"),
        row(kExport, importExport(&ImportExportCommands::onExport), scene())
            .menu("E&xport...")
            .keys(4, "Export", "Ctrl+E"),
        row(kExportMovie, run([](MainFrame& frame, int) { frame.commands().exportMovie().run(); }), noChange())
            .menu("Export &Movie..."),
        row(kExportAll, importExport(&ImportExportCommands::onExportAll), scene()).menu("Expo&rt All..."),
        row(kBatchMode, windowDialog(&WindowDialogCommands::OnBatchMode), scene()),
        row(kAviTools, windowDialog(&WindowDialogCommands::OnAviTools), scene()),

        // Edit menu, tools and clipboard.
        row(kSelectionTool, runEdit(&RunEditCommands::OnSelectTool),
            enabledBy(&OrvSMode::canSelectSelectionTool).checked(toolIs({ToolNumbers::kSelection})))
            .menu("&Select")
            .keys(34, "Selection Tool", "R"),
        row(kMoveTool, runEdit(&RunEditCommands::OnMoveTool), always().checked(toolIs({ToolNumbers::kTranslate, ToolNumbers::kReshape})))
            .menu("&Move")
            .keys(35, "Move Tool", "Q"),
        row(kRotateTool, runEdit(&RunEditCommands::OnRotateTool), always().checked(toolIs({ToolNumbers::kRotate, ToolNumbers::kForceApplication})))
            .menu("&Rotate")
            .keys(36, "Rotate Tool", "W"),
        row(kScaleTool, runEdit(&RunEditCommands::OnScaleTool), always().checked(toolIs({ToolNumbers::kResize})))
            .menu("S&cale")
            .keys(37, "Scale Tool", "E"),
        row(kPoseMove, runEdit(&RunEditCommands::OnPoseMove), always().checked(poseToolModeIs(PoseTool::kMoveMode)))
            .menu("Pose Mo&ve")
            .keys(38, "Pose Move", "A"),
        row(kPoseRotate, runEdit(&RunEditCommands::OnPoseRotate), always().checked(poseToolModeIs(PoseTool::kRotateMode)))
            .menu("Pose Rot&ate")
            .keys(39, "Pose Rotate", "S"),
        row(kCameraTool, runEdit(&RunEditCommands::OnCameraTool), enabledBy(&OrvSMode::canSelectCameraTool).checked(toolIs({ToolNumbers::kCamera}))),
        row(kJointTool, runEdit(&RunEditCommands::OnJointTool), enabledBy(&OrvSMode::canSelectJointTool).checked(toolIs({ToolNumbers::kJoint}))),
        // The engine's granularity is always 0: never checked.
        row(kSelectionGranularity4, runGranularity(RunEditCommands::kGranularityCharacters), always().checked(never())),
        row(kSelectionGranularity2, runGranularity(RunEditCommands::kGranularityBodyParts), always().checked(never())),
        row(kSelectionGranularity3, runGranularity(RunEditCommands::kGranularityComponents), always().checked(never())),
        row(kSelectionGranularity1, runGranularity(RunEditCommands::kGranularityPrimitives), always().checked(never())),
        row(kCut, runEdit(&RunEditCommands::OnCut), enabledBy(&OrvSMode::canCut))
            .menu("C&ut")
            .keys(27, "Cut", "Ctrl+X"),
        row(kCopy, runEdit(&RunEditCommands::OnCopy), enabledBy(&OrvSMode::canCopy))
            .menu("C&opy")
            .keys(28, "Copy", "Ctrl+C"),
        row(kPaste, runEdit(&RunEditCommands::OnPaste), enabledBy(&OrvSMode::canPaste))
            .menu("&Paste")
            .keys(29, "Paste", "Ctrl+V"),
        row(kPasteObjects, runEdit(&RunEditCommands::OnPasteWithoutSuspension), enabledBy(&OrvSMode::canPasteSpecial)),
        row(kDelete, runEdit(&RunEditCommands::OnDelete), enabledBy(&OrvSMode::canDelete))
            .menu("&Delete")
            .keys(30, "Delete", "DELETE"),
        row(kUndo, runEdit(&RunEditCommands::OnUndo), enabledWhen([](MainFrame& frame) {
                OrvSEngine* engine = mainMapEngine(frame);
                return engine && engine->getCommandHistory().canUndo();
            })).menu("U&ndo").keys(31, "Undo", "Ctrl+Z"),
        row(kRedo, runEdit(&RunEditCommands::OnRedo), enabledWhen([](MainFrame& frame) {
                OrvSEngine* engine = mainMapEngine(frame);
                return engine && engine->getCommandHistory().canRedo();
            })).menu("R&edo").keys(32, "Redo", "Ctrl+Y"),
        row(kUndoHistory, windowDialog(&WindowDialogCommands::OnUndoHistory), always()).menu("Undo &History..."),
        row(kToggleActiveCharacter,
            run([](MainFrame& frame, int) { frame.getFrameServices().switchActiveEditCharacter(); }),
            enabledWhen([](MainFrame& frame) {
                return mainMapPairMember(frame, CharacterEditContext::kSimulationMember) &&
                       mainMapPairMember(frame, CharacterEditContext::kReferenceMember);
            })).menu("&Toggle Active Character").keys(13, "Toggle Active Character", "Ctrl+TAB"),
        row(kActivateSimulationCharacter,
            run([](MainFrame& frame, int) { mainMapEditPairMember(frame, CharacterEditContext::kSimulationMember); }),
            enabledWhen([](MainFrame& frame) {
                return mainMapPairMember(frame, CharacterEditContext::kSimulationMember);
            }).checked([](MainFrame& frame) {
                return mainMapMemberActive(frame, CharacterEditContext::kSimulationMember);
            })),
        row(kActivateReferenceCharacter,
            run([](MainFrame& frame, int) { mainMapEditPairMember(frame, CharacterEditContext::kReferenceMember); }),
            enabledWhen([](MainFrame& frame) {
                return mainMapPairMember(frame, CharacterEditContext::kReferenceMember);
            }).checked([](MainFrame& frame) {
                return mainMapMemberActive(frame, CharacterEditContext::kReferenceMember);
            })),

        // View menu: panes.
        row(kTogglePropertyEditor, togglePane(), always().checked(paneShown(kTogglePropertyEditor)))
            .menu("&Property Editor"),
        row(kToggleTimelineEditor, togglePane(),
            sceneWhile([](MainFrame& frame) { return frame.panes().paneOfToggle(kToggleTimelineEditor) != nullptr; })
                .checked(paneShown(kToggleTimelineEditor)))
            .menu("Timeline Editor"),
        row(kToggleMainToolbar, togglePane(), always().checked(paneShown(kToggleMainToolbar))).menu("Main Toolbar"),
        row(kToggleNodeView, togglePane(), always().checked(paneShown(kToggleNodeView)))
            .menu("&Node View")
            .keys(6, "Toggle Node View", "N"),
        row(kToggleMotionTransferEditor, togglePane(), always().checked(paneShown(kToggleMotionTransferEditor)))
            .menu("Motion Transfer Editor")
            .keys(7, "Toggle Motion Transfer Editor", "M"),
        row(kToggleSceneNotes, togglePane(), always().checked(paneShown(kToggleSceneNotes))).menu("Scene Notes"),
        row(kToggleOutput, togglePane(), always().checked(paneShown(kToggleOutput))).menu("Output"),

        // View menu: display.
        row(kShowMassObjects, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::MassObjects)))
            .menu("&Mass Objects"),
        row(kShowCollisionObjects, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::CollisionObjects)))
            .menu("&Collision Objects"),
        row(kShowFluidObjects, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::FluidObjects)))
            .menu("&Fluid Objects"),
        row(kShowGraphicalObjects, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::GraphicalObjects)))
            .menu("&Graphical Objects"),
        row(kShowBones, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::Bones)))
            .menu("&Bones"),
        row(kShowJoints, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::Joints)))
            .menu("&Joints"),
        row(kShowJointLimits, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::JointLimits)))
            .menu("Joint &Limits"),
        row(kShowCharacterCubes, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::CharacterCubes)))
            .menu("Character Cubes"),
        row(kShowMarkers, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), always().checked(renderableVisible(Type::Markers)))
            .menu("Markers"),
        row(kShowEvents, createDisplay(&CreateDisplayCommands::OnToggleRenderableType), scene().checked(renderableVisible(Type::Events)))
            .menu("Events"),
        // The view toggles the grid while there is one; the frame's handler
        // stands in without it.
        row(kToggleGrid, createDisplay(&CreateDisplayCommands::OnToggleGrid), always().checked([](MainFrame& frame) {
                return frame.getRenderView() && frame.getRenderView()->isGridVisible();
            }))
            .menu("Grid")
            .keys(10, "Toggle Grid", "G")
            .toView(viewInput(Input::kToggleGrid)),
        row(kToggleCameraTracking, createDisplay(&CreateDisplayCommands::OnToggleCameraTracking), scene().checked([](MainFrame& frame) {
                return frame.getRenderView() && frame.getRenderView()->isCameraTracking();
            })).menu("Camera Tracking").keys(12, "Toggle Camera Tracking", "C"),
        row(kApplyRenderableVisibility, createDisplay(&CreateDisplayCommands::OnApplyRenderableVisibility), always()),
        row(kToggleDisplayMode, createDisplay(&CreateDisplayCommands::OnToggleDisplayMode), always())
            .keys(8, "Toggle Display Mode", "Z"),
        row(kShadedView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kSkeletalView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kWireframeView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kMassWithSkeletonView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kCollisionWithSkeletonView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kFluidWithSkeletonView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), always()),
        row(kCharacterDocumentView, createDisplay(&CreateDisplayCommands::OnDisplayPreset), character()),
        row(kClearSelectionShowProperties, createDisplay(&CreateDisplayCommands::OnClearSelectionShowProperties), always()),

        // View menu: layout and viewports.
        row(kLockLayout, run(&MainFrame::OnLockLayout),
            always().checked([](MainFrame& frame) { return frame.isLayoutLocked(); }))
            .menu("Lock Layout")
            .keys(5, "Lock Layout", "Ctrl+Shift+L"),
        row(kResetLayout, run(&MainFrame::OnResetLayout), scene()).menu("Reset Layout"),
        row(kFullScreen, run(&MainFrame::OnFullScreen),
            always().checked([](MainFrame& frame) { return frame.isFullScreen(); }))
            .menu("Full Screen")
            .keys(26, "Full Screen", "Ctrl+Shift+F"),
        row(kLeaveFullScreen, run([](MainFrame& frame, int) {
                if (frame.isFullScreen())
                    frame.OnFullScreen();
            }),
            always()),
        row(kToggleSaveLayoutOnExit, run(&MainFrame::toggleSaveLayoutOnExit),
            always().checked([](MainFrame& frame) { return frame.isSaveLayoutOnExit(); })),
        row(kSaveBarState, run(&MainFrame::saveBarState), scene()),
        row(kRestoreLayout, run(&MainFrame::OnRestoreLayout), scene()),
        row(kLoadViewport, sceneFile(&SceneFileCommands::loadViewport), scene()).menu("Load Viewport..."),
        row(kSaveViewport, createDisplay(&CreateDisplayCommands::OnSaveViewport), scene()).menu("Save Viewport..."),
        row(kGraphViewProperties,
            run([](MainFrame& frame, int) { frame.getFrameServices().showGraphViewProperties(); }), always()),

        // Character menu.
        row(kAddCharacter, runEdit(&RunEditCommands::OnAddCharacter), scene()).menu("&Add Character..."),
        row(kCharacterRigSetup, nothing(), always()),
        row(kEditCharacterInScene, characterEdit(&CharacterReloadCommands::editCharacterInScene), sceneWhile([](MainFrame& frame) {
                return !mainMapEditingSingle(frame) && mainMapCharacterSelected(frame);
            })).menu("&Edit Character In Scene..."),
        row(kEndCharacterInSceneEdit,
            run([](MainFrame& frame, int) { frame.getFrameServices().endCharacterInSceneEdit(); }),
            sceneWhile(mainMapEditingSingle)),
        row(kReloadCharacter, withViewsSuspended(characterEdit(&CharacterReloadCommands::reloadCharacter)), sceneWhile(mainMapCharacterSelected))
            .menu("Re&load Character...", "&Reload Character...")
            .keys(51, "Reload Character", "Ctrl+L"),
        row(kUpgradeCharacter, withViewsSuspended(run([](MainFrame& frame, int) { frame.commands().character().upgradeCharacter(frame); })), enabledWhen([](MainFrame& frame) {
                return frame.isCharacterDocument() || (frame.isSceneDocument() && mainMapCharacterSelected(frame));
            })).menu("&Upgrade Character..."),
        row(kCreateActivePoseEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create Active &Pose Event"),
        row(kCreateBehaviourEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create &Behaviour Event"),
        row(kCreateConstraintEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create &Constraint Event"),
        row(kCreateForceEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create &Force Event"),
        row(kCreateSeverEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create Se&ver Event"),
        row(kCreateAnimationEvent, importExport(&ImportExportCommands::onImport), scene())
            .menu("Create A&nimation Event"),
        row(kCreateMotionTransferEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create Motion &Transfer Event"),
        row(kCreateSimulationEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create Si&mulation Event"),
        row(kCreateTransitionEvent, createDisplay(&CreateDisplayCommands::OnCreateEvent), scene())
            .menu("Create Transition Event"),
        row(kLoadPose, sceneFile(&SceneFileCommands::loadPose), always()).menu("Load Pose...", "Load &Pose..."),
        row(kSavePose, sceneFile(&SceneFileCommands::savePose), always()).menu("Save Pose..."),
        row(kResetPose, createDisplay(&CreateDisplayCommands::OnResetPose), enabledBy(&OrvSMode::canResetPose))
            .menu("Reset Pose"),
        row(kEditDisabledCollisionPairs, createDisplay(&CreateDisplayCommands::OnEditDisabledCollisionPairs), scene()),
        row(kCreateKey, createDisplay(&CreateDisplayCommands::OnCreateKey), scene())
            .menu("Create &Key")
            .keys(52, "Create Key", "B"),
        row(kMirrorLeftToRight, createDisplay(&CreateDisplayCommands::OnMirror), character())
            .menu("&Mirror Left to Right")
            .keys(40, "Mirror Left To Right", "Alt+LEFT"),
        row(kMirrorRightToLeft, createDisplay(&CreateDisplayCommands::OnMirror), character())
            .menu("Mirror Right to Left")
            .keys(41, "Mirror Right To Left", "Alt+RIGHT"),
        row(kMirrorSelectedLeftToRight, createDisplay(&CreateDisplayCommands::OnMirror), character())
            .menu("Mirror Selected Left To Right")
            .keys(42, "Mirror Selected Left To Right", "Ctrl+Alt+LEFT"),
        row(kMirrorSelectedRightToLeft, createDisplay(&CreateDisplayCommands::OnMirror), character())
            .menu("Mirror Selected Right To Left")
            .keys(43, "Mirror Selected Right To Left", "Ctrl+Alt+RIGHT"),

        // Environment menu and object creation.
        row(kCreateMassBox, createDisplay(&CreateDisplayCommands::OnCreateObject), scene())
            .menu("Create Box Mass Object"),
        row(kCreateMassSphere, createDisplay(&CreateDisplayCommands::OnCreateObject), scene())
            .menu("Create Sphere Mass Object"),
        row(kCreateMassCylinder, createDisplay(&CreateDisplayCommands::OnCreateObject), scene())
            .menu("Create Cylinder Mass Object"),
        row(kCreateMassSphyl, createDisplay(&CreateDisplayCommands::OnCreateObject), scene())
            .menu("Create Sphyl Mass Object"),
        row(kCreateChildMassBox, createDisplay(&CreateDisplayCommands::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphere, createDisplay(&CreateDisplayCommands::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassCylinder, createDisplay(&CreateDisplayCommands::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphyl, createDisplay(&CreateDisplayCommands::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateCollisionBox, createDisplay(&CreateDisplayCommands::OnCreateObject), always())
            .menu("Create Box Collision Object", "Create &Box Collision Object"),
        row(kCreateCollisionSphere, createDisplay(&CreateDisplayCommands::OnCreateObject), always())
            .menu("Create Sphere Collision Object", "Create &Sphere Collision Object"),
        row(kCreateCollisionCylinder, createDisplay(&CreateDisplayCommands::OnCreateObject), always())
            .menu("Create Cylinder Collision Object", "Create &Cylinder Collision Object"),
        row(kCreateCollisionSphyl, createDisplay(&CreateDisplayCommands::OnCreateObject), always())
            .menu("Create Sphyl Collision Object", "Create Sp&hyl Collision Object"),
        row(kCreateLooseCollisionBox, createDisplay(&CreateDisplayCommands::OnCreateObject), always()),
        row(kCreateLooseCollisionSphere, createDisplay(&CreateDisplayCommands::OnCreateObject), always()),
        row(kCreateLooseCollisionCylinder, createDisplay(&CreateDisplayCommands::OnCreateObject), always()),
        row(kCreateLooseCollisionSphyl, createDisplay(&CreateDisplayCommands::OnCreateObject), always()),
        row(kCreateFluidBox, createDisplay(&CreateDisplayCommands::OnCreateFluidObject), always())
            .menu("Create Box Fluid Object"),
        row(kCreateFluidSphere, createDisplay(&CreateDisplayCommands::OnCreateFluidObject), always())
            .menu("Create Sphere Fluid Object"),
        row(kCreateFluidCylinder, createDisplay(&CreateDisplayCommands::OnCreateFluidObject), always())
            .menu("Create Cylinder Fluid Object"),
        row(kCreateFluidSphyl, createDisplay(&CreateDisplayCommands::OnCreateFluidObject), always())
            .menu("Create Sphyl Fluid Object"),
        row(kCreateHingeJoint, createDisplay(&CreateDisplayCommands::OnCreateHingeJoint), scene()),
        row(kCreateJointKind0, createDisplay(&CreateDisplayCommands::OnCreateJoint), scene()),
        row(kCreateJointKind1, createDisplay(&CreateDisplayCommands::OnCreateJoint), scene()),
        row(kCreateJointKind2, createDisplay(&CreateDisplayCommands::OnCreateJoint), scene()),
        row(kCreateJointKind3, createDisplay(&CreateDisplayCommands::OnCreateJoint), scene()),
        row(kCreateJointKind4, createDisplay(&CreateDisplayCommands::OnCreateJoint), scene()),
        row(kIdleJointCommand1, nothing(), scene()),
        row(kIdleJointCommand2, nothing(), scene()),
        row(kIdleJointCommand3, nothing(), scene()),
        row(kCreateCamera, createDisplay(&CreateDisplayCommands::OnCreateCamera), scene()).menu("Create Camera"),
        row(kLoadEnvironment, sceneFile(&SceneFileCommands::loadEnvironment), scene()).menu("Load Environment..."),
        row(kSaveEnvironment, sceneFile(&SceneFileCommands::saveEnvironment), scene()).menu("Save Environment..."),
        row(kAddToEnvironment, sceneFile(&SceneFileCommands::addToEnvironment), scene()).menu("Add To Environment..."),
        row(kUseDefaultGround, createDisplay(&CreateDisplayCommands::OnUseDefaultGround), always().checked([](MainFrame& frame) {
                const RuntimeEngine* runtime = mainMapRuntime(frame);
                const World* world = runtime ? runtime->getWorld() : nullptr;
                return world && world->getScene().getUseDefaultGround();
            })).menu("Use Default Ground"),
        row(kSelectionOperationA, createDisplay(&CreateDisplayCommands::OnSelectionOperationA), scene()),
        row(kSelectionOperationB, createDisplay(&CreateDisplayCommands::OnSelectionOperationB), scene()),

        // Simulation menu and playback.
        row(kSimulate, runEdit(&RunEditCommands::startSimulation), scene())
            .menu("&Simulate")
            .keys(44, "Simulate", "Ctrl+SPACE"),
        row(kPlayStop, runEdit(&RunEditCommands::OnPlayStop), scene().checked([](MainFrame& frame) { return mainMapPlaying(frame, false); }))
            .menu("&Play/Stop")
            .keys(45, "Play/Stop", "SPACE"),
        row(kPlayBackwards, runEdit(&RunEditCommands::OnPlayBackwards), scene().checked([](MainFrame& frame) { return mainMapPlaying(frame, true); }))
            .menu("Play &Backwards")
            .keys(46, "Play Backwards", "Alt+SPACE"),
        row(kClearFrames, runEdit(&RunEditCommands::OnClearFrames), scene()).menu("&Clear Frames"),
        row(kGoToStartFrame, runEdit(&RunEditCommands::OnGoToFirstFrame), scene())
            .menu("Go To &First Frame")
            .keys(47, "Go To Start Frame", "Ctrl+LEFT"),
        row(kGoToPreviousFrame, runEdit(&RunEditCommands::OnGoToPreviousFrame), scene())
            .menu("Go To P&revious Frame")
            .keys(50, "Go To Previous Frame", "LEFT"),
        row(kGoToNextFrame, runEdit(&RunEditCommands::OnGoToNextFrame), scene())
            .menu("Go To &Next Frame")
            .keys(49, "Go To Next Frame", "RIGHT"),
        row(kGoToEndFrame, runEdit(&RunEditCommands::OnGoToLastFrame), scene())
            .menu("Go To &Last Frame")
            .keys(48, "Go To End Frame", "Ctrl+RIGHT"),
        row(kSimulateOrStop, runEdit(&RunEditCommands::OnSimulateOrStop), scene().checked([](MainFrame& frame) {
                const RuntimeEngine* runtime = mainMapRuntime(frame);
                return runtime && runtime->isSimulating();
            })),
        row(kStop, runEdit(&RunEditCommands::OnStop), scene()),
        row(kSingleStep, runEdit(&RunEditCommands::OnSingleStep), scene()),
        row(kPlayForward, runEdit(&RunEditCommands::OnPlayForward), scene()),
        row(kPlayBackward, runEdit(&RunEditCommands::OnPlayBackward), scene()),
        row(kIncreaseStrobeRange, runEdit(&RunEditCommands::OnIncreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kDecreaseStrobeRange, runEdit(&RunEditCommands::OnDecreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kToggleStrobing, createDisplay(&CreateDisplayCommands::OnToggleStrobing), scene())
            .keys(11, "Toggle Strobing", "Ctrl+Shift+S"),

        // Options and Help menus.
        row(kDisplayOptions, windowDialog(&WindowDialogCommands::OnDisplayOptions), always()).menu("&Display..."),
        row(kKeyboardOptions, windowDialog(&WindowDialogCommands::OnKeyboard), always()).menu("&Keyboard..."),
        row(kVersionControl, run([](MainFrame& frame, int) { frame.getFrameServices().showVersionControlDialog(); }),
            noEntry()).menu("&Version Control..."),
        row(kHelp, help(&HelpCommands::OnHelp), noEntry()).menu("kestrova &Help").keys(53, "Help", "F1"),
        row(kForum, help(&HelpCommands::OnForum), noChange()).menu("kestrova &Forum"),
        row(kGettingStarted, gettingStarted(), noChange()).menu("kestrova &Getting Started"),

        // Developer and viewport context commands.
        row(kStartProfiler,
            run([](MainFrame&, int) { GraphEngine::startProfiler(GraphEngine::kProfilerFileName); }), scene()),
        row(kStressTestTimeRuler, windowDialog(&WindowDialogCommands::OnStressTestTimeRuler), noEntry()),
        row(kSelectCamera, createDisplay(&CreateDisplayCommands::OnSelectCamera), always()),
        rangeRow(kFirstSelectItem, kLastSelectItem, createDisplay(&CreateDisplayCommands::OnSelectCharacter), always()),
        rangeRow(kFirstShowHideItem, kLastShowHideItem, createDisplay(&CreateDisplayCommands::OnShowHideCharacter), always()),
        row(kSaveSceneThroughMode, windowDialog(&WindowDialogCommands::OnSaveScene), noEntry()),
    };
    return table;
}

const std::vector<MainCommandRow>& otherRows()
{
    using namespace CommandIds;
    const auto application = [](int id, void (ApplicationCommands::*handler)()) {
        return row(id, elsewhere(), noEntry()).toApplication(handler);
    };
    // A viewport command: the view runs it, the frame's map holds nothing.
    const auto view = [](int id, std::function<void(ViewportCommands&, int)> handler) {
        return row(id, elsewhere(), noEntry()).toView(std::move(handler));
    };
    const auto layout = [](void (ViewportCommands::*handler)()) {
        return [handler](ViewportCommands& view, int) { (view.*handler)(); };
    };
    const auto isTrue = [](bool (ViewportCommands::*query)()) {
        return [query](ViewportCommands& view, int) { return (view.*query)(); };
    };
    const auto camera = [&view](int id, const char* name) {
        return view(id, [name](ViewportCommands& target, int) { target.showCamera(name); })
            .viewCheck([name](ViewportCommands& target, int) { return target.showsCamera(name); });
    };
    static const std::vector<MainCommandRow> table = {
        // The application object's file commands, About and Exit.
        application(kNewScene, &ApplicationCommands::onFileNew).menu("&New Scene...", "N&ew Scene...").keys(0, "New Scene", "Ctrl+N"),
        application(kOpenScene, &ApplicationCommands::onFileOpen).menu("&Open Scene...", "Open S&cene...").keys(1, "Open Scene", "Ctrl+O"),
        application(kNewCharacter, &ApplicationCommands::onNewCharacter).menu("N&ew Character...", "&New Character..."),
        application(kOpenCharacter, &ApplicationCommands::onOpenCharacter).menu("Open &Character...", "&Open Character..."),
        // "Recent File" stands for the recent-file list, which the frame's
        // menus show in its place, one item per file; while the list is
        // empty it shows greyed, having nothing to open.
        rangeRow(kFirstRecentFile, kLastRecentFile, elsewhere(),
                 enabledWhen([](MainFrame& frame) {
                     return !frame.getFrameServices().getRecentFileMenuTexts().empty();
                 }))
            .menu("Recent File")
            .toApplication(&ApplicationCommands::onOpenRecentFile),
        application(kAbout, &ApplicationCommands::onAppAbout).menu("&About kestrova..."),
        application(kExit, &ApplicationCommands::onAppExit).menu("Exi&t", "E&xit"),

        // The viewport view's own commands.
        view(kToggleCoordinateSystem, viewInput(Input::kToggleCoordinateSystem))
            .menu("&Toggle Coordinate System", "Toggle &Coordinate System")
            .keys(33, "Toggle Coordinate System", "X"),
        view(kFocusViewport, viewInput(Input::kFocusViewport)).menu("Focus Viewport").keys(24, "Focus Viewport", "Ctrl+F"),
        view(kResetViewport, viewInput(Input::kResetViewport)).menu("Reset Viewport").keys(25, "Reset Viewport", "Ctrl+R"),
        view(kOrthoLock, layout(&ViewportCommands::toggleOrthoLock))
            .viewCheck(isTrue(&ViewportCommands::isOrthoLocked))
            .menu("Ortho Lock"),
        view(kToggleMultipleViewports, viewInput(Input::kToggleMultiView)).keys(9, "Toggle Multiple Viewports", "V"),
        view(kPerspectiveView, viewInput(Input::kPerspectiveView)).keys(14, "Perspective View", "P"),
        view(kFrontBackView, viewInput(Input::kFrontBackView)).keys(15, "Front/Back View", "F"),
        view(kLeftRightView, viewInput(Input::kLeftRightView)).keys(16, "Left/Right View", "L"),
        view(kTopBottomView, viewInput(Input::kTopBottomView)).keys(17, "Top/Bottom View", "T"),
        view(kCustomView1, viewInput(Input::kTopLeftViewport)).keys(18, "Custom View 1", "1"),
        view(kCustomView2, viewInput(Input::kTopRightViewport)).keys(19, "Custom View 2", "2"),
        view(kCustomView3, viewInput(Input::kBottomLeftViewport)).keys(20, "Custom View 3", "3"),
        view(kCustomView4, viewInput(Input::kBottomRightViewport)).keys(21, "Custom View 4", "4"),
        view(kZoomIn, viewInput(Input::kZoomIn)).keys(22, "Zoom In", "NUMPLUS"),
        view(kZoomOut, viewInput(Input::kZoomOut)).keys(23, "Zoom Out", "NUMSUB"),
        view(kMultiView, layout(&ViewportCommands::showFourViews)).viewCheck(isTrue(&ViewportCommands::showsFourViews)),
        view(kCurrentViewOnly, layout(&ViewportCommands::showCurrentViewOnly))
            .viewCheck(isTrue(&ViewportCommands::showsCurrentViewOnly)),
        // The toolbar's toggle shows no check mark.
        view(kToggleMultipleViewportsButton, layout(&ViewportCommands::toggleViewLayout)),
        view(kLinkedCameras, layout(&ViewportCommands::toggleLinkedCameras))
            .viewCheck(isTrue(&ViewportCommands::areCamerasLinked)),
        camera(kPerspCamera, "Perspective View"),
        camera(kTopCamera, "Top View"),
        camera(kSideCamera, "Left View"),
        camera(kFrontCamera, "Front View"),
        camera(kBottomCamera, "Bottom View"),
        camera(kRightCamera, "Right View"),
        camera(kBackCamera, "Back View"),
        // "cam1" to "cam9" show the list's cameras 0 to 8, "cam0" the tenth.
        rangeRow(kFirstCameraList, kLastCameraList, elsewhere(), noEntry())
            .toView([](ViewportCommands& target, int id) { target.showListedCamera(id - kFirstCameraList); })
            .viewCheck([](ViewportCommands& target, int id) { return target.showsListedCamera(id - kFirstCameraList); }),
    };
    return table;
}

const MainCommandRow* find(int id)
{
    for (const std::vector<MainCommandRow>* list : {&rows(), &otherRows()})
        for (const MainCommandRow& entry : *list)
            if (id >= entry.first && id <= entry.last)
                return &entry;
    return nullptr;
}

const char* menuLabel(int id, bool characterMenu)
{
    const MainCommandRow* entry = find(id);
    if (!entry || !entry->label)
        throw std::logic_error("command " + std::to_string(id) + " has no menu label");
    return characterMenu && entry->characterLabel ? entry->characterLabel : entry->label;
}

const MainCommandRow* findViewRow(int id)
{
    const MainCommandRow* entry = find(id);
    return entry && entry->viewRun ? entry : nullptr;
}

bool isApplicationCommand(int id)
{
    const MainCommandRow* entry = find(id);
    return entry && entry->applicationRun;
}

std::vector<KeyCommand> keyCommands()
{
    std::vector<KeyCommand> commands;
    for (const std::vector<MainCommandRow>* list : {&rows(), &otherRows()})
        for (const MainCommandRow& entry : *list)
            if (entry.key.name)
                commands.push_back({entry.first, entry.key.name, entry.key.place, entry.key.defaultKey});
    return commands;
}

void build(MainFrame& frame, platform::ui::CommandMap& map)
{
    std::vector<MainCommandRow> entries = rows();
    entries.insert(entries.end(), otherRows().begin(), otherRows().end());
    for (const MainCommandRow& entry : entries) {
        if (entry.action.run) {
            auto action = entry.action.run;
            map.addCommandRange(entry.first, entry.last, [&frame, action](int id) { action(frame, id); });
        }
        if (!entry.update.hasEntry)
            continue;
        const MainUpdateRule rule = entry.update;
        map.addUpdateRange(entry.first, entry.last, [&frame, rule](int, platform::ui::CommandUpdate& update) {
            switch (rule.enabling) {
            case MainUpdateRule::Enabling::Always:
                update.enable(true);
                break;
            case MainUpdateRule::Enabling::Scene:
                update.enable(frame.isSceneDocument());
                break;
            case MainUpdateRule::Enabling::Character:
                update.enable(frame.isCharacterDocument());
                break;
            case MainUpdateRule::Enabling::When:
                update.enable(rule.enabledWhen(frame));
                break;
            case MainUpdateRule::Enabling::Untouched:
                break;
            }
            if (rule.checkedWhile)
                update.setCheck(rule.checkedWhile(frame));
        });
    }
}

} // namespace MainCommandMap
