#pragma once

#include "behaviours/TopLevelState.h"
#include "events/TriggeredEventData.h"
#include "events/selection/MetaBodyJointSelection.h"

#include <memory>
#include <string>
#include <vector>

class BehaviourCompatibilityTable;
class EffectorBase;
class HelperGraphicInterface;
class QXException;
class Renderer;

namespace StateMachine {
class State;
}

namespace QXData {

// The timeline event that runs a behaviour on one character between its
// frames. It owns a copy of the chosen behaviour, whose variables are the
// event's parameters; it chooses the behaviour among those the
// compatibility table offers for the character's type; its target
// selection's objects are extra names for the behaviour's code and limit
// the effectors that effector-group operations touch.
class BehaviourData : public TriggeredEventData {
public:
    static constexpr const char* kXmlElementName = "SecondaryBehaviour";
    static constexpr const char* kScriptClass = "SecondaryBehaviourData";
    static constexpr const char* kTargetSelectionElement = "TargetSelection";
    static constexpr const char* kParametersElement = "Parameters";
    static constexpr const char* kVariableElement = "Variable";
    static constexpr const char* kBehaviourImportType = "BehaviourImport";
    static constexpr const char* kStateImportType = "StateImport";
    static constexpr const char* kCharacterAlias = "$character";
    static constexpr const char* kDevelopmentPrefix = "***DevBehaviour*** ";
    static constexpr const char* kDefaultCalibration = "Default";
    // Why the event takes no name of its own.
    static constexpr const char* kNameFollowsBehaviour =
        "is named after its behaviour: choose another in Behaviour Name instead";
    // Why a parameter takes no name of its own.
    static constexpr const char* kParameterNameFollowsBehaviour =
        "is named by its behaviour, whose code reads the parameter by that name";
    static constexpr const char* kCalibrationMethod = "setCalibration";
    static constexpr int kDefaultPriority = 1;
    // Scenes of older releases name the behaviour in "name".
    static constexpr int kBehaviourNameReleaseVersion = 5;
    // The physics level at which the event runs its machine.
    static constexpr int kFullSimulationLevel = 6;
    // The frame the World's reset updates events with.
    static constexpr int kResetFrame = -1;
    static constexpr std::uint32_t kSelectionMaxCount = 2;

    // Loads the named behaviour through the file project; NotFoundException
    // when the project has no import of that name.
    BehaviourData(const std::string& name, int startFrame, int endFrame, int priority,
                  const std::string& behaviourName);
    // An event the scene reader fills.
    explicit BehaviourData(const std::string& name);
    // The base, the indices and the behaviour name; the behaviour is loaded
    // afresh from its file, so parameters start at the file's values.
    BehaviourData(const BehaviourData& other);
    BehaviourData& operator=(const BehaviourData&) = delete;
    ~BehaviourData() override;

    std::unique_ptr<ObjectNode> clone() override;

    // The compatibility table every behaviour event reads, or null; the
    // program sets it once it has read the table.
    static void setCompatibilityTable(const BehaviourCompatibilityTable* table);
    static const BehaviourCompatibilityTable* getCompatibilityTable();

    // Scripts know the kind by its own class name.
    std::string getClassName() override { return kScriptClass; }
    std::string getElementName() const override { return kXmlElementName; }
    int getEventType() const override { return TriggeredEventInterface::BEHAVIOUR; }
    int getTypeToken(int token) override;
    // The event takes its behaviour's description as its name whenever the
    // behaviour is chosen or the scene is read.
    std::string getNameFollows() const override { return kNameFollowsBehaviour; }
    // "character" and "enabled" read and write the event; "type" and the
    // description are hidden.
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // "Variables": the behaviour's parameters; "Objects": the target
    // selection.
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    PropertyIterator getChildIterator(int token) override;
    void createXMLElement(AdvXMLParser::Element& parent) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    void refresh() override {}
    // The frame setters; moving the start or the range makes the scene
    // recompute which of the character's events overlap.
    void setStartFrameNumber(int frame) override;
    void setFrameRange(int startFrame, int endFrame) override;
    void setStartFrameOnly(int frame) override;
    void setEndFrameOnly(int frame) override;
    void setDefaultPriority() override { setPriority(kDefaultPriority); }
    void setKindFlag(bool overlaps) override { m_overlaps = overlaps; }
    bool getOverlap() const { return m_overlaps; }

