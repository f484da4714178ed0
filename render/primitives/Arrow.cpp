/*
 * Sets up and draws a force arrow whose three dimensions come from the geometry's first
 * parameters, multiplied by the force arrow size. Without render properties the default size and
 * slice count apply.
 */
#include "render/primitives/Arrow.h"

#include "base/math/Vector3.h"
#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void Arrow::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay, Ghosted);
    const float scale = properties ? properties->forceArrowSize : RenderProperties::kDefaultForceArrowSize;
    const int slices = properties ? properties->forceArrowSlices : RenderProperties::kDefaultForceArrowSlices;
    // Stays zero without a geometry, which gives an arrow with no length or radii.
    float p[4] = {};
    if (geometry)
        for (int i = 0; i < 3; ++i)
            p[i] = geometry->getParam(i);
    m_arrow.set(p[0] * scale, p[1] * scale, p[2] * scale, slices);
}

void Arrow::setSize(const float* size)
{
    // Taken as given: the force arrow size used in initialise is not applied here.
    m_arrow.set(size[0], size[1], size[2]);
}

QX::Vector3 Arrow::getSize()
{
    return QX::Vector3(m_arrow.getLength(), m_arrow.getHeadRadius(), m_arrow.getTailRadius());
}

void Arrow::drawGeometry(unsigned pass)
{
    // The arrow's radii are scaled with the object's binding.
    glEnable(GL_NORMALIZE);
    {
        GLMatrixPush push;
        // Turns the arrow's +Z axis onto the object's -X axis.
        glRotatef(90.0f, 0.0f, -1.0f, 0.0f);
        m_arrow.draw(pass);
    }
    glDisable(GL_NORMALIZE);
}

} // namespace Primitives
