#pragma once

#include "scene/nodes/renderer/Renderable.h"

namespace UtilityGraphics {

// A filled square of the size in the XY plane, facing +Z, seen from both
// sides.
class Plane : public Renderable {
public:
    explicit Plane(float size) : m_size(size) {}

    void draw(unsigned pass) override;

private:
    float m_size;
};

} // namespace UtilityGraphics
