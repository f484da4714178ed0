#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "events/EventKind.h"
#include "events/EventRegistration.h"
#include "events/TriggeredEventData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eventtest {

// What a run told the test events, in order: "<hook> <event>[ <frame>]".
inline std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

// A test kind: any kind code of the table, saved under the table's element,
// taking the table's default priority, recording its hooks.
class TestEvent : public QXData::TriggeredEventData {
public:
    static constexpr const char* kScriptClass = "TestEvent";

    TestEvent() : TestEvent(std::string(), QXData::TriggeredEventInterface::FORCE) {}
    TestEvent(const std::string& name, int kind) : TriggeredEventData(name), kind(kind) {}
    TestEvent(const std::string& name, int kind, int start, int end, int priority)
        : TriggeredEventData(name, start, end, priority), kind(kind)
    {
    }
    TestEvent(const TestEvent& other) = default;

    void createXMLElement(AdvXMLParser::Element& parent) override
    {
        saveToXMLElement(parent.addElement(std::string(row().xmlElement)));
    }
    std::string getElementName() const override { return std::string(row().xmlElement); }
    ExprParser::ValuePtr getStartFrameProperty() override
    {
        return getPropertyValue(XMLNames::getToken(row().startFrameSymbol()));
    }
    ExprParser::ValuePtr getEndFrameProperty() override
    {
        return getPropertyValue(XMLNames::getToken(row().endFrameSymbol()));
    }
    int getEventType() const override { return kind; }
    void setDefaultPriority() override
    {
        if (row().defaultPriority != QXData::EventKind::kKeepsPriority)
            m_priority = row().defaultPriority;
    }
    std::string getClassName() override { return kScriptClass; }

    void update(int frame) override { record("update", frame); }
    void preUpdate(int frame) override { record("preUpdate", frame); }
    void startSimulation() override { record("startSimulation"); }
    void stopSimulation() override { record("stopSimulation"); }
    void incarnate() override { record("incarnate"); }
    void refresh() override { record("refresh"); }
    void objectNamesChanged() override { ++objectNameChanges; }

    const QXData::EventKind& row() const { return *QXData::EventKind::find(kind); }

    int kind;
    int objectNameChanges = 0;

private:
    void record(const std::string& hook, int frame)
    {
        journal().push_back(hook + " " + getName() + " " + std::to_string(frame));
    }
    void record(const std::string& hook) { journal().push_back(hook + " " + getName()); }
};

// The scene's registration, the events' registration and the test kind's
// script class, once per process.
inline void registerOnce()
{
    static std::once_flag once;
    characterfile::registerOnce();
    std::call_once(once, [] {
        registerEventClasses();
        ReflectionRegistry::getInstance().getClassSymbols(TestEvent::kScriptClass,
                                                          QXData::TriggeredEventData::kScriptClassName);
    });
}

// The behaviour event's element read as a test kind: that kind lives
// above this library, so its element stays free here whatever kinds the
// library registers. Once per process.
inline void registerSceneTestKind()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Event = QXData::TriggeredEventInterface;
        ClassFactory<Event>::getInstance().registerCreator(
            QXData::SceneData::kBehaviourEventTag,
            [](const Event*) -> std::unique_ptr<Event> {
                return std::make_unique<TestEvent>(std::string(), Event::BEHAVIOUR);
            },
            true);
    });
}

// A selection of the nodes a test puts in it.
class TestSelection : public SelectionEventSource {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
    // The class views and their names, as a selection buffer derives them
    // from its list.
    const std::vector<QXData::MetaBodyData*>& getSelectedMetaBodies() override { return viewOf(bodies); }
    const std::vector<QXData::CharacterData*>& getSelectedCharacters() override { return viewOf(characters); }
    void getSelectedObjectNodeNames(std::vector<std::string>& names) override { namesOf(nodes, names); }
    void getSelectedMetaBodyNames(std::vector<std::string>& names) override { namesOf(viewOf(bodies), names); }
    void getSelectedCharacterNames(std::vector<std::string>& names) override
    {
        namesOf(viewOf(characters), names);
    }

    std::vector<ObjectNode*> nodes;

private:
    template <typename T>
    const std::vector<T*>& viewOf(std::vector<T*>& view)
    {
        view.clear();
        for (ObjectNode* node : nodes)
            if (auto* object = dynamic_cast<T*>(node))
                view.push_back(object);
        return view;
    }
    template <typename T>
    static void namesOf(const std::vector<T*>& objects, std::vector<std::string>& names)
    {
        names.clear();
        for (T* object : objects)
            names.push_back(object->getName());
    }

    std::vector<QXData::MetaBodyData*> bodies;
    std::vector<QXData::CharacterData*> characters;
};

} // namespace eventtest
