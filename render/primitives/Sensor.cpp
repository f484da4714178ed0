/*
 * Draws a helper graphic that is picked anew from the geometry's parameters on each draw. The
 * update marks view-dependent graphics dirty, and drawGeometry then rebuilds the display, turns
 * the matrix and draws. Nothing is carried from one rebuild to the next: both the old graphic and
 * the draw mode bits are replaced, so changed parameters take effect at the next draw.
 */
#include "render/primitives/Sensor.h"

#include "render/gl/GLMatrixPush.h"
#include "render/utility/Arrow.h"
#include "render/utility/Axis.h"
#include "render/utility/BallLocator.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/CubeLocator.h"
#include "render/utility/Line.h"
#include "render/utility/Locator.h"
#include "render/utility/Plane.h"
#include "render/utility/SpiralArrow.h"
#include "render/utility/StippledLine.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

namespace {

// The turn of each facing p2 names; other numbers keep the graphic as made.
struct Facing {
    int facing;
    float angle, x, y, z;
};
// These turns carry a graphic's +Z to +X for 0, +Y for 1, -X for 3, -Y for 4 and -Z for 5. Facing
// 2 has no entry, which leaves +Z where it is.
constexpr Facing kFacings[] = {
    {0, 90.0f, 0.0f, 1.0f, 0.0f},  {1, -90.0f, 1.0f, 0.0f, 0.0f}, {3, -90.0f, 0.0f, 1.0f, 0.0f},
    {4, 90.0f, 1.0f, 0.0f, 0.0f},  {5, 180.0f, 0.0f, 1.0f, 0.0f},
};

template <typename AxisGraphic>
std::unique_ptr<Renderable> axisGraphic(float scale)
{
    auto graphic = std::make_unique<AxisGraphic>();
    graphic->setStyle(scale, false, false);
    return graphic;
}

} // namespace

void Sensor::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | Unlit, Pickable | Opaque);
}

bool Sensor::update(RenderableTypes shownTypes)
{
    // The cast drops the fraction, so a p1 of 0.7 counts as kind 0 as well. The mark has to be set
    // before the base update runs.
    if (Geometry* geometry = getGeometry(); geometry && static_cast<int>(geometry->getParam(1)) == ScreenLocator)
        setDirty();
    return RenderObject::update(shownTypes);
}

void Sensor::rebuildDisplay(float size, int kind)
{
    m_display.reset();
    // An earlier Plane has left the object opaque and lit, so the overlay bits are set again
    // before the kind is looked at.
    setDrawModeBits(Overlay | Unlit, Pickable | Opaque);
    switch (kind) {
    case ScreenLocator: {
        auto locator = std::make_unique<UtilityGraphics::Locator>();
        locator->setSize(kLocatorSizeFactor * size);
        m_display = std::move(locator);
        break;
    }
    case Ball:
        // Dividing by the ball's own factor makes p0 its diameter: a p0 of 2 asks for a radius of
        // 1, whatever the factor is.
        m_display = axisGraphic<UtilityGraphics::BallLocator>(kBallRadiusShare * size
                                                              / UtilityGraphics::BallLocator::kRadiusFactor);
        break;
    case Cross:
        m_display = axisGraphic<UtilityGraphics::CrossLocator>(size);
        break;
    case Cube:
        m_display = axisGraphic<UtilityGraphics::CubeLocator>(size / UtilityGraphics::CubeLocator::kHalfSize);
        break;
    case Line:
        m_display = std::make_unique<UtilityGraphics::Line>(size);
        break;
    case StippledLine:
        m_display = std::make_unique<UtilityGraphics::StippledLine>(size);
        break;
    case Arrow:
        m_display = std::make_unique<UtilityGraphics::Arrow>(size);
        break;
    case Spiral: {
        auto spiral = std::make_unique<UtilityGraphics::SpiralArrow>();
        // Radius grows with length while the turns stay fixed: size 2 gives radius 0.1 and still 5
        // turns.
        spiral->build(size, kSpiralRadius * size, kSpiralTurns, kSpiralPointsPerTurn);
        m_display = std::move(spiral);
        break;
    }
    case Axes:
        m_display = axisGraphic<UtilityGraphics::Axis>(size);
        break;
    case Plane:
        // A solid, lit plane in the scene rather than an overlay.
        m_display = std::make_unique<UtilityGraphics::Plane>(size);
        setDrawModeBits(Opaque, Pickable | Overlay | Unlit);
        break;
    default:
        break;
    }
}

void Sensor::drawGeometry(unsigned pass)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    rebuildDisplay(geometry->getParam(0), static_cast<int>(geometry->getParam(1)));
    // Keeps the facing turn from reaching objects drawn later.
    GLMatrixPush push;
    const int facing = static_cast<int>(geometry->getParam(2));
    for (const Facing& f : kFacings)
        if (f.facing == facing)
            glRotatef(f.angle, f.x, f.y, f.z);
    if (m_display)
        m_display->draw(pass);
}

} // namespace Primitives
