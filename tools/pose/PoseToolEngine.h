#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "events/poses/PoseToolOptions.h"
#include "physics/sim/BodyHoldMagnet.h"
#include "runtime/FrameBufferEventListener.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/selection/SelectionBufferStack.h"

#include <memory>
#include <string>
#include <vector>

class BaseEventDispatcher;
class Input;
class RuntimeEngine;
class ToolClient;

namespace Commands {
class BufferChannelsCommand;
class BufferPoseCommand;
} // namespace Commands

namespace QXData {
class CharacterData;
class DesiredPoseEventData;
class MetaBodyData;
class RelationshipData;
class TriggeredEventData;
} // namespace QXData

// Posing with physics: the parts the user drags (left button) and the parts
// pinned in place (right button) get hold magnets on their simulated
// bodies; each mouse move pulls the drag handles and lets the posed
// characters settle for a fixed number of physics steps, and each drag is
// one undoable "Edit Pose" step. It can also pose the stored pose of a
// desired-pose event, keeping the characters' poses from before so that
// they can be restored. The tool engine owns it and forwards the pose
// requests to it. While the pose tool is active it hears the frame-buffer
// event and starts the posing again on the new frame. User-interface thread.
class PoseToolEngine : public FrameBufferEventListener {
public:
    using Picks = std::vector<PickHit>;
    using Handles = std::vector<std::unique_ptr<BodyHoldMagnet>>;

    // Physics steps each drag move lets the characters settle for.
    static constexpr int kSettleSteps = 15;
    // Hold levels of the handles: a move pulls hard on the position and
    // lets the orientation follow (a part hanging from a joint can only
    // swing there); a turn pulls hard on the orientation; a pin holds.
    static constexpr int kMoveHoldLevel = BodyHoldMagnet::kMoveLevel;
    static constexpr int kTurnHoldLevel = BodyHoldMagnet::kTurnLevel;
    static constexpr int kPinHoldLevel = BodyHoldMagnet::kRigidLevel;
    // Highlights of the renderer: normal, a root joint of the posed
    // chains, a pinned part, the dragged part, a further dragged joint.
    static constexpr int kNormalDrawMode = 0;
    static constexpr int kRootJointDrawMode = 2;
    static constexpr int kPinnedDrawMode = 5;
    static constexpr int kDraggedDrawMode = 6;
    static constexpr int kFollowingDrawMode = 7;
    // The characters' interaction modes: posing with and without
    // collisions, and editing.
    static constexpr int kPosingWithoutCollisionMode = 1;
    static constexpr int kPosingWithCollisionMode = 3;
    static constexpr int kEditingInteractionMode = QXData::CharacterData::kEditingInteractionMode;
    // Physics level of the posed characters and of their root joints.
    static constexpr int kPosedCharacterLevel = 3;
    static constexpr int kRootJointLevel = 5;
    // The kind names of the engine's exceptions and the macro's name.
    static constexpr const char* kHandleKind = "PoseMagnet";
    static constexpr const char* kSavedPoseKind = "PoseData";
    static constexpr const char* kEditPoseMacro = "Edit Pose";

    // The runtime engine (not owned) may be null for tools alone; the tool
    // engine (not owned) is the one whose pose tool activation the
    // frame-buffer event runs again.
    PoseToolEngine(RuntimeEngine* runtimeEngine, ToolClient& toolEngine);
    PoseToolEngine(const PoseToolEngine&) = delete;
    PoseToolEngine& operator=(const PoseToolEngine&) = delete;
    // Releases every handle and drops the pending commands.
    ~PoseToolEngine() override;

    // Posing, from the pose tool's activation to its end.
    void beginPosing();
    void endPosing();

    // Selecting: the drag selection through an undoable selection command;
    // picks of pins toggle with Control, and the same pins picked again
    // unpin them.
    void changePoseSelection(const Picks& picked, int mouseFlags);
    void pickPoseObjects(const Picks& picked, int mouseFlags);
    // The drag selection is empty or the default one.
    bool isPoseSelectionEmpty();
    // The body parts and joints of characters the person selected before
    // choosing the pose tool become the parts it drags (nothing selected:
    // nothing dragged). Only a selection changed since it was last taken
    // is: posing started again on a new frame, or after the camera had the
    // mouse, keeps what the pose tool's own clicks chose.
    void takeSelection(const SelectionBufferData& selected);

    // The handles on the bodies.
    void rebuildPoseRig();
    void updatePoseRig();
    void releasePoseRig();
    void releasePoseHandles();

