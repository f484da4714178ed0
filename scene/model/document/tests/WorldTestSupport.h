#pragma once

#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "scene/model/services/BehaviourInterface.h"
#include "scene/model/characters/Character.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/EvaluationTask.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/characters/RuntimeEffector.h"
#include "scene/model/services/StateMachineInterface.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace worldtest {

using Journal = std::vector<std::string>;

// A named symbol source.
class NamedSource : public SymbolSource {
public:
    explicit NamedSource(std::string name) : m_name(std::move(name)) {}
    const std::string& getName() override { return m_name; }

private:
    std::string m_name;
};

// A script target whose "note" notes what is written to it, with its name.
class JournalTarget : public NamedSource {
public:
    JournalTarget(std::string name, Journal& journal) : NamedSource(std::move(name)), m_journal(journal) {}
    void note(float value) { m_journal.push_back(getName() + " " + std::to_string(static_cast<int>(value))); }

private:
    Journal& m_journal;
};

// The physics world as the World steps it; gravity and friction only change
// before the first step, as the physics layer does.
class RecordingPhysics : public PhysicsAdapter {
public:
    explicit RecordingPhysics(Journal& journal) : m_journal(journal) {}

    void create(const QXData::EngineData&) override { m_journal.push_back("physics create"); }
    void destroy() override { m_journal.push_back("physics destroy"); }
    void step() override
    {
        m_journal.push_back("physics step");
        ++steps;
    }
    void reset() override { steps = 0; }
    float getTimeStep() const override { return timeStep; }
    float getSimulationTime() const override { return timeStep * static_cast<float>(steps); }
    void setGravity(const QX::Vector3& g) override { gravityY = g[1]; }
    void setGravityY(float y) override
    {
        if (steps == 0)
            gravityY = y;
    }
    void setDefaultFriction(float f) override
    {
        if (steps == 0)
            friction = f;
    }
    int getMaxNumBodies() const override { return 100; }
    int getMaxNumCollisionObjects() const override { return 200; }
    int takeIncarnationNumber() override { return 0; }
    PhysicsDebugDrawAPI* getDebugDrawSource() override { return nullptr; }

    float timeStep = 0.01f;
    int steps = 0;
    float gravityY = -9.8f;
    float friction = 0.5f;

private:
    Journal& m_journal;
};

// A state machine that notes its steps, and its end, under its name.
class RecordingStateMachine : public StateMachineInterface {
public:
    RecordingStateMachine(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    ~RecordingStateMachine() override { m_journal.push_back("destroy " + m_name); }
    void initialize() override { m_journal.push_back("initialize " + m_name); }
    void enter() override { m_journal.push_back("enter " + m_name); }
    void tick() override { m_journal.push_back("tick " + m_name); }

private:
    std::string m_name;
    Journal& m_journal;
};

// A behaviour file: its machines and the frames it is shown at are noted.
class TestBehaviour : public BehaviourInterface {
public:
    TestBehaviour(const std::string& name, Journal& journal) : m_source(name), m_journal(journal) {}
    SymbolSource& getSymbolSource() override { return m_source; }
    bool isSkipped() const override { return skipped; }
    bool isInUse() const override { return inUse; }
    std::unique_ptr<StateMachineInterface> createStateMachine() override
    {
        return std::make_unique<RecordingStateMachine>(m_source.getName(), m_journal);
    }
    void showAtFrame(FrameBufferIterator& position) override
    {
        m_journal.push_back("show " + m_source.getName() + " " + std::to_string(position.getFrameNumber()));
    }
    void clearInUse() override
    {
        m_journal.push_back("clear in use " + m_source.getName());
        inUse = false;
    }
    void bindFrameBuffer(FrameBuffer&, bool rebind) override
    {
        m_journal.push_back((rebind ? "rebind " : "bind ") + m_source.getName());
    }

