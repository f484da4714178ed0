#pragma once

#include "render/renderer/RenderObject.h"
#include "render/utility/Locator.h"

#include <memory>

class AttachableToTM;

namespace Primitives {

// The renderer's second sensor display: a screen locator at a position its
// creator binds, with an optional extra graphic placed by the object's own
// binding.
class Sensor2 : public RenderObject {
public:
    static constexpr float kDefaultSize = 1.0f;

    // Overlay and unlit, not pickable or opaque; keeps the owner and takes
    // the sensor size. Stays out of the frame buffer.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    // Nothing in the pick pass.
    void drawGeometry(unsigned pass) override;
    void setSize(const float* size) override;
    QX::Vector3 getSize() override;

    // Not owned.
    void setPositionBinding(AttachableToTM* binding) { m_positionBinding = binding; }
    void setExtra(std::unique_ptr<Renderable> extra) { m_extra = std::move(extra); }
    Renderable* getExtra() const { return m_extra.get(); }

private:
    AttachableToTM* m_positionBinding = nullptr;
    UtilityGraphics::Locator m_locator;
    std::unique_ptr<Renderable> m_extra;
    float m_size = kDefaultSize;
};

} // namespace Primitives
