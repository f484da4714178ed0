#pragma once

#include "base/math/Matrix4.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/editing/SelectionFilter.h"
#include "tools/BufferTransformsCommand.h"
#include "tools/ReshapeCommand.h"
#include "tools/ResizeCommand.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/selection/SelectionBufferStack.h"
#include "tools/ToolClient.h"

#include <memory>
#include <vector>

class BaseEventDispatcher;
class Input;
class ObjectNode;
class PoseToolEngine;
class RuntimeEngine;
class World;
namespace QXData {
class CameraData;
class MetaBodyData;
class SceneData;
class TriggeredEventData;
} // namespace QXData

// The one object through which every interactive edit reaches the scene.
// It owns the selection stack, the clipboard and the command being filled
// while a drag lasts; each drag becomes one undoable step. Its primary
// buffer is the data model's current editing selection while it lives.
// Used on the user-interface thread only.
class ToolEngine : public ToolClient, public ToolEngineInterface {
public:
    // Tool kinds of the pose tool's two handles.
    static constexpr int kPoseMoveToolKind = 11;
    static constexpr int kPoseRotateToolKind = 12;
    // Answered when not exactly one object is selected.
    static constexpr int kNoSingleScaleConstraint = 4;
    static constexpr int kUniformScaleConstraint = 1;
    static constexpr int kThreeAxesScaleConstraint = 3;
    // Below this every entry counts as zero: the "nothing to frame" matrix.
    static constexpr float kZeroMatrixTolerance = 1e-6f;
    // A snap candidate this close to the mover's parent is that parent.
    static constexpr float kSnapParentTolerance = 1e-4f;
    // The frame-buffer event fired when choosing a tool moved the frame
    // shown; its views read the frame from the engine.
    static constexpr int kFrameShownArgument = 0;

    // The engine may be null for an engine of the tools alone.
    explicit ToolEngine(RuntimeEngine* runtimeEngine);
    ToolEngine(const ToolEngine&) = delete;
    ToolEngine& operator=(const ToolEngine&) = delete;
    ~ToolEngine() override;

    // ToolClient: selection
    void clearSelection() override;
    void addSelectionListener(SelectionListener* listener) override;
    void removeSelectionListener(SelectionListener* listener) override;
    void setLocalCoordinates(bool on) override;
    void toggleLocalCoordinates() override;
    QX::Matrix4 getToolMatrix(int toolKind) override;
    bool isSelectionEmpty() override;
    bool isNothingManipulable() override { return !hasVisibleSelection(); }
    bool hasVisibleSelection() override;
    int getScaleConstraint() override;
    bool isLocalCoordinates() override { return m_localCoordinates; }
    void toolActivated(bool keepSelection) override;
    void toolDeactivated() override;
    void endTargetObjectEditing() override;
    void removeFromSelection(const std::vector<PropertySource*>& objects) override;
    void changeSelection(const Picks& picked, int mouseFlags) override;
    // Transform edits and their commands
    void translateSelection(const QX::Vector3& delta) override;
    void beginTransform() override;
    void endTransform() override;
    void rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override;
    void scaleSelection(const QX::Vector3& value, const QX::Vector3& centre, int mouseFlags) override;
    void setSelectionScale(const QX::Vector3& scale) override;
    void setSelectionScaleUniform(float scale) override;
    void beginResize() override;
    void endResize() override;
    void reshapeTranslateSelection(const QX::Vector3& delta) override;
    void beginReshape() override;
    void endReshape() override;
    bool findSnapTarget(const Picks& picked, QX::Vector4& offset) override;
    void refreshSelectedCharacters() override;
    // Posing: forwarded to the pose engine; the activation holds a
    // simulation suspender and makes the pose engine hear the frame-buffer
    // event until the tool is deactivated or suspended.
    void restoreCharacterPoses() override;
    void poseToolActivated() override;
    void poseToolDeactivated() override;
    void poseToolSuspended() override;
    bool isPoseSelectionEmpty() override;
    void resetPoseToFirstFrame(const std::vector<QXData::CharacterData*>& characters) override;
    void changePoseSelection(const Picks& picked, int mouseFlags) override;
    void pickPoseObjects(const Picks& picked, int mouseFlags) override;
    void updatePoseRig() override;
    void rebuildPoseRig() override;
    void releasePoseRig() override;
    void releasePoseHandles() override;
    void translatePose(const QX::Vector3& delta) override;
    void rotatePose(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override;
    void beginPoseEdit() override;
    void endPoseEdit() override;
    void editSelectedEventPose() override;
    void refreshPoseCharacters() override;
    // Clipboard
    void copySelection() override;
    void cutSelection() override;
    void pasteReplacingSelection() override;
    void paste() override;
    void deleteSelection() override;
    // Creation, within the physics world's limits (CreationLimits): a
    // creation that overfills it takes back what it added and throws.
    void createFluidObject(const Geometry& shape, bool select) override;
    void createCollisionModel(const Geometry& shape, bool select) override;
    void createMassObject(const Geometry& shape) override;
    // Imported through the engine facade's current mode.
    void createCharacterFromTemplate(int templateIndex) override;
    // Fresh clones of the templates: collision models and fluid objects on
    // each target body (the selected ones, else the environment's
    // background body), other parts in the environment; selected when
    // asked. The limits are tested even when nothing was added. Answers
    // what was added.
    std::vector<PropertySource*> addObjectsToScene(const std::vector<ObjectNode*>& templates, bool select);
    // The camera joins the World and is selected; null does nothing.
    void addCameraToScene(std::unique_ptr<QXData::CameraData> camera);
    // The project's ground plane into the environment's background body,
    // and out again.
    void addGround();
    void removeGround();
    // Each selected collision model becomes a mass object, and each
    // selected mass object a collision model, in the same place.
    void convertCollisionModelsToMassObjects();
    void convertMassObjectsToCollisionModels();

    // Plain operations
    void resetSelectionFilters();
    void setSelectionRefreshTarget(BaseEventDispatcher* target);
    void restrictSelectionTo(PropertySource* root);
    bool isNodeSelectionEmpty();
    // The timeline view's choice of a desired-pose event to pose.
    void editEventPose(QXData::TriggeredEventData* event);
    PoseToolEngine& getPoseEngine() { return *m_poseEngine; }
    SelectionBufferStack& getSelectionStack() { return m_selection; }
    const SelectionFilter& getSelectFilter() const { return m_selectFilter; }
    int getClipboardSize() override { return static_cast<int>(m_clipboard.size()); }

    // ToolEngineInterface
    void resetToolState() override;
    void resetForNewRenderer() override;
    void resetSelectionBuffers() override;
    void refreshActiveTool() override;
    void beginSceneEdit(bool setSelectionAside) override;
    void endSceneEdit() override;
    bool getToolFlag() override { return m_toolFlag; }
    void setToolFlag(bool flag) override { m_toolFlag = flag; }
    void setClient(ToolEngineClient* client) override { m_client = client; }
    // The viewport input's tools get this engine as their client.
    void connectInput(ViewportInput& input) override;
    void disconnectInput(ViewportInput& input) override;
    void endPoseToolRun(ViewportInput&) override {}
    // Also the refresh target of the changes that name none, such as a
    // viewport pick: the property editor shown for such a selection then
    // refreshes its rows after each edit.
    void setSceneEventsDispatcher(BaseEventDispatcher* dispatcher) override
    {
        m_sceneEvents = dispatcher;
        setSelectionRefreshTarget(dispatcher);
    }
    EditingSelection& getSelection() override { return m_selection.getPrimary(); }
    void addSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener) override;
    void removeSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener) override;
    void clearSecondarySelection(BaseEventDispatcher* refreshTarget) override;
    void clearPoseToolSelection() override;
    void setEditedCharacter(QXData::CharacterData* character) override;
    void setViewportSelection(const std::vector<Renderable*>& objects) override { m_viewportSelection = objects; }
    void setGlobalPropertySources(const std::vector<PropertySource*>& sources) override;
    bool hasSelected(SelectionView view) override;
    std::vector<QXData::CharacterData*> getSelectedCharacters() override;
    void resetPoses(const std::vector<QXData::CharacterData*>&) override {}
    bool getSelectionDataFlag() override { return m_selection.getPrimary().isDefault; }
    void resetAndPaste() override;
    void createCollisionObject(const Geometry& shape, bool flag) override;
    void addDefaultGround() override;
    void removeDefaultGround() override;
    void selectionOperationA() override;
    void selectionOperationB() override;
    void createHingeJoint() override;
    void addTemplateCharacter(int templateIndex, OrvSMode& importer) override;
    void createCamera() override;
    void createKey() override;
    void createSingleKey(ObjectNode& node) override;

