#pragma once

#include "scene/nodes/renderer/Renderable.h"

namespace UtilityGraphics {

// Three lines from the origin along X, Y and Z, of length scale, in red,
// green and blue when coloured, with the letters X, Y and Z at their ends
// when labelled.
class Axis : public Renderable {
public:
    void setStyle(float scale, bool labelled, bool coloured);
    void draw(unsigned pass) override;

    float getScale() const { return m_scale; }
    bool isColoured() const { return m_coloured; }
    bool isLabelled() const { return m_labelled; }

private:
    float m_scale = 1.0f;
    bool m_coloured = true;
    bool m_labelled = true;
};

} // namespace UtilityGraphics
