#pragma once

#include "scene/nodes/renderer/Renderable.h"

#include <string>
#include <utility>

class AttachableToTM;
class Material;

namespace UtilityGraphics {

// A text printed beside the point that a binding places, in the renderer's
// bitmap font and the material's colour. Not drawn in the pick pass.
class Label : public Renderable {
public:
    // The raster offset from the bound point.
    static constexpr float kRasterOffsetX = 0.02f;

    // The label keeps its own copy of the text: the scene hands texts over
    // as temporaries. The material is not owned.
    Label(std::string text, Material* material) : m_text(std::move(text)), m_material(material) {}

    void draw(unsigned pass) override;

    const std::string& getText() const { return m_text; }
    // Not owned; null draws at the current position.
    void setBinding(AttachableToTM* binding) { m_binding = binding; }
    AttachableToTM* getBinding() const { return m_binding; }

private:
    std::string m_text;
    Material* m_material;
    AttachableToTM* m_binding = nullptr;
};

} // namespace UtilityGraphics
