#pragma once

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferPlaybackEventListener.h"
#include "base/core/framebuffer/FrameBufferTickEventListener.h"
#include "base/expr/values/ValuePtr.h"
#include "events/TriggeredEventData.h"
#include "events/animation/AnimationPreview.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/RigNodeUpdateClient.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/Geometry.h"

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class FileIOInterface;

namespace QXData {

class ActiveAnimationDriver;
class PassiveAnimationPlayer;

// The timeline event that plays a keyframed animation on a character. It
// owns the channels, a private copy of the character that the channels pose
// and the motion buffer sampled from that copy. The motion sits on the
// timeline through the frame offset: the virtual frame queries answer the
// motion's range, while the stored start and end stay the event's own.
class AnimationEventData : public TriggeredEventData,
                           public FrameBufferTickEventListener,
                           public FrameBufferPlaybackEventListener,
                           public RigNodeUpdateClient {
public:
    static constexpr const char* kClassName = "AnimationEventData";
    static constexpr const char* kElementName = "AnimationEvent";
    static constexpr const char* kGeometryFileName = "animationEvent";
    static constexpr double kGeometrySize = 0.05;
    // The frame markers outside a run.
    static constexpr int kNoFrame = INT_MAX;
    static constexpr float kDefaultStrength = 0.1f;
    // How far below a whole number of frames the animation's length may
    // fall, in frames, and still count as that number.
    static constexpr float kWholeFrameSlack = 0.01f;
    // Scenes before this release name the objects in the old way.
    static constexpr int kLegacyObjectNamesReleaseVersion = 15;
    // Scenes before this release keep the event's transform relative to
    // its character.
    static constexpr int kCharacterRelativeReleaseVersion = 16;
    // The selection tools' draw mode for the event's joints, and the one
    // that leaves draw modes alone while old names are converted.
    static constexpr int kSelectionGranularity = 6;
    static constexpr int kLegacySelectionGranularity = 8;

    explicit AnimationEventData(const std::string& name);
    AnimationEventData() : AnimationEventData(std::string()) {}
    AnimationEventData(const std::string& name, int startFrame, int endFrame, int priority);
    // The stored settings and channels; the character copy, the motion
    // buffer and the restart frames start empty, no run-time player.
    AnimationEventData(const AnimationEventData& other);
    ~AnimationEventData() override;

    // The script names, the kind's maker and the factories' entries; part
    // of the events' registration.
    static void registerKind();

    // ObjectNode / PropertySource
    std::unique_ptr<ObjectNode> clone() override;
    int getTypeToken(int token) override;
    std::string getClassName() override { return kClassName; }
    std::string getElementName() const override { return kElementName; }
    const Geometry& getGeometry() override { return m_geometry; }
    ExprParser::ValuePtr getPropertyValue(int token) override;
    PropertyIterator getChildIterator(int token) override;
    // The preview: the event's shape with the character copy's joints and
    // bones below it, in one compound, which is answered.
    Renderable* createRenderObject(RendererHandle* handle) override;

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void createXMLElement(AdvXMLParser::Element& parent) override;

    // TriggeredEventData
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    int getEventType() const override { return TriggeredEventInterface::ANIMATION; }
    bool getTrackItemFlag() override { return true; }
    // The motion's range, not the stored one.
    int getStartFrameNumber() const override { return getMotionStartFrameNumber(); }
    int getEndFrameNumber() const override { return getMotionEndFrameNumber(); }
    void setEnabled(bool enabled) override;
    // The motion stays where it is on the timeline.
    void setStartFrameNumber(int frame) override;
    void setEndFrameNumber(int frame) override;
    // Dragging the start keeps the motion in place; moving the event moves
    // the motion with it.
    void setFrameRange(int startFrame, int endFrame) override;
    void setStartFrameOnly(int frame) override;
    void setEndFrameOnly(int frame) override;
    void setKindFlag(bool) override {}
    void addKindEntry(int frame) override;
    void clearKindEntries() override;
    // The World's character of that name; NotFoundException for a name it
    // lacks.
    void setCharacterByName(const std::string& name) override;
    // Besides the objects, the channels of a renamed part of the event's
    // character follow it: they are named "<take>.<the part's path in the
    // character>.<degree>", and the part is found by that path.
    void partRenamed(CharacterData& character, const NodeRename& rename) override;
    // The run: the players are made at incarnate and deleted at
    // stopSimulation; between, update applies and drives them over the
    // range and preUpdate releases passive animation at the end frame.
    void incarnate() override;
    void preUpdate(int frame) override;
    void update(int frame) override;
    void startSimulation() override {}
    void refresh() override {}
    void stopSimulation() override;
    // The character's root joint and every joint of its joint maps.
    void chooseDefaultObjects() override;
    // HasDependentSelection: joints of the event's own character.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // For scenes before release 15: the object names are selected in a
    // scratch selection through the event's first filter, leaving draw
    // modes alone, and the selected nodes' names replace them. Without the
    // editing tools the names stay.
    void convertLegacyObjectNames();

    // Listeners.
    void onFrameBufferTick(FrameBufferIterator* iterator) override;
    void onFrameBufferMoved(FrameBufferIterator* iterator) override;
    // RigNodeUpdateClient
    void rigNodeChanged() override {}
    bool isRigEditable() override { return true; }

    // Properties.
    std::string getCharacterName() const;
    bool isPassiveAnimationEnabled() const { return m_passiveEnabled; }
    void setIsPassiveAnimationEnabled(bool on) { m_passiveEnabled = on; }
    bool isActiveAnimationEnabled() const { return m_activeEnabled; }
    void setIsActiveAnimationEnabled(bool on) { m_activeEnabled = on; }
    float getStrength() const { return m_strength; }
    void setStrength(float strength) { m_strength = strength; }
    float getEntryBlendPeriod() const { return m_entryBlendPeriod; }
    void setEntryBlendPeriod(float seconds) { m_entryBlendPeriod = seconds; }
    bool getAnimationVisibility() const { return m_animationVisible; }
    void setAnimationVisibility(bool visible);
    int getMotionStartFrameNumber() const { return m_startFrame - m_frameOffset + 1; }
    int getMotionEndFrameNumber() const { return getMotionStartFrameNumber() + m_dummyBufferFrames; }
    void setMotionStartFrameNumber(int frame);
    // The stored range, which the base's properties show.
    int getStoredStartFrame() { return m_startFrame; }
    int getStoredEndFrame() { return m_endFrame; }
    // The base's end setter alone, without the restart-frame update.
    void setStoredEndFrame(int frame) { TriggeredEventData::setEndFrameNumber(frame); }
    void setMotionEndFrameNumber(int frame);

    // The time at which the channels are evaluated: the run's clock while a
    // player exists, else the time of the motion buffer's record frame.
    float getDummyBufferTime();
    // The channels' greatest end time at the World's frame-buffer rate,
    // truncated; within kWholeFrameSlack below a whole number it is that
    // number.
    void updateDummyBufferFrames();
    // Points the motion buffer's play cursor at the frame lining up with
    // the World's play cursor.
    void updatePreviewFrame();

    // The copy of the event's character that the channels pose; empty
    // without a character.
    void copyTargetCharacter();
    // Plays the channels on the character copy into the motion buffer, one
    // frame more than the buffer frames.
    void fillMotionBuffer();
    // fillMotionBuffer inside the runtime's suspension scope, for the fills
    // on the GUI thread.
    void fillMotionBufferSuspended();
    // Reads a character and/or motion file through the importer: the first
    // name is the character file, the last the motion file. Imported motion
    // becomes channels of the event; with setRange the event then spans the
    // motion from the start frame. The copy and the buffer are rebuilt in
    // every case.
    void importAnimation(const std::vector<std::string>& fileNames, FileIOInterface& io, int startFrame, bool setRange);

    AnimationData& getAnimation() { return m_animation; }
    CharacterData& getAnimationCharacter() { return m_animationCharacter; }
    FrameBuffer& getMotionBuffer() { return m_motionBuffer; }
    const std::vector<int>& getRestartFrames() const { return m_restartFrames; }
    std::size_t getRestartCursor() const { return m_restartCursor; }
    int getFrameOffset() const { return m_frameOffset; }
    int getActiveAnimationOffset() const { return m_activeAnimationOffset; }
    int getDummyBufferFrames() const { return m_dummyBufferFrames; }
    bool getConvertLegacyObjects() const { return m_convertLegacyObjects; }
    TargetRigNode& getTargetRigNode() { return m_targetRigNode; }
    PassiveAnimationPlayer* getPassivePlayer() const { return m_passivePlayer.get(); }
    ActiveAnimationDriver* getActiveDriver() const { return m_activeDriver.get(); }
    float getAnimationTime() const { return m_animationTime; }
    float getTimeStep() const { return m_timeStep; }
    int getLastUpdateFrame() const { return m_lastUpdateFrame; }
    int getLastPreUpdateFrame() const { return m_lastPreUpdateFrame; }
    // The preview's bones; valid while the event holds its render object.
    const std::vector<Renderable*>& getBoneRenderObjects() const { return m_preview.getBoneRenderObjects(); }
    ExprParser::ValuePtr* getTimeSource() { return &m_timeSource; }

    // Read and written by "initialValue" for events outside the scene.
    int getCopyFromReferenceObjectDummy() { return 0; }
    void copyFromReferenceObject(int) {}

private:
    void bindToOwnParts();
    // The objects named, through the current resolver; names it does not
    // find are looked up inside the character, the rest are skipped.
    std::vector<ObjectNode*> resolveObjects();
    void updateRestartFrames();
    static void requestRedraw();

    AnimationData m_animation;
    CharacterData m_animationCharacter;
    FrameBuffer m_motionBuffer;
    Geometry m_geometry;
    bool m_animationVisible = true;
    float m_entryBlendPeriod = 0.0f;
    float m_strength = kDefaultStrength;
    int m_frameOffset = 0;
    int m_activeAnimationOffset = 0;
    ExprParser::ValuePtr m_timeSource;
    std::vector<int> m_restartFrames;
    std::size_t m_restartCursor = 0;
    int m_lastUpdateFrame = kNoFrame;
    int m_lastPreUpdateFrame = kNoFrame;
    int m_dummyBufferFrames = 0;
    bool m_convertLegacyObjects = false;
    bool m_activeEnabled = false;
    bool m_passiveEnabled = true;
    float m_animationTime = 0.0f;
    float m_timeStep = 0.0f;
    TargetRigNode m_targetRigNode;
    std::unique_ptr<PassiveAnimationPlayer> m_passivePlayer;
    std::unique_ptr<ActiveAnimationDriver> m_activeDriver;
    AnimationPreview m_preview{kGeometryFileName};
};

} // namespace QXData
