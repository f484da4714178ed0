#pragma once

#include "base/core/persist/DirtyOrCleanBase.h"
#include "events/TriggeredEventData.h"
#include "events/selection/CharacterSelection.h"
#include "scene/model/rigs/RigNodeUpdateClient.h"
#include "scene/model/rigs/RigRoot.h"
#include "scene/nodes/tree/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QXData {

class CharacterData;
class RigNode;
class RigRetargeter;

// The motion-transfer event: while a run passes its frames, the target
// character (the event's own) follows a source character through a rig
// type, a rig file of the "CharacterRigs" location whose template this event
// holds, and a tweak, one characterization of the target for that rig type.
// Object name 0 is the target, object name 1 the source; the two character
// selections mirror them. The event draws itself as a small cuboid with the
// rig template below it.
//
// The modified flag is set on construction, on load and when a target rig
// node changes; choosing the rig type or the tweak clears it.
class RigEventData : public TriggeredEventData,
                     public SelectionVariable::Listener,
                     public RigNodeUpdateClient,
                     public DirtyOrCleanBase {
public:
    static constexpr const char* kXmlElementName = "RigEvent";
    static constexpr const char* kScriptClass = "RigEventData";
    static constexpr const char* kUnspecifiedSource = "Unspecified Source";
    static constexpr const char* kUnspecifiedTarget = "Unspecified Target";
    static constexpr const char* kSourceSelectionName = "Source Character";
    static constexpr const char* kTargetSelectionName = "Target Character";
    // The import type tried before the rig location.
    static constexpr const char* kRigImportType = "CharacterImport";
    // Scenes older than this release kept a tweak per event, named after it.
    static constexpr int kTweakNameReleaseVersion = 17;
    static constexpr const char* kOldTweakPrefix = "Settings: ";
    static constexpr std::size_t kTargetEntry = 0;
    static constexpr std::size_t kSourceEntry = 1;
    static constexpr std::size_t kObjectNameCount = 2;

    static constexpr int kDefaultPhysicsTicks = 8;
    static constexpr int kDefaultInitialPhysicsTicks = 20;
    // The scene loader's constructor starts with this many.
    static constexpr int kLoadedInitialPhysicsTicks = 30;
    static constexpr float kDefaultRootBias = 0.5f;
    static constexpr float kRigGeometrySize = 0.05f;
    static constexpr const char* kRigGeometryFileName = "rig";
    // What the selection tools may pick for the event: characters, at most
    // two, the first being the target.
    static constexpr std::uint32_t kSelectionCategories = 64 | 4096 | 8192;
    static constexpr std::uint32_t kSelectionMaxCount = 2;
    static constexpr int kSelectionDrawMode = 6;

    RigEventData(const std::string& name, int startFrame, int endFrame, int priority);
    explicit RigEventData(const std::string& name);
    // Keeps exactly the source's name (temporary copies rely on it), copies
    // the settings, the template and the selections, and chooses the
    // source's rig type and tweak again.
    RigEventData(const RigEventData& other);
    RigEventData& operator=(const RigEventData&) = delete;
    ~RigEventData() override;

    // ObjectNode / PropertySource
    std::unique_ptr<ObjectNode> clone() override;
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    PropertyIterator getChildIterator(int token) override;
    int getTypeToken(int token) override;
    std::string getElementName() const override { return kXmlElementName; }
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // Chooses the rig again, then draws the rig geometry at the node.
    Renderable* createRenderObject(RendererHandle* handle) override;
    const Geometry& getGeometry() override { return m_rigGeometry; }

    // TriggeredEventData
    void createXMLElement(AdvXMLParser::Element& parent) override;
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    int getEventType() const override { return TriggeredEventInterface::RIG; }
    void setCharacterByName(const std::string& name) override;
    void setCharacter(CharacterData* character) override;
    // The target and source entries that name the character by its old
    // name name it by its new one.
    void characterRenamed(CharacterData& character, const std::string& oldName) override;
    // The entries are characters, never their parts; but a renamed rig
    // group of the target's characterization for the event's rig type is
    // listed under its new name, and stays the tweak when it was.
    void partRenamed(CharacterData& character, const NodeRename& rename) override;
    void addKindDefaultObject() override;
    // Inside the range the retargeter drives the target, outside it lets
    // go; nothing without a retargeter or while disabled.
    void update(int frame) override;
    void startSimulation() override { selectionChanged(); }
    // The retargeter goes, and the target rig nodes' render objects with it.
    void stopSimulation() override;
    // A retargeter on the World's cursor for the characters that the object
    // names resolve to: the first is the target, the second (when both
    // resolve) the source.
    void incarnate() override;
    void refresh() override { refreshRigChoice(); }
    void setDefaultPriority() override;

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The first selected character becomes the target, the second the
    // source.
    void setDependentSelection(SelectionEventSource* selection) override;

    // SelectionVariable::Listener
    void onSelectionVariableChanged() override { selectionChanged(); }
    // Re-collects the target's rig nodes for the target the selection names.
    void selectionChanged();

    // RigNodeUpdateClient
    void rigNodeChanged() override { setDirty(true); }
    bool isRigEditable() override { return areRigNodeStrengthsEditable(); }
    // Only a tweak's strengths are edited; the standard characterization
    // stays as its rig type made it.
    bool areRigNodeStrengthsEditable();

    // Characters
    // Object names 0 and 1 follow the two selections.
    void syncObjectNames();
    // The two object names resolved as characters; null where a name does
    // not name one.
    void resolveCharacters(CharacterData*& target, CharacterData*& source);
    std::string getSourceName();
    void setSourceName(const std::string& name);
    // The names of the target's body parts in the character's order; the
    // World's not-found error for a target it lacks.
    void getTargetBodyNames(std::vector<std::string>& names);
    const CharacterSelection& getSourceSelection() const { return m_sourceSelection; }
    const CharacterSelection& getTargetSelection() const { return m_targetSelection; }

    // Rig types and tweaks
    void refreshRigTypeList();
    void refreshTweakList(CharacterData* character);
    // Compared without regard to letter case; the list's count when absent.
    int findRigTypeIndex(const std::string& name) const;
    int findTweakIndex(const std::string& name) const;
    void setRigTypeName(const std::string& name);
    void setTweakName(const std::string& name, CharacterData* character);
    std::string getRigTypeName() const;
    std::string getTweakName() const;
    int getTypeNameIndex() const { return m_typeNameIndex; }
    int getTweakNameIndex() const { return m_tweakNameIndex; }
    // The index must be inside the list; the same index reloads nothing.
    void setTypeNameIndex(int index);
    // Collects the tweak's rig nodes with the simulation suspended and the
    // renderer locked, since both read them.
    void setTweakNameIndex(int index);
    int getNumAvailableTypes() const { return static_cast<int>(m_availableRigTypes.size()); }
    int getNumAvailableTweaks() const { return static_cast<int>(m_availableTweaks.size()); }
    std::string getAvailableRigTypeName(int index) const;
    std::string getAvailableTweakDescription(int index) const;
    // Chooses the current type and tweak again from fresh lists.
    void refreshRigChoice();
    // Reads the rig type's file into the template; the reader's errors and
    // the World's not-found error for an unknown target pass to the caller.
    void loadRigType(const std::string& name);
    // The character's rig nodes of the chosen type and tweak, shown or hidden
    // with the event and reporting their changes to it.
    void collectTargetRigNodes(CharacterData* character);
    const std::vector<RigNode*>& getTargetRigNodes() const { return m_targetRigNodes; }
    RigRoot& getRigRoot() { return m_rigRoot; }
    // Writes the target's chosen tweak into its character file.
    void saveTweakToStockCharacter(int ignored);
    int getSaveTweakToStockCharacterDummy() const { return 0; }

    // The run
    // A new retargeter on the two cursors, replacing the previous one, set up
    // for the two characters.
    void createRetargeter(CharacterData* target, CharacterData* source, FrameBufferIterator* targetIterator,
                          FrameBufferIterator* sourceIterator);
    // Null outside a run.
    RigRetargeter* getRetargeter() const { return m_retargeter.get(); }

    // Settings
    bool isLocked() const { return m_isLocked; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible);
    bool isInitTargetPoseEnabled() const { return m_initTargetPose; }
    void setIsInitTargetPoseEnabled(bool enabled);
    bool isUseSubTicksEnabled() const { return m_useSubTicks; }
    void setIsUseSubticksEnabled(bool enabled);
    bool isGravityEnabled() const { return m_gravityEnabled; }
    void setGravityEnabled(bool enabled);
    bool isFrictionEnabled() const { return m_frictionEnabled; }
    void setFrictionEnabled(bool enabled);
    // A run-time setting, never stored: while set, the settling reports each
    // of the target's joints that leaves its runtime limits.
    bool isLimitCheckEnabled() const { return m_checkLimits; }
    void setIsLimitCheckEnabled(bool enabled) { m_checkLimits = enabled; }
    float getRootBias() const { return m_rootBias; }
    int getInitialPhysicsTicks() const { return m_initialPhysicsTicks; }
    void setInitialPhysicsTicks(int ticks);
    int getPhysicsTicks() const { return m_physicsTicks; }
    void setPhysicsTicks(int ticks);
    std::string getUserRetargetRefFrame() const;
    // By name, any letter case; does not mark the scene modified.
    void setUserRetargetRefFrame(const std::string& name);
    int getUserRetargetRefFrameIndex() const { return m_userRetargetRefFrame; }
    void setUserRetargetRefFrameIndex(int frame);

    // The script class "RigEventData" with its twelve names, the kind's
    // maker and its scene element; part of the events' registration.
    static void registerKind();

private:
    // The settings every constructor shares, after the base.
    void initialise();
    // The template below the event node, its transforms following the node.
    void attachRigRoot();
    std::string rigFilePath(const std::string& name) const;
    CharacterData* findSceneCharacter(const std::string& name) const;
    static CharacterData* resolveCharacter(const std::string& name);

    bool m_isLocked = true;
    bool m_isVisible = true;
    bool m_initTargetPose = true;
    bool m_useSubTicks = false;
    bool m_gravityEnabled = true;
    bool m_frictionEnabled = true;
    bool m_checkLimits = false;
    float m_rootBias = kDefaultRootBias;
    RigRoot m_rigRoot;
    // The target's rig nodes; the character owns them.
    std::vector<RigNode*> m_targetRigNodes;
    std::int32_t m_physicsTicks = kDefaultPhysicsTicks;
    std::int32_t m_initialPhysicsTicks = kDefaultInitialPhysicsTicks;
    Geometry m_rigGeometry;
    std::int32_t m_userRetargetRefFrame = ObjectNode::CharacterFrame;
    CharacterSelection m_sourceSelection;
    CharacterSelection m_targetSelection;
    std::int32_t m_typeNameIndex = 0;
    std::int32_t m_tweakNameIndex = 0;
    std::vector<std::string> m_availableRigTypes;
    std::vector<std::string> m_availableTweaks;
    // Last, so that it goes before the rig nodes and the template it uses.
    std::unique_ptr<RigRetargeter> m_retargeter;
};

} // namespace QXData
