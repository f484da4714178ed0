#pragma once

#include "render/gl/Quadric.h"
#include "scene/nodes/renderer/Renderable.h"

namespace UtilityGraphics {

// A solid arrow with its tip at the origin and its body along +Z: a cone
// for the head, a closed cone for the tail.
class FancyArrow : public Renderable {
public:
    static constexpr float kDefaultHeadRadius = 0.1f;
    static constexpr float kDefaultTailRadius = 0.06f;
    static constexpr float kDefaultLength = 1.0f;
    static constexpr int kDefaultSlices = 12;
    // The head's share of the length; the tail has the rest.
    static constexpr float kHeadShare = 0.33f;
    static constexpr float kTailShare = 0.67f;

    void set(float length, float headRadius, float tailRadius);
    void set(float length, float headRadius, float tailRadius, int slices);
    void draw(unsigned pass) override;

    float getLength() const { return m_length; }
    float getHeadRadius() const { return m_headRadius; }
    float getTailRadius() const { return m_tailRadius; }
    int getSlices() const { return m_slices; }

private:
    Quadric m_quadric;
    float m_headRadius = kDefaultHeadRadius;
    float m_tailRadius = kDefaultTailRadius;
    float m_length = kDefaultLength;
    int m_slices = kDefaultSlices;
};

} // namespace UtilityGraphics
