#pragma once

#include "base/math/Vector3.h"
#include "scene/nodes/renderer/Renderable.h"

#include <vector>

class PhysicsDebugDrawAPI;

namespace UtilityGraphics {

// The lines that the physics layer draws for debugging, collected through
// its debug-line callback and drawn once each in the physics-debug pass.
class PhysicsDebug : public Renderable {
public:
    // The pass in which the lines are drawn.
    static constexpr unsigned kDrawPass = 0x40000;

    struct DebugLine {
        QX::Vector3 start;
        QX::Vector3 end;
        QX::Vector3 colour;
    };

    // Registers the collector with the API (not owned; null collects
    // nothing) and empties the collection.
    explicit PhysicsDebug(PhysicsDebugDrawAPI* api);

    // In DrawPass only: lets the API flush, draws what was collected and
    // empties the collection.
    void draw(unsigned pass) override;

    // The process-wide collection, as it stands.
    static std::vector<DebugLine> getCollectedLines();

private:
    PhysicsDebugDrawAPI* m_api;
};

} // namespace UtilityGraphics