    // The behaviour list: the World's behaviours (without the user
    // interface), the compatible behaviours, and the current legacy one.
    int getNumCompatibleBehaviours();
    std::string getCompatibleBehaviourDescription(int index);
    int getBehaviourNameIndex();
    void setBehaviourNameIndex(int index);
    const std::string& getBehaviourName() const { return m_behaviourName; }
    int getLegacyIndex() const { return m_legacyIndex; }
    // Loads the named behaviour when the project has it; errors reach the
    // console only.
    void importBehaviour(const std::string& name);
    void loadBehaviour();
    TopLevelState& getTopLevelState() { return m_topLevelState; }
    TopLevelState* getActiveState() const { return m_activeState; }

    const std::string& getCharacterName() const { return m_characterName; }
    bool getEnabled() const { return isEnabled(); }
    void setCharacterByName(const std::string& name) override;
    void setCharacter(CharacterData* character) override;
    // The character's name in the behaviour's alias follows its new name.
    void characterRenamed(CharacterData& character, const std::string& oldName) override;
    // The objects, the target selection and the selection variables among
    // the behaviour's parameters follow the character's renamed part.
    void partRenamed(CharacterData& character, const NodeRename& rename) override;
    MetaBodyJointSelection& getTargetSelection() { return m_targetSelection; }
    const std::vector<EffectorBase*>& getSelectedEffectors() const { return m_selectedEffectors; }

    bool getVisibility() const { return m_isVisible; }
    // The helper graphics of the running behaviour follow the flag.
    void setVisibility(bool visible) override;
    // A head of the null shape: the event draws nothing of its own, and the
    // compound around the head takes its helper graphics while it runs.
    Renderable* createRenderObject(RendererHandle* handle) override;
    const std::vector<HelperGraphicInterface*>& getHelperGraphics() const { return m_helperGraphics; }

    // A failure of the behaviour's code, building the machine or running
    // it, leaves as a QXException that names the event, its behaviour and
    // its character before the problem; a machine that failed to build is
    // dropped, so the event does nothing until it is incarnated again.
    void incarnate() override;
    void update(int frame) override;
    void startSimulation() override {}
    void stopSimulation() override;
    StateMachine::State* getRuntimeState() const { return m_runtimeState; }

    // HasDependentSelection: body parts, two at most, edited into the
    // target selection.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    void setDependentSelection(SelectionEventSource* selection) override;
    std::vector<std::string> getDependentNames() override { return m_targetSelection.getDependentNames(); }

    // The kind's script names, its maker for the factory and the scene
    // reader. Once per process, after the events' registration.
    static void registerKind();

private:
    void updateOverlaps();
    bool developmentListShown() const;
    int worldBehaviourCount() const;
    TopLevelState* worldBehaviour(int index) const;
    void setCharacterAlias();
    // The behaviour's code finds each parameter by the name its file gives
    // it, and the stored values are matched to the parameters by name: the
    // parameters of the event's own copy refuse a typed name.
    void keepParameterNames();
    void runMachine(int frame, CharacterData& character);
    [[noreturn]] void throwNamingTheEvent(const QXException& problem);
    void exitAndCalibrate(CharacterData& character);
    void collectHelperGraphics();
    void clearHelperGraphics();
    Renderable* helperCompound() const;

    TopLevelState* m_activeState;
    StateMachine::State* m_runtimeState = nullptr;
    TopLevelState m_topLevelState;
    std::unique_ptr<StateMachine::State> m_ownedRuntimeState;
    const std::vector<std::string>* m_compatibleNames = nullptr;
    const std::vector<std::string>* m_compatibleDescriptions = nullptr;
    const std::vector<std::string>* m_legacyNames = nullptr;
    const std::vector<std::string>* m_legacyDescriptions = nullptr;
    int m_behaviourIndex = -1;
    int m_legacyIndex = -1;
    std::string m_behaviourName;
    std::string m_characterName;
    std::string m_loadedPath;
    bool m_overlaps = false;
    bool m_isVisible = true;
    MetaBodyJointSelection m_targetSelection;
    std::vector<EffectorBase*> m_selectedEffectors;
    // Held by the running machine's variables.
    std::vector<HelperGraphicInterface*> m_helperGraphics;
    // The target selection's objects as the last incarnation resolved them:
    // the extra names of every update, resolved once per run.
    std::vector<SymbolSource*> m_scopeObjects;
};

} // namespace QXData
