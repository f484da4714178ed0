#pragma once

#include "scene/nodes/renderer/Renderable.h"

namespace QX {
class Color;
}

namespace UtilityGraphics {

// The ground grid in the XZ plane, just above it: the centre lines and the
// major lines in the major colour, the minor lines between them in the
// minor colour.
class Grid : public Renderable {
public:
    // Height above the ground, so the grid does not fight with it.
    static constexpr float kLift = 0.01f;

    void set(float width, float depth, unsigned majorDivisions, unsigned minorDivisions);
    // Not owned; a null colour leaves the current one.
    void setColours(const QX::Color* major, const QX::Color* minor);
    void setMajorLineWidth(float width) { m_majorLineWidth = width; }
    void draw(unsigned pass) override;

private:
    const QX::Color* m_majorColour = nullptr;
    const QX::Color* m_minorColour = nullptr;
    float m_majorLineWidth = 1.0f;
    unsigned m_majorDivisions = 0;
    unsigned m_minorDivisions = 0;
    float m_width = 0.0f;
    float m_depth = 0.0f;
};

} // namespace UtilityGraphics
