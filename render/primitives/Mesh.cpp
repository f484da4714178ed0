/*
 * Draws an indexed mesh in immediate mode, straight from the lists that the geometry's kind holds.
 * Each face has separate index lists for vertices, normals and texture coordinates, and the vertex
 * list sets how many corners are visited. Bad indices are skipped one by one, not treated as
 * errors.
 */
#include "render/primitives/Mesh.h"

#include "render/gl/GLMatrixPush.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/GeometryType.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace Primitives {

namespace {

// The list entry at index; null when the index lies outside the list, as
// it may in a mesh read from a scene file.
const QX::Vector3* entry(const std::vector<QX::Vector3>& list, int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace

void Mesh::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
}

void Mesh::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const Geometry::GeometryType& kind = geometry->getGeometryType();
    const std::vector<QX::Vector3>& vertices = kind.getVertices();
    const std::vector<QX::Vector3>& normals = kind.getNormals();
    const std::vector<QX::Vector3>& texCoords = kind.getTextureCoords();
    // The scale below also changes the length of the normals, which lighting needs at unit length.
    glEnable(GL_NORMALIZE);
    {
        GLMatrixPush push;
        glScalef(geometry->getParam(0), geometry->getParam(1), geometry->getParam(2));
        for (const Geometry::MeshFace& face : kind.getFaces()) {
            glBegin(GL_POLYGON);
            for (std::size_t k = 0; k < face.vertexIndices.size(); ++k) {
                // The normal and texture lists may be shorter than the vertex list. A corner
                // without its own entry keeps the last value set, because OpenGL holds these as
                // current state.
                if (k < face.normalIndices.size())
                    if (const QX::Vector3* normal = entry(normals, face.normalIndices[k]))
                        glNormal3fv(normal->data());
                if (k < face.textureIndices.size())
                    if (const QX::Vector3* texCoord = entry(texCoords, face.textureIndices[k]))
                        glTexCoord2fv(texCoord->data());
                // Must follow the normal and texture coordinate, which glVertex takes up. A bad
                // index leaves the polygon one corner short.
                if (const QX::Vector3* vertex = entry(vertices, face.vertexIndices[k]))
                    glVertex3fv(vertex->data());
            }
            glEnd();
        }
    }
    glDisable(GL_NORMALIZE);
}

} // namespace Primitives
