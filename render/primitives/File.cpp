/*
 * Loads an OBJ model at initialise and draws it scaled. The model belongs to this object, which
 * frees it before each new import, on reset and on destruction.
 */
#include "render/primitives/File.h"

#include "base/core/persist/FileProject.h"
#include "render/gl/GLMatrixPush.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

#include <filesystem>

namespace Primitives {

File::~File()
{
    ModelImporter::freeObjData(m_model);
}

void File::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
    // Freed ahead of the early return, so a shape without a file name does not keep the old mesh.
    ModelImporter::freeObjData(m_model);
    if (!geometry || geometry->getFileName().empty())
        return;
    std::string path = geometry->getFileName();
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing, which leads to the
    // project lookup.
    if (!std::filesystem::exists(path, error))
        path = FileProject::getInstance().getImportPath(kImportType, path);
    try {
        m_importer.obj_read(path, m_model);
    } catch (...) {
        // Drops whatever was read before the failure.
        ModelImporter::freeObjData(m_model);
        throw;
    }
}

void File::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    GLMatrixPush push;
    glEnable(GL_NORMALIZE);
    const float scale = geometry->getParam(0);
    glScalef(scale, scale, scale);
    ModelImporter::drawObjData(m_model);
    glDisable(GL_NORMALIZE);
}

void File::reset()
{
    RenderObject::reset();
    ModelImporter::freeObjData(m_model);
}

} // namespace Primitives
