#pragma once

#include "scene/nodes/renderer/Renderable.h"

namespace UtilityGraphics {

// A line from the origin along +Z.
class Line : public Renderable {
public:
    explicit Line(float length) : m_length(length) {}

    void draw(unsigned pass) override;

    float getLength() const { return m_length; }
    void setLength(float length) { m_length = length; }

private:
    float m_length;
};

} // namespace UtilityGraphics
