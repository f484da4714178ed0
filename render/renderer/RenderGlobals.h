#pragma once

#include "base/core/persist/Color.h"

#include <array>

class Material;
class MaterialList;

// The rendering layer's share of the render globals: the fixed materials
// that the draw-mode colours come from, and the sync of the matrix stack.
namespace RenderGlobals {

// Indices of renderMaterials.
enum RenderMaterial {
    SelectionMaterial,
    SecondarySelMaterial,
    PrimarySelJointsMaterial,
    SecondarySelJointsMaterial,
    FrozenSelMaterial,
    DrivenSelMaterial,
    SeverSelMaterial,
    FrozenMaterial,
    DrivenMaterial,
    SeverMaterial,
    StrobeMaterial,
    LabelsMaterial,
    AuxiliaryMaterial,
    AnimatedMaterial,
    CollisionOnlyMaterial,
    RenderMaterialCount
};

// The names the materials are looked up by, in index order.
extern const std::array<const char*, RenderMaterialCount> kRenderMaterialNames;
// Null until the renderer loads its materials; not owned.
extern std::array<Material*, RenderMaterialCount> renderMaterials;

// Looks every fixed material up in the list (a missing name gives the
// list's "default"). Called whenever the renderer (re)loads materials.
void loadRenderMaterials(MaterialList& materials);
// All entries null again.
void clearRenderMaterials();
// The colour of a fixed material; opaque black while it is not loaded.
QX::Color getRenderMaterialColour(RenderMaterial index);

// Makes the current matrix stack manager's top equal to OpenGL's modelview
// matrix; the renderer does so at the start of the scene pass.
void syncMatrixStack();

} // namespace RenderGlobals
