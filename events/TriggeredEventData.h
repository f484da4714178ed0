#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/values/ValuePtr.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QXData {

// The base of every timeline event: a named node of the scene that belongs
// to one character, covers a range of frames, carries a priority and an
// enabled flag and names the scene objects it acts on. The scene document
// owns events and reaches them only through TriggeredEventInterface.
//
// Every range setter keeps end > start; the constructors and the loader take
// the numbers as they are.
class TriggeredEventData : public TransformNode,
                           public HasDependentSelection,
                           public LoadableFromXML,
                           public TriggeredEventInterface {
public:
    // Every event answers this selection kind.
    static constexpr std::uint32_t kSelectionCategory = 0x200;
    // What an event draws is of the views' events kind, hidden and shown by
    // the View menu's "Events".
    static constexpr int kRenderableType = 9;
    // Scenes saved before this release have no priority attribute; their
    // events take their kind's default priority.
    static constexpr int kPriorityReleaseVersion = 10;
    // Scenes saved before this release name events without their kind key.
    static constexpr int kKindKeyReleaseVersion = 17;
    static constexpr const char* kFullNamePrefix = "Events.";
    // The script class every kind's look-up continues in.
    static constexpr const char* kScriptClassName = "TriggeredEventData";

    explicit TriggeredEventData(const std::string& name);
    TriggeredEventData(const std::string& name, int startFrame, int endFrame, int priority);
    // A copy gets a name that is unique in the current scene, the source's
    // display name and its object names.
    TriggeredEventData(const TriggeredEventData& other);
    TriggeredEventData& operator=(const TriggeredEventData&) = delete;
    ~TriggeredEventData() override;

    // The event behind a handle of the scene's list; null for a handle of
    // another class.
    static TriggeredEventData* of(TriggeredEventInterface* event) { return dynamic_cast<TriggeredEventData*>(event); }

    // SymbolSource / PropertySource
    std::string getFullName() override;
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    int getRenderableType() override { return kRenderableType; }
    ExprParser::ValuePtr getPropertyValue(int token) override;
    PropertyIterator getChildIterator(int token) override;
    // The schema describes an event under its kind's symbol.
    int mapTypeToken(int token, XMLSchema* schema, MetaXMLElement*& definition) override;

    // ObjectNode
    // No display object: an event is not drawn unless its kind draws one.
    Renderable* createRenderObject(RendererHandle* handle) override;
    // Clears the references to the event and takes it out of the current
    // scene's list. The event is not destroyed: whoever deletes it holds it
    // until it is restored or deleted for good.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void setName(const std::string& name) override;
    // Re-applies the event's settings to its run-time object.
    void refresh() override = 0;

    // LoadableFromXMLBase: the same element load and save.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // Puts a removed event back into the current scene's list; false
    // without a current scene.
    bool restoreToScene();

    // Adds the kind's element under the parent and saves the event into it.
    void createXMLElement(AdvXMLParser::Element& parent) override = 0;
    // The scene file's path: the element load.
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromXMLElement(element); }
    virtual ExprParser::ValuePtr getStartFrameProperty() = 0;
    virtual ExprParser::ValuePtr getEndFrameProperty() = 0;
    int getEventType() const override = 0;
    CharacterData* getCharacter() const override { return m_character; }
    // Kinds whose objects are picked from the selection answer true.
    virtual bool usesObjectSelection() { return false; }
    // Copied into the event's timeline track item.
    virtual bool getTrackItemFlag() { return false; }
    int getStartFrameNumber() const override { return m_startFrame; }
    int getEndFrameNumber() const override { return m_endFrame; }
    int getTimelineStartFrame() const override { return m_startFrame; }
    int getTimelineEndFrame() const override { return m_endFrame; }
    virtual void setEnabled(bool enabled) { m_isEnabled = enabled; }
    void setStartFrameNumber(int frame) override;
    // Range kinds store one end without touching the other.
    virtual void setStartFrameOnly(int) {}
    virtual void setEndFrameOnly(int) {}
    virtual void setPriority(int priority);
    virtual void setFrameRange(int startFrame, int endFrame);
    virtual void captureFromCharacter() {}
    virtual void setKindFlag(bool) {}
    virtual void addKindEntry(int) {}
    virtual void clearKindEntries() {}
    virtual void setKindValue(int) {}
    // Replace or extend the names; the event hears of it and the scene is
    // marked modified.
    virtual void setObjectNames(const std::vector<std::string>& names);
    virtual void addObjectName(const std::string& name);
    virtual void setCharacterByName(const std::string&) {}
    void setCharacter(CharacterData* character) override { m_character = character; }
    virtual void addKindDefaultObject() {}
    // One tick of a run; frame -1 is the reset before the first frame.
    void update(int frame) override = 0;
    void startSimulation() override = 0;
    // Frees the kind's run-time object.
    void stopSimulation() override = 0;
    // Builds the kind's run-time object from its data.
    void incarnate() override = 0;
    virtual void chooseDefaultObjects() {}
    // The scene made the event and gave it its character: the kind picks
    // its default objects of that character.
    void onCreated() override { chooseDefaultObjects(); }
    // Copies the name, made unique among the current scene's events, and
    // sets it; a kind whose name is made from another's refuses a new one
    // (ObjectNode::refuseNameOfAnother).
    virtual void rename(const std::string& name);
    virtual void setDefaultPriority() {}
    // Throws CppUnit::CompareException at the first difference; priority
    // and character are not compared.
    virtual void compare(TriggeredEventData& other, double tolerance);

    void setEndFrameNumber(int frame) override;
    std::string getPropertySourceDescription() { return std::string(); }
    // The name, or with a current scene the name made unique among the
    // other events of its list.
    std::string makeEventNameUnique(const std::string& name);
    // Sets the modified flag of the current scene document, if any.
    static void markSceneModified();

    // HasDependentSelection: the tools' default settings stand.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The names of the selected nodes become the event's objects.
    void setDependentSelection(SelectionEventSource* selection) override;
    std::vector<std::string> getDependentNames() override { return m_objectNames; }

    // TriggeredEventInterface
    ObjectNode& getEventNode() override { return *this; }
    // The node name; the node's own getter is not const.
    const std::string& getEventName() const override { return const_cast<TriggeredEventData*>(this)->getName(); }
    int getPriority() const override { return m_priority; }
    bool isEnabled() const override { return m_isEnabled; }
    void setCharacterName(const std::string& name) override { setCharacterByName(name); }
    std::vector<std::string>& getObjectNames() override { return m_objectNames; }
    // The objects that name the renamed part name it anew: by its full name
    // in any event, by its bare name in the character's own events (or in
    // an event without a character).
    void partRenamed(CharacterData& character, const NodeRename& rename) override;
    void setPlainStartFrame(int frame) override { setStartFrameOnly(frame); }
    void setPlainEndFrame(int frame) override { setEndFrameOnly(frame); }
    void setOverlapping(bool flag) override { setKindFlag(flag); }
    void clearSplitFrames() override { clearKindEntries(); }
    void addSplitFrame(int frame) override { addKindEntry(frame); }

    // The script class "TriggeredEventData" with "enabled", and the property
    // type of "Objects"; part of the events' registration.
    static void registerBindings();

protected:
    // The objects become the character's root joint and then every joint of
    // the character, top-level ones first; nothing without a character.
    void chooseCharacterJointNames();

    int m_startFrame = 0;
    int m_endFrame = 0;
    int m_priority = 0;
    CharacterData* m_character = nullptr;
    std::vector<std::string> m_objectNames;
    bool m_isEnabled = true;
};

} // namespace QXData
