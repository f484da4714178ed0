#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/MainFrame.h"
#include "app/shell/frame/MainFrameServices.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/ConsoleWnd.h"
#include "app/views/panels/NodeView.h"
#include "app/views/panels/PropertyViewFrame.h"
#include "app/views/panels/RigEditorFrame.h"
#include "app/views/panels/SceneNotesFrame.h"
#include "app/views/timeline/Frame.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/DockPane.h"
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/GraphEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tools/PoseTool.h"
#include "tools/ToolNumbers.h"

#include <algorithm>

// How to read a row: row(id, what the frame runs, the update rule). A rule
// written always().checked(condition) enables the item and sets its check
// mark from the condition.

MainUpdateRule MainUpdateRule::checked(std::function<bool(MainFrame& frame)> condition) const
{
    MainUpdateRule rule = *this;
    rule.checkedWhile = std::move(condition);
    return rule;
}

namespace MainCommandMap {

namespace {

using QXData::CharacterEditContext;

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

bool mainMapPaneShown(MainFrame& frame, platform::ui::DockPane* pane)
{
    const platform::ui::DockLayout* layout = frame.getDockLayout();
    return layout && pane && layout->paneShown(*pane);
}

std::function<bool(MainFrame&)> mainMapPane(platform::ui::DockPane* (*paneOf)(MainFrame&))
{
    return [paneOf](MainFrame& frame) { return mainMapPaneShown(frame, paneOf(frame)); };
}

platform::ui::DockPane* mainMapTimelinePane(MainFrame& frame)
{
    return frame.getTimelineFrame() ? &frame.getTimelineFrame()->pane() : nullptr;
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

// A granularity command: the mode is handed the granularity number.
MainCommandAction runGranularity(int granularity)
{
    return run([granularity](MainFrame& frame, int) { frame.OnSelectionGranularity(granularity); });
}

} // namespace

MainCommandRow row(int id, MainCommandAction action, MainUpdateRule update)
{
    return {id, id, std::move(action), std::move(update)};
}

MainCommandRow rangeRow(int first, int last, MainCommandAction action, MainUpdateRule update)
{
    return {first, last, std::move(action), std::move(update)};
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
        row(kSaveScene, elsewhere(), always()),
        row(kSaveSceneItem, elsewhere(), scene()),
        row(kSaveSceneSpare, elsewhere(), scene()),
        row(kSaveSceneAs, elsewhere(), scene()),
        row(kSaveCharacter, elsewhere(), character()),
        row(kSaveCharacterAs, elsewhere(), character()),
        row(kImport, run(&MainFrame::OnImport), enabledBy(&OrvSMode::canImport)),
        row(kExport, run(&MainFrame::OnExport), scene()),
        row(kExportMovie, run(&MainFrame::OnExportMovie), noChange()),
        row(kExportAll, run(&MainFrame::OnExportAll), scene()),
        row(kBatchMode, run(&MainFrame::OnBatchMode), scene()),
        row(kAviTools, run(&MainFrame::OnAviTools), scene()),

        // Edit menu, tools and clipboard.
        row(kSelectionTool, run(&MainFrame::OnSelectTool),
            enabledBy(&OrvSMode::canSelectSelectionTool).checked(toolIs({ToolNumbers::kSelection}))),
        row(kMoveTool, run(&MainFrame::OnMoveTool), always().checked(toolIs({ToolNumbers::kTranslate, ToolNumbers::kReshape}))),
        row(kRotateTool, run(&MainFrame::OnRotateTool), always().checked(toolIs({ToolNumbers::kRotate, ToolNumbers::kForceApplication}))),
        row(kScaleTool, run(&MainFrame::OnScaleTool), always().checked(toolIs({ToolNumbers::kResize}))),
        row(kPoseMove, run(&MainFrame::OnPoseMove), always().checked(poseToolModeIs(PoseTool::kMoveMode))),
        row(kPoseRotate, run(&MainFrame::OnPoseRotate), always().checked(poseToolModeIs(PoseTool::kRotateMode))),
        row(kCameraTool, run(&MainFrame::OnCameraTool), enabledBy(&OrvSMode::canSelectCameraTool).checked(toolIs({ToolNumbers::kCamera}))),
        row(kJointTool, run(&MainFrame::OnJointTool), enabledBy(&OrvSMode::canSelectJointTool).checked(toolIs({ToolNumbers::kJoint}))),
        // The engine's granularity is always 0: never checked.
        row(kSelectionGranularity4, runGranularity(MainFrame::kGranularityCharacters), always().checked(never())),
        row(kSelectionGranularity2, runGranularity(MainFrame::kGranularityBodyParts), always().checked(never())),
        row(kSelectionGranularity3, runGranularity(MainFrame::kGranularityComponents), always().checked(never())),
        row(kSelectionGranularity1, runGranularity(MainFrame::kGranularityPrimitives), always().checked(never())),
        row(kCut, run(&MainFrame::OnCut), enabledBy(&OrvSMode::canCut)),
        row(kCopy, run(&MainFrame::OnCopy), enabledBy(&OrvSMode::canCopy)),
        row(kPaste, run(&MainFrame::OnPaste), enabledBy(&OrvSMode::canPaste)),
        row(kPasteObjects, run(&MainFrame::OnPasteWithoutSuspension), enabledBy(&OrvSMode::canPasteSpecial)),
        row(kDelete, run(&MainFrame::OnDelete), enabledBy(&OrvSMode::canDelete)),
        row(kUndo, run(&MainFrame::OnUndo), enabledWhen([](MainFrame& frame) {
                OrvSEngine* engine = mainMapEngine(frame);
                return engine && engine->getCommandHistory().canUndo();
            })),
        row(kRedo, run(&MainFrame::OnRedo), enabledWhen([](MainFrame& frame) {
                OrvSEngine* engine = mainMapEngine(frame);
                return engine && engine->getCommandHistory().canRedo();
            })),
        row(kUndoHistory, run(&MainFrame::OnUndoHistory), always()),
        row(kToggleActiveCharacter,
            run([](MainFrame& frame, int) { frame.getFrameServices().switchActiveEditCharacter(); }),
            enabledWhen([](MainFrame& frame) {
                return mainMapPairMember(frame, CharacterEditContext::kSimulationMember) &&
                       mainMapPairMember(frame, CharacterEditContext::kReferenceMember);
            })),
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
        row(kTogglePropertyEditor, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane([](MainFrame& frame) {
                return frame.getPropertyViewFrame() ? frame.getPropertyViewFrame()->pane() : nullptr;
            }))),
        row(kToggleTimelineEditor, runWithId(&MainFrame::OnTogglePane),
            sceneWhile([](MainFrame& frame) { return mainMapTimelinePane(frame) != nullptr; })
                .checked(mainMapPane(mainMapTimelinePane))),
        row(kToggleMainToolbar, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane([](MainFrame& frame) {
                return frame.getButtonPanel() ? frame.getButtonPanel()->pane() : nullptr;
            }))),
        row(kToggleNodeView, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane(
                [](MainFrame& frame) { return frame.getNodeView() ? frame.getNodeView()->pane() : nullptr; }))),
        row(kToggleMotionTransferEditor, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane([](MainFrame& frame) {
                return frame.getRigEditorFrame() ? frame.getRigEditorFrame()->pane() : nullptr;
            }))),
        row(kToggleSceneNotes, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane([](MainFrame& frame) {
                return frame.getSceneNotesFrame() ? frame.getSceneNotesFrame()->pane() : nullptr;
            }))),
        row(kToggleOutput, runWithId(&MainFrame::OnTogglePane),
            always().checked(mainMapPane(
                [](MainFrame& frame) { return frame.getConsole() ? frame.getConsole()->pane() : nullptr; }))),

        // View menu: display.
        row(kShowMassObjects, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::MassObjects))),
        row(kShowCollisionObjects, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::CollisionObjects))),
        row(kShowFluidObjects, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::FluidObjects))),
        row(kShowGraphicalObjects, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::GraphicalObjects))),
        row(kShowBones, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::Bones))),
        row(kShowJoints, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::Joints))),
        row(kShowJointLimits, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::JointLimits))),
        row(kShowCharacterCubes, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::CharacterCubes))),
        row(kShowMarkers, runWithId(&MainFrame::OnToggleRenderableType), always().checked(renderableVisible(Type::Markers))),
        row(kShowEvents, runWithId(&MainFrame::OnToggleRenderableType), scene().checked(renderableVisible(Type::Events))),
        row(kToggleGrid, run(&MainFrame::OnToggleGrid), always().checked([](MainFrame& frame) {
                return frame.getRenderView() && frame.getRenderView()->isGridVisible();
            })),
        row(kToggleCameraTracking, run(&MainFrame::OnToggleCameraTracking), scene().checked([](MainFrame& frame) {
                return frame.getRenderView() && frame.getRenderView()->isCameraTracking();
            })),
        row(kApplyRenderableVisibility, run(&MainFrame::OnApplyRenderableVisibility), always()),
        row(kToggleDisplayMode, run(&MainFrame::OnToggleDisplayMode), always()),
        row(kShadedView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kSkeletalView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kWireframeView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kMassWithSkeletonView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kCollisionWithSkeletonView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kFluidWithSkeletonView, runWithId(&MainFrame::OnDisplayPreset), always()),
        row(kCharacterDocumentView, runWithId(&MainFrame::OnDisplayPreset), character()),
        row(kClearSelectionShowProperties, run(&MainFrame::OnClearSelectionShowProperties), always()),

        // View menu: layout and viewports.
        row(kLockLayout, run(&MainFrame::OnLockLayout),
            always().checked([](MainFrame& frame) { return frame.isLayoutLocked(); })),
        row(kResetLayout, run(&MainFrame::OnResetLayout), scene()),
        row(kFullScreen, run(&MainFrame::OnFullScreen),
            always().checked([](MainFrame& frame) { return frame.isFullScreen(); })),
        row(kLeaveFullScreen, run([](MainFrame& frame, int) {
                if (frame.isFullScreen())
                    frame.OnFullScreen();
            }),
            always()),
        row(kToggleSaveLayoutOnExit, run(&MainFrame::toggleSaveLayoutOnExit),
            always().checked([](MainFrame& frame) { return frame.isSaveLayoutOnExit(); })),
        row(kSaveBarState, run(&MainFrame::saveBarState), scene()),
        row(kRestoreLayout, run(&MainFrame::OnRestoreLayout), scene()),
        row(kLoadViewport, run(&MainFrame::OnLoadViewport), scene()),
        row(kSaveViewport, run(&MainFrame::OnSaveViewport), scene()),
        row(kGraphViewProperties,
            run([](MainFrame& frame, int) { frame.getFrameServices().showGraphViewProperties(); }), always()),

        // Character menu.
        row(kAddCharacter, run(&MainFrame::OnAddCharacter), scene()),
        row(kCharacterRigSetup, nothing(), always()),
        row(kEditCharacterInScene, run(&MainFrame::OnEditCharacterInScene), sceneWhile([](MainFrame& frame) {
                return !mainMapEditingSingle(frame) && mainMapCharacterSelected(frame);
            })),
        row(kEndCharacterInSceneEdit,
            run([](MainFrame& frame, int) { frame.getFrameServices().endCharacterInSceneEdit(); }),
            sceneWhile(mainMapEditingSingle)),
        row(kReloadCharacter, run(&MainFrame::OnReloadCharacter), sceneWhile(mainMapCharacterSelected)),
        row(kUpgradeCharacter, run(&MainFrame::OnUpgradeCharacter), enabledWhen([](MainFrame& frame) {
                return frame.isCharacterDocument() || (frame.isSceneDocument() && mainMapCharacterSelected(frame));
            })),
        row(kCreateActivePoseEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateBehaviourEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateConstraintEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateForceEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateSeverEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateAnimationEvent, run(&MainFrame::OnImport), scene()),
        row(kCreateMotionTransferEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateSimulationEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kCreateTransitionEvent, runWithId(&MainFrame::OnCreateEvent), scene()),
        row(kLoadPose, run(&MainFrame::OnLoadPose), always()),
        row(kSavePose, run(&MainFrame::OnSavePose), always()),
        row(kResetPose, run(&MainFrame::OnResetPose), enabledBy(&OrvSMode::canResetPose)),
        row(kEditDisabledCollisionPairs, run(&MainFrame::OnEditDisabledCollisionPairs), scene()),
        row(kCreateKey, run(&MainFrame::OnCreateKey), scene()),
        row(kMirrorLeftToRight, runWithId(&MainFrame::OnMirror), character()),
        row(kMirrorRightToLeft, runWithId(&MainFrame::OnMirror), character()),
        row(kMirrorSelectedLeftToRight, runWithId(&MainFrame::OnMirror), character()),
        row(kMirrorSelectedRightToLeft, runWithId(&MainFrame::OnMirror), character()),

        // Environment menu and object creation.
        row(kCreateMassBox, runWithId(&MainFrame::OnCreateObject), scene()),
        row(kCreateMassSphere, runWithId(&MainFrame::OnCreateObject), scene()),
        row(kCreateMassCylinder, runWithId(&MainFrame::OnCreateObject), scene()),
        row(kCreateMassSphyl, runWithId(&MainFrame::OnCreateObject), scene()),
        row(kCreateChildMassBox, runWithId(&MainFrame::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphere, runWithId(&MainFrame::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassCylinder, runWithId(&MainFrame::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphyl, runWithId(&MainFrame::OnCreateObject), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateCollisionBox, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateCollisionSphere, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateCollisionCylinder, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateCollisionSphyl, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateLooseCollisionBox, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateLooseCollisionSphere, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateLooseCollisionCylinder, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateLooseCollisionSphyl, runWithId(&MainFrame::OnCreateObject), always()),
        row(kCreateFluidBox, runWithId(&MainFrame::OnCreateFluidObject), always()),
        row(kCreateFluidSphere, runWithId(&MainFrame::OnCreateFluidObject), always()),
        row(kCreateFluidCylinder, runWithId(&MainFrame::OnCreateFluidObject), always()),
        row(kCreateFluidSphyl, runWithId(&MainFrame::OnCreateFluidObject), always()),
        row(kCreateHingeJoint, run(&MainFrame::OnCreateHingeJoint), scene()),
        row(kCreateJointKind0, runWithId(&MainFrame::OnCreateJoint), scene()),
        row(kCreateJointKind1, runWithId(&MainFrame::OnCreateJoint), scene()),
        row(kCreateJointKind2, runWithId(&MainFrame::OnCreateJoint), scene()),
        row(kCreateJointKind3, runWithId(&MainFrame::OnCreateJoint), scene()),
        row(kCreateJointKind4, runWithId(&MainFrame::OnCreateJoint), scene()),
        row(kIdleJointCommand1, nothing(), scene()),
        row(kIdleJointCommand2, nothing(), scene()),
        row(kIdleJointCommand3, nothing(), scene()),
        row(kCreateCamera, run(&MainFrame::OnCreateCamera), scene()),
        row(kLoadEnvironment, run(&MainFrame::OnLoadEnvironment), scene()),
        row(kSaveEnvironment, run(&MainFrame::OnSaveEnvironment), scene()),
        row(kAddToEnvironment, run(&MainFrame::OnAddToEnvironment), scene()),
        row(kUseDefaultGround, run(&MainFrame::OnUseDefaultGround), always().checked([](MainFrame& frame) {
                const RuntimeEngine* runtime = mainMapRuntime(frame);
                const World* world = runtime ? runtime->getWorld() : nullptr;
                return world && world->getScene().getUseDefaultGround();
            })),
        row(kSelectionOperationA, run(&MainFrame::OnSelectionOperationA), scene()),
        row(kSelectionOperationB, run(&MainFrame::OnSelectionOperationB), scene()),

        // Simulation menu and playback.
        row(kSimulate, run(&MainFrame::startSimulation), scene()),
        row(kPlayStop, run(&MainFrame::OnPlayStop), scene().checked([](MainFrame& frame) { return mainMapPlaying(frame, false); })),
        row(kPlayBackwards, run(&MainFrame::OnPlayBackwards), scene().checked([](MainFrame& frame) { return mainMapPlaying(frame, true); })),
        row(kClearFrames, run(&MainFrame::OnClearFrames), scene()),
        row(kGoToStartFrame, run(&MainFrame::OnGoToFirstFrame), scene()),
        row(kGoToPreviousFrame, run(&MainFrame::OnGoToPreviousFrame), scene()),
        row(kGoToNextFrame, run(&MainFrame::OnGoToNextFrame), scene()),
        row(kGoToEndFrame, run(&MainFrame::OnGoToLastFrame), scene()),
        row(kSimulateOrStop, run(&MainFrame::OnSimulateOrStop), scene().checked([](MainFrame& frame) {
                const RuntimeEngine* runtime = mainMapRuntime(frame);
                return runtime && runtime->isSimulating();
            })),
        row(kStop, run(&MainFrame::OnStop), scene()),
        row(kSingleStep, run(&MainFrame::OnSingleStep), scene()),
        row(kPlayForward, run(&MainFrame::OnPlayForward), scene()),
        row(kPlayBackward, run(&MainFrame::OnPlayBackward), scene()),
        row(kIncreaseStrobeRange, run(&MainFrame::OnIncreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kDecreaseStrobeRange, run(&MainFrame::OnDecreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kToggleStrobing, run(&MainFrame::OnToggleStrobing), scene()),

        // Options and Help menus.
        row(kDisplayOptions, run(&MainFrame::OnDisplayOptions), always()),
        row(kKeyboardOptions, run(&MainFrame::OnKeyboard), always()),
        row(kVersionControl, run([](MainFrame& frame, int) { frame.getFrameServices().showVersionControlDialog(); }),
            noEntry()),
        row(kHelp, run(&MainFrame::OnHelp), noEntry()),
        row(kForum, run(&MainFrame::OnForum), noChange()),
        row(kGettingStarted, run(&MainFrame::OnGettingStarted), noChange()),

        // Developer and viewport context commands.
        row(kStartProfiler,
            run([](MainFrame&, int) { GraphEngine::startProfiler(GraphEngine::kProfilerFileName); }), scene()),
        row(kStressTestTimeRuler, run(&MainFrame::OnStressTestTimeRuler), noEntry()),
        row(kSelectCamera, run(&MainFrame::OnSelectCamera), always()),
        rangeRow(kFirstSelectItem, kLastSelectItem, runWithId(&MainFrame::OnSelectCharacter), always()),
        rangeRow(kFirstShowHideItem, kLastShowHideItem, runWithId(&MainFrame::OnShowHideCharacter), always()),
        row(kSaveSceneThroughMode, run(&MainFrame::OnSaveScene), noEntry()),
    };
    return table;
}

bool isApplicationCommand(int id)
{
    using namespace CommandIds;
    if (id >= kFirstRecentFile && id <= kLastRecentFile)
        return true;
    switch (id) {
    case kNewScene:
    case kOpenScene:
    case kNewCharacter:
    case kOpenCharacter:
    case kSaveCharacter:
    case kSaveCharacterAs:
    case kSaveSceneItem:
    case kAbout:
    case kExit:
        return true;
    default:
        return false;
    }
}

void build(MainFrame& frame, platform::ui::CommandMap& map)
{
    for (const MainCommandRow& entry : rows()) {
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