    bool skipped = false;
    bool inUse = false;

private:
    NamedSource m_source;
    Journal& m_journal;
};

class TestTask : public EvaluationTask {
public:
    explicit TestTask(const std::string& name, Journal* journal = nullptr) : interpreters(name), m_journal(journal) {}
    SymbolSource* getInterpreterSymbols() override { return &interpreters; }
    void prepareForSimulation() override { note("prepare"); }
    void initializeForSimulation() override { note("initialize"); }
    void releaseAfterSimulation() override { note("release"); }
    NamedSource interpreters;

private:
    void note(const std::string& what)
    {
        if (m_journal)
            m_journal->push_back("task " + what + " " + interpreters.getName());
    }
    Journal* m_journal;
};

class TestEvolveEngine : public EvolveEngineInterface {
public:
    SymbolSource& getSymbolSource() override { return source; }
    EvaluationTask* getTask() override { return &task; }
    NamedSource source{"Evolution"};
    TestTask task{"evolved interpreters"};
};

// A run-time character that notes when it drives its effectors.
class RecordingCharacter : public Character {
public:
    RecordingCharacter(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    void reset() override {}
    void updateEffectors() override { m_journal.push_back("effectors " + m_name); }

private:
    std::string m_name;
    Journal& m_journal;
};

// Makes a recording run-time character for every incarnation, noting
// nothing itself; installed for its lifetime.
class RecordingCharacterCreator : public CharacterCreator {
public:
    explicit RecordingCharacterCreator(Journal& journal) : m_journal(journal) { CharacterCreator::setInstance(this); }
    ~RecordingCharacterCreator() override { CharacterCreator::setInstance(nullptr); }
    RecordingCharacterCreator(const RecordingCharacterCreator&) = delete;
    RecordingCharacterCreator& operator=(const RecordingCharacterCreator&) = delete;
    std::unique_ptr<Character> create() override
    {
        return std::make_unique<RecordingCharacter>("runtime", m_journal);
    }

private:
    Journal& m_journal;
};

// A run-time effector that notes the calibrations it is switched to.
class JournalEffector : public RuntimeEffector {
public:
    JournalEffector(std::string owner, Journal& journal) : m_owner(std::move(owner)), m_journal(journal) {}
    void setCalibration(const std::string& name) override { m_journal.push_back("calibrate " + m_owner + " " + name); }

private:
    std::string m_owner;
    Journal& m_journal;
};

// A stored effector whose run-time effector is given.
class RunningEffector : public charactertest::StoredEffectorDouble {
public:
    explicit RunningEffector(RuntimeEffector* runtime) : m_runtime(runtime) {}
    RuntimeEffector* getRuntimeEffector() const override { return m_runtime; }

private:
    RuntimeEffector* m_runtime;
};

// Records frames after the last one until the buffer holds frames 0 to last.
inline void recordFramesUpTo(World& world, int last)
{
    FrameBufferIterator& cursor = world.getSimulationCursor();
    cursor.goToLastFrame();
    while (cursor.getFrameNumber() < last)
        cursor.recordNextFrame();
}

// The scene's registration (the World's names with it) and the test target,
// once per process.
inline void registerOnce()
{
    characterfile::registerOnce();
    valuetest::registerStandardTypesOnce();
    static std::once_flag once;
    std::call_once(once, [] {
        addBinding(ReflectionRegistry::getInstance().getClassSymbols("JournalTarget"), "note",
                   ExprParser::WriteMethodType<JournalTarget, float, &JournalTarget::note>::instance());
    });
}

// A World whose scene makes test events; characters are made in its scene
// document and added to it.
class WorldFixture {
public:
    WorldFixture()
    {
        // Before the World, which takes its clock from its registered names.
        registerOnce();
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
        world = std::make_unique<World>();
    }
    ~WorldFixture() { QXData::setTriggeredEventCreator(nullptr); }
    WorldFixture(const WorldFixture&) = delete;
    WorldFixture& operator=(const WorldFixture&) = delete;

    QXData::SceneData& scene() { return world->getScene(); }

    // A character of the scene document, not yet in the World.
    QXData::CharacterData* makeCharacter(const std::string& name)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName(name);
        QXData::CharacterData* made = character.get();
        scene().insertCharacter(name, std::move(character));
        return made;
    }

    QXData::CharacterData* addCharacter(const std::string& name)
    {
        QXData::CharacterData* character = makeCharacter(name);
        world->addCharacter(character);
        return character;
    }

    scenetest::TestTriggeredEvent* addEvent(int kind, int start, QXData::CharacterData* character)
    {
        std::unique_ptr<QXData::TriggeredEventInterface> event =
            scene().createEvent(kind, start, start + 10, 0, character);
        auto* added = static_cast<scenetest::TestTriggeredEvent*>(event.get());
        added->journal = &journal;
        scene().addEvent(std::move(event));
        return added;
    }

    Journal journal;
    RecordingCharacterCreator runtimeCharacters{journal};
    std::unique_ptr<World> world;
};

} // namespace worldtest
