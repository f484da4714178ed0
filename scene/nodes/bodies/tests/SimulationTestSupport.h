/*
 * Gives a simulation test one journal in which runtime bodies, collision models and tick listening
 * all appear in the order they happen. Constructing SimulationDoubles installs a body creator, a
 * collision model creator and a tick listener list; what the creators make then writes to the same
 * journal. SimulationWorld hands out the physics adapter a test gives it, and
 * CountingPhysicsAdapter can fill that place with predictable incarnation numbers. The journal is
 * held by reference throughout, so it must outlive every object that writes to it.
 */
#pragma once

#include "base/core/commands/RuntimeEngineEventListener.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/CollisionSensorLookup.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/RuntimeCollisionModel.h"
#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"
#include "scene/nodes/bodies/RuntimeTickListeners.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nodetest {

// A run-time collision model that writes each call to a journal shared with
// the runtime bodies, prefixed with its collision model's name (once it is
// initialised).
class NamedRuntimeModel : public RuntimeCollisionModel {
public:
    explicit NamedRuntimeModel(std::vector<std::string>& journal) : m_journal(journal) {}
    // Written under the model's name, or as "? destroyed" if it was never initialised. The journal
    // must still exist at this point.
    ~NamedRuntimeModel() override { note("destroyed"); }

    void initialise(const QXData::CollisionModelData& data, const QXData::InertialBodyData* body,
                    const QX::Matrix4& bodyTransform, int incarnationNumber) override
    {
        // Adding numbers a model's name (a becomes a01); the journal shows
        // the name without its number.
        name = const_cast<QXData::CollisionModelData&>(data).getName();
        // Cuts after the last character that is not a digit: "a01" becomes "a", and "arm" stays
        // whole. For a name of digits only the search returns npos, npos + 1 wraps to 0, and the
        // name becomes empty.
        name.erase(name.find_last_not_of("0123456789") + 1);
        initialisedAt = bodyTransform;
        // The number comes last, so a model "a" started with a body and number 0 gives "a
        // initialise with body 0". The name has to be set before this call, or the line would
        // begin with "?".
        note(std::string("initialise ") + (body ? "with body " : "alone ") + std::to_string(incarnationNumber));
    }
    void setMaterial(const std::string& material) override { note("setMaterial " + material); }
    bool enable() override
    {
        note("enable");
        return true;
    }
    void disable() override { note("disable"); }
    void clearContacts() override { note("clearContacts"); }
    void place(RuntimeBody* body, const QX::Matrix4& reference, const QX::Matrix4& own) override
    {
        // The matrices are kept for a test to compare; the journal only tells whether a body was
        // given. A second call overwrites them.
        placedReference = reference;
        placedOwn = own;
        note(body ? "place on body" : "place free");
    }
    void disablePairWith(RuntimeCollisionModel& other) override
    {
        // Gives both names, the called model first: a.disablePairWith(b) writes "a x b". The cast
        // is unchecked, so the other model must also be a NamedRuntimeModel.
        m_journal.push_back(name + " x " + static_cast<NamedRuntimeModel&>(other).name);
    }
    void destroy() override { note("destroy"); }
    void release() override { note("release"); }
    QX::Matrix4& getTransform() override { return transform; }
    bool isCollidingWith(const RuntimeCollisionModel&) const override { return false; }

    // Holds "?" until initialise, which marks journal lines from calls that came too early.
    std::string name = "?";
    QX::Matrix4 transform;
    QX::Matrix4 initialisedAt;
    QX::Matrix4 placedReference;
    QX::Matrix4 placedOwn;

private:
    void note(const std::string& what) { m_journal.push_back(name + " " + what); }
    std::vector<std::string>& m_journal;
};

// Installs itself as the collision model creator for its lifetime, so that each model made through
// it writes to the journal given here.
class NamedModelCreator : public RuntimeCollisionModelCreator {
public:
    // The earlier creator has to be read before setInstance replaces it, or the destructor would
    // have nothing to go back to.
    explicit NamedModelCreator(std::vector<std::string>& journal)
        : m_journal(journal), m_previous(RuntimeCollisionModelCreator::getInstance())
    {
        RuntimeCollisionModelCreator::setInstance(this);
    }
    // The creator installed before comes back.
    ~NamedModelCreator() override { RuntimeCollisionModelCreator::setInstance(m_previous); }
    NamedModelCreator(const NamedModelCreator&) = delete;
    NamedModelCreator& operator=(const NamedModelCreator&) = delete;
    RuntimeCollisionModelPtr create() override { return RuntimeCollisionModelPtr(new NamedRuntimeModel(m_journal)); }

private:
    std::vector<std::string>& m_journal;    RuntimeCollisionModelCreator* m_previous;
};

