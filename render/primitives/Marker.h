#pragma once

#include "render/primitives/Root.h"

namespace Primitives {

// A marker: the root's ball locator in the marker's own material, never
// selected, strobed or picked, and kept out of the frame buffer.
class Marker : public Root {
public:
    // Unlit; not selected, strobed, pickable or opaque; keeps the owner.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    // The material's colour whatever the flags.
    QX::Color getColour(DrawModeBits flags) override;
};

} // namespace Primitives
