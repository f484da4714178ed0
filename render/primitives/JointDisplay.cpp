/*
 * Holds the size and colour rules that the joint graphics call from their initialise and
 * getColour.
 */
#include "render/primitives/JointDisplay.h"

#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives::JointDisplay {

float hingeSize(const RenderProperties* properties)
{
    return properties ? properties->hingeSize : RenderProperties::kDefaultHingeSize;
}

float sizeOrHinge(const Geometry* geometry, const RenderProperties* properties)
{
    if (geometry && geometry->getParam(0) > 0.0f)
        return geometry->getParam(0);
    return hingeSize(properties);
}

QX::Color unghostedColour(RenderObject& object, RenderObject::DrawModeBits flags)
{
    flags.set(RenderGlobals::Ghosted, false);
    // The qualified name bypasses virtual dispatch: the joints' getColour overrides call this
    // function, so a virtual call would recurse without end.
    return object.RenderObject::getColour(flags);
}

} // namespace Primitives::JointDisplay