    // A drag move: the drag handles pulled by the delta, or turned about the
    // axis through the centre by the angle (radians), then the settling.
    void translatePose(const QX::Vector3& delta);
    void rotatePose(const QX::Vector3& axis, const QX::Vector3& centre, float angle);
    // The handle frame of the pose tool's kinds (ToolEngine's
    // kPoseMoveToolKind: the dragged body; kPoseRotateToolKind: the dragged
    // joint, or its body for a null joint); identity with nothing dragged.
    QX::Matrix4 getHandleMatrix(int toolKind);

    // A drag's record: begun on the left press, submitted on its release.
    void beginPoseEdit();
    void endPoseEdit();

    // Events and poses.
    // The first selected timeline event becomes the one posed when it is a
    // desired-pose event; the poses saved for a different one come back
    // first.
    void editSelectedEventPose();
    void editEventPose(QXData::TriggeredEventData* event);
    // While an event is posed: each character back to its saved pose, the
    // event forgotten. NotFoundException ("PoseData") for a character
    // without one.
    void restoreCharacterPoses();
    void resetPoseToFirstFrame(const std::vector<QXData::CharacterData*>& characters);
    void refreshPoseCharacters();

    // FrameBufferEventListener: the posing starts again on the new frame.
    void onFrameBufferChanged() override;

    // The pin handles destroyed, both selections emptied, the event
    // forgotten.
    void reset();
    void clearPoseSelection();

    // What the tool engine passes on.
    void resetSelectionFilters();
    void restrictSelectionTo(PropertySource* root);
    void setRefreshTarget(BaseEventDispatcher* target) { m_refreshTarget = target; }

    SelectionBuffer& getDragSelection() { return m_dragSelection; }
    SelectionBuffer& getPinSelection() { return m_pinSelection; }
    const Handles& getDragHandles() const { return m_dragHandles; }
    const Handles& getPinHandles() const { return m_handles; }
    const std::vector<QXData::RelationshipData*>& getRootJoints() const { return m_rootJoints; }
    const std::vector<QXData::RelationshipData*>& getDragJoints() const { return m_dragJoints; }
    const QXData::PoseToolOptions& getOptions() const { return m_options; }
    QXData::DesiredPoseEventData* getEvent() const { return m_event; }
    SelectionBufferStack::SelectionChangedDispatcher& getDragDispatcher() { return m_dragDispatcher; }
    SelectionBufferStack::SelectionChangedDispatcher& getPinDispatcher() { return m_pinDispatcher; }

private:
    // The select filter's count and root for a pick with these flags.
    void prepareFilter(int mouseFlags);
    // Answers the handle; DuplicateNameException ("PoseMagnet") when the
    // list holds one of its name, which is then dropped.
    BodyHoldMagnet& insertHandle(Handles& handles, std::unique_ptr<BodyHoldMagnet> handle);
    BodyHoldMagnet* findHandle(const Handles& handles, const std::string& name) const;
    // The characters of the root joints, each once.
    std::vector<QXData::CharacterData*> posedCharacters() const;
    void settle();
    void applyEventPose();
    // restoreCharacterPoses, keeping the event when asked.
    void restorePoses(bool keepEvent);
    Input* input() const;
    void removeToolFromDispatchers();

    SelectionBuffer m_dragSelection;
    SelectionBuffer m_pinSelection;
    // The selection last taken, only compared, never followed.
    std::vector<PropertySource*> m_selectionTaken;
    SelectionFilter m_selectFilter;
    SelectionFilter m_deselectFilter;
    Handles m_dragHandles;
    Handles m_handles;
    std::vector<QXData::RelationshipData*> m_rootJoints;
    std::vector<QXData::RelationshipData*> m_dragJoints;
    RuntimeEngine* m_runtimeEngine;
    ToolClient& m_toolEngine;
    QXData::DesiredPoseEventData* m_event = nullptr;
    SelectionBufferStack::SelectionChangedDispatcher m_dragDispatcher;
    SelectionBufferStack::SelectionChangedDispatcher m_pinDispatcher;
    BaseEventDispatcher* m_refreshTarget = nullptr;
    std::unique_ptr<Commands::BufferPoseCommand> m_pendingPose;
    std::unique_ptr<Commands::BufferChannelsCommand> m_pendingChannels;
    SearchableMap<QXData::PoseData> m_savedPoses;
    bool m_eventPoseApplied = false;
    QXData::PoseToolOptions m_options;
};