private:
    // Prepares the subtree's channels in the scene's channel set and keys
    // each node from its buffered transform at the World's record cursor.
    void keySubtreeAtRecordCursor(World& world, ObjectNode& node);
    // The selection, or its top-level nodes, without the default objects.
    const std::vector<ObjectNode*>& selectedNodes();
    const std::vector<ObjectNode*>& selectedRoots();
    QX::Vector3 orbitCentre();
    void playCursorToRecordCursor();
    std::vector<QXData::MetaBodyData*> pasteTargets();
    // The environment's "background" body part, made when it has none (then
    // marked as the ground's when asked).
    static QXData::MetaBodyData* backgroundBody(QXData::SceneData& scene, bool markMadeForGround = false);
    // Deepest first, an owner that is no character in place of its body
    // part; true when anything went.
    bool deleteNodes(std::vector<ObjectNode*> order);
    // What one creation added, taken out again after a limit was exceeded.
    void removeAddedObjects(const std::vector<PropertySource*>& added, bool wereSelected);
    void importTemplateCharacter(int templateIndex, OrvSMode& importer);
    // The viewport input scene cameras register with: the connected one,
    // else the renderer's; null without one.
    Input* viewportInput();
    void tellEdit();
    void tellStructure();
    void clearHistory();
    // A tool that edits starts from the run's first recorded frame.
    void showFirstRecordedFrame();
    void emptyClipboard();
    void dropPendingCommands();
    template <class C>
    void endPending(std::unique_ptr<C>& pending);

    RuntimeEngine* m_runtimeEngine;
    ToolEngineClient* m_client = nullptr;
    SelectionBufferStack m_selection;
    bool m_localCoordinates = false;
    BaseEventDispatcher* m_refreshTarget = nullptr;
    std::vector<std::unique_ptr<ObjectNode>> m_clipboard;
    SelectionFilter m_selectFilter;
    SelectionFilter m_deselectFilter;
    std::unique_ptr<Commands::BufferTransformsCommand> m_pendingTransform;
    std::unique_ptr<Commands::ResizeCommand> m_pendingResize;
    std::unique_ptr<Commands::ReshapeCommand> m_pendingReshape;
    std::unique_ptr<PoseToolEngine> m_poseEngine;
    // Held while the pose tool is active.
    std::unique_ptr<RuntimeEngine::SimulationSuspender> m_suspender;
    // What the runtime's side of the interface keeps.
    ViewportInput* m_input = nullptr;
    BaseEventDispatcher* m_sceneEvents = nullptr;
    std::vector<Renderable*> m_viewportSelection;
    bool m_toolFlag = false;
    bool m_sceneEditOpen = false;
    std::vector<ObjectNode*> m_noNodes;
    EditingSelection* m_previousCurrent = nullptr;
};
