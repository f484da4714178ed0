#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

#include <memory>

namespace Primitives {

// A helper graphic: one of the utility graphics, chosen by p1 and sized by
// p0, turned to face the way p2 names. The graphic is made again each time
// the object's geometry is drawn.
class Sensor : public RenderObject, public Primitive {
public:
    // The graphics p1 chooses; other numbers show nothing.
    enum DisplayKind {
        ScreenLocator = 0, // reads the modelview when drawn: rebuilt every frame
        Ball = 1,
        Cross = 2,
        Cube = 3,
        Line = 4,
        StippledLine = 5,
        Arrow = 6,
        Spiral = 7,
        Axes = 8,
        NoGraphic = 9,
        Plane = 10,
    };
    // The screen locator's size per unit of p0.
    static constexpr float kLocatorSizeFactor = 20.0f;
    // The ball's radius per unit of p0.
    static constexpr float kBallRadiusShare = 0.5f;
    static constexpr float kSpiralRadius = 0.05f;
    static constexpr int kSpiralTurns = 5;
    static constexpr int kSpiralPointsPerTurn = 10;

    // Overlay and unlit, not pickable or opaque.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    // The graphic keeps its own look.
    void setDrawMode(int) override {}
    // Kind 0 dirties the display list every time, then the usual update.
    bool update(RenderableTypes shownTypes) override;
    void drawGeometry(unsigned pass) override;

    // The graphic of the last rebuild; null for kinds without one.
    Renderable* getDisplay() const { return m_display.get(); }

private:
    void rebuildDisplay(float size, int kind);

    std::unique_ptr<Renderable> m_display;
};

} // namespace Primitives