// Makes recording runtime bodies that write to the shared journal.
class JournalBodyCreator : public RuntimeBodyCreator {
public:
    explicit JournalBodyCreator(std::vector<std::string>& journal)
        : m_journal(journal), m_previous(RuntimeBodyCreator::getInstance())
    {
        RuntimeBodyCreator::setInstance(this);
    }
    // The creator installed before comes back.
    ~JournalBodyCreator() override { RuntimeBodyCreator::setInstance(m_previous); }
    JournalBodyCreator(const JournalBodyCreator&) = delete;
    JournalBodyCreator& operator=(const JournalBodyCreator&) = delete;
    std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source, const QX::Matrix4&) override
    {
        // Unlike RecordingBodyCreator, notes neither density nor position, so journal comparisons
        // do not depend on them.
        m_journal.push_back("create body");
        auto body = std::make_unique<RecordingRuntimeBody>(source.getDensity(), &m_journal);
        // Points to the body only while its owner keeps it; it is not reset when the body goes.
        last = body.get();
        return body;
    }
    // The body made last; owned by the inertial body.
    RecordingRuntimeBody* last = nullptr;

private:
    std::vector<std::string>& m_journal;    RuntimeBodyCreator* m_previous;
};

// The runtime engine's tick listener list, noting "listen" and "leave".
class RecordingTickListeners : public RuntimeTickListeners {
public:
    explicit RecordingTickListeners(std::vector<std::string>& journal) : m_journal(journal)
    {
        RuntimeTickListeners::setInstance(this);
    }
    ~RecordingTickListeners() override { RuntimeTickListeners::setInstance(nullptr); }
    RecordingTickListeners(const RecordingTickListeners&) = delete;
    RecordingTickListeners& operator=(const RecordingTickListeners&) = delete;
    void addRuntimeTickListener(RuntimeEngineEventListener& listener) override
    {
        // Noted even when the listener is already in the list. Two adds of one listener give two
        // "listen" entries but a single place in `listeners`, so one removal takes it out.
        m_journal.push_back("listen");
        if (!contains(listener))
            listeners.push_back(&listener);
    }
    void removeRuntimeTickListener(RuntimeEngineEventListener& listener) override
    {
        m_journal.push_back("leave");
        // Removing a listener that is not in the list changes nothing, yet "leave" is still noted.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
    }
    bool contains(const RuntimeEngineEventListener& listener) const
    {
        // Compares addresses, so it asks for this very object and not for an equal one.
        return std::find(listeners.begin(), listeners.end(), &listener) != listeners.end();
    }
    // Not owned; a listener has to leave before it is destroyed if the list is used afterwards.
    std::vector<RuntimeEngineEventListener*> listeners;

private:
    std::vector<std::string>& m_journal;
};

// A physics world whose only working part is the incarnation counter.
class CountingPhysicsAdapter : public PhysicsAdapter {
public:
    void create(const QXData::EngineData&) override {}
    void destroy() override {}
    void step() override {}
    void reset() override {}
    // A fixed step; since step() does nothing, the simulation time stays at 0 however often it is
    // called.
    float getTimeStep() const override { return 0.01f; }
    float getSimulationTime() const override { return 0.0f; }
    void setGravity(const QX::Vector3&) override {}
    void setGravityY(float) override {}
    void setDefaultFriction(float) override {}
    int getMaxNumBodies() const override { return 0; }
    int getMaxNumCollisionObjects() const override { return 0; }
    // Returns the number before raising it: a new adapter gives 0, then 1, then 2. A test can set
    // `counter` to choose where the numbers start.
    int takeIncarnationNumber() override { return counter++; }
    PhysicsDebugDrawAPI* getDebugDrawSource() override { return nullptr; }
    int counter = 0;
};

// The live scene of a simulation test: a frame buffer at the current
// position and, when given one, a physics world.
class SimulationWorld : public FakeWorld {
public:
    PhysicsAdapter* getPhysicsAdapter() override { return adapter; }
    // Not owned. Null, the default, means a scene without a physics world.
    PhysicsAdapter* adapter = nullptr;
};

// Everything a body part drives while simulated, writing to one journal.
struct SimulationDoubles {
    SimulationDoubles() : bodies(journal), models(journal), runtime(journal) {}
    // Must stay the first member. Members are constructed in declaration order and destroyed in
    // reverse, so the journal exists before the three others bind to it and until they are gone.
    std::vector<std::string> journal;
    JournalBodyCreator bodies;
    NamedModelCreator models;
    RecordingTickListeners runtime;
};

} // namespace nodetest
