#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/threads/RankedMutex.h"
#include "base/expr/bindings/CompoundBool.h"
#include "base/expr/values/PropertySource.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "physics/sim/PhysicsDebugLines.h"
#include "scene/model/services/PhysicsDebugDrawAPI.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class PhysicsWorld;

// The one front door of the physics layer: creates, steps, resets and
// destroys the physics world from the scene's settings, and keeps the
// debug-draw switches that the property grid shows. The runtime engine
// holds one for the life of the program; callers hold the engine lock
// around steps, collision-only steps and resets.
class MainPhysicsAdapter : public LoadableFromXML,
                           public PhysicsDebugDrawAPI,
                           public PropertySource,
                           public PhysicsAdapter {
public:
    enum DebugDrawOptions : std::uint32_t {
        DrawContacts = 1,
        DrawContactForces = 2,
        // Set initially; nothing reads or writes it.
        DrawUnused = 4,
        DrawAABBs = 8,
        DrawGeometry = 16,
        DrawEnabledOnly = 32,
    };
    static constexpr std::uint32_t kInitialDebugDrawOptions = 63;

    MainPhysicsAdapter();
    ~MainPhysicsAdapter() override;

    // The runtime engine's "Engine" element (the null element when it has
    // none).
    void loadFromElement(AdvXMLParser::Element& element) override;

    // Not created afterwards when the world's create throws.
    void create(const QXData::EngineData& settings) override;
    void destroy() override;
    bool isCreated() const { return m_created; }
    // These three do nothing while not created: there is no world to run.
    void step() override;
    void stepCollisionOnly();
    // Back to time 0, then a collision-only step finds the contacts again.
    void reset() override;

    float getTimeStep() const override;
    void setTimeStep(float timeStep);
    // The simulated time of the world named by PhysicsWorld::current; 0
    // without one.
    float getSimulationTime() const override;
    int getMaxNumBodies() const override;
    int getMaxNumCollisionObjects() const override;

    // At any time while created.
    void setGravityOff();
    void setGravityOn();
    void setFrictionOff();
    void setFrictionOn();
    // Only after create or reset and before the first step; ignored later.
    void setGravityY(float y) override;
    void setGravity(const QX::Vector3& gravity) override;
    void setDefaultFriction(float friction) override;

    int takeIncarnationNumber() override { return m_incarnationCounter++; }

    PhysicsDebugDrawAPI* getDebugDrawSource() override { return this; }
    // While debug drawing is on, hands every line of the picture taken at
    // the last step, collision pass or reset to the callback. Any thread:
    // the picture is taken under the engine lock and handed over apart.
    void flush() override;
    void setDebugLineCallback(DebugLineCallback callback) override;
    // The lines of the last picture; none while debug drawing is off.
    std::vector<PhysicsDebugLines::Line> getDebugLines() const;

    bool isDebugDrawEnabled() const { return m_debugDrawEnabled; }
    void setIsDebugDrawEnabled(bool enabled) { m_debugDrawEnabled = enabled; }
    // The property editor switches these on the window thread while the
    // simulation thread takes its pictures with them.
    bool isDrawContactsEnabled() const { return debugDrawOption(DrawContacts); }
    void setIsDrawContactsEnabled(bool on) { setDebugDrawOption(DrawContacts, on); }
    bool isDrawContactForcesEnabled() const { return debugDrawOption(DrawContactForces); }
    void setIsDrawContactForcesEnabled(bool on) { setDebugDrawOption(DrawContactForces, on); }
    bool isDrawAABBSEnabled() const { return debugDrawOption(DrawAABBs); }
    void setIsDrawAABBSEnabled(bool on) { setDebugDrawOption(DrawAABBs, on); }
    bool isDrawGeometryEnabled() const { return debugDrawOption(DrawGeometry); }
    void setIsDrawGeometryEnabled(bool on) { setDebugDrawOption(DrawGeometry, on); }
    bool isDrawEnabledOnlyEnabled() const { return debugDrawOption(DrawEnabledOnly); }
    void setIsDrawEnabledOnlyEnabled(bool on) { setDebugDrawOption(DrawEnabledOnly, on); }
    std::uint32_t getDebugDrawOptions() const;

    // Publishes "enabled", "contacts", "contactForces", "boundingBox",
    // "geometry" and "enabledOnly" in the property registry; once per
    // process (a second call throws DuplicateNameException).
    static void registerProperties();

    PhysicsWorld& getWorld() const { return *m_world; }

private:
    // Whether gravity and default friction may still change.
    bool beforeFirstStep() const;
    // Takes the picture of the world as it is now, with the switches' parts.
    void refreshDebugLines();
    bool debugDrawOption(DebugDrawOptions option) const;
    void setDebugDrawOption(DebugDrawOptions option, bool on);

    std::unique_ptr<PhysicsWorld> m_world;
    bool m_created = false;
    std::atomic<bool> m_debugDrawEnabled{false};
    // The options, the callback and the picture, under m_debugLock.
    CompoundBool<DebugDrawOptions> m_debugDrawOptions{kInitialDebugDrawOptions};
    mutable RankedMutex m_debugLock{LockRank::kLeaf, "physics debug picture lock"};
    DebugLineCallback m_debugLineCallback;
    std::vector<PhysicsDebugLines::Line> m_debugLines;
    int m_incarnationCounter = 0;
};
