/*
 * Keeps a table of pointers to the fixed materials, filled by name and read by index for colours.
 * The entries point at the list's own materials, so they must be loaded again or cleared when
 * those go.
 */
#include "render/renderer/RenderGlobals.h"

#include "render/materials/MaterialList.h"
#include "render/gl/MatrixStackManager.h"

namespace RenderGlobals {

// "auxilary" is the name the material files use.
const std::array<const char*, RenderMaterialCount> kRenderMaterialNames = {
    "selection",  "secondarySel", "primarySelJoints", "secondarySelJoints", "frozenSel",
    "drivenSel",  "severSel",     "frozen",           "driven",             "sever",
    "strobe",     "labels",       "auxilary",         "animated",           "collisionOnly"};

std::array<Material*, RenderMaterialCount> renderMaterials = {};

void loadRenderMaterials(MaterialList& materials)
{
    // The index ties enum and name together: an enum value added without its name leaves a null
    // name at the end of kRenderMaterialNames.
    for (int i = 0; i < RenderMaterialCount; ++i)
        renderMaterials[i] = &materials.getMaterial(kRenderMaterialNames[i]);
}

void clearRenderMaterials()
{
    renderMaterials.fill(nullptr);
}

QX::Color getRenderMaterialColour(RenderMaterial index)
{
    const Material* material = renderMaterials[index];
    return material ? material->colour : QX::Color();
}

void syncMatrixStack()
{
    if (MatrixStackManager* stack = MatrixStackManager::getCurrent())
        stack->syncFromGL();
}

} // namespace RenderGlobals
