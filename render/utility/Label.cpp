#include "render/utility/Label.h"

#include "render/gl/AttachableToTM.h"
#include "render/materials/Font.h"
#include "render/gl/GLMatrixPush.h"
#include "render/materials/Material.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void Label::draw(unsigned pass)
{
    if (!isVisible() || pass == RenderGlobals::Pickable)
        return;
    if (m_material) {
        const QX::Color& c = m_material->colour;
        glColor4f(c.red, c.green, c.blue, c.alpha);
    }
    GLMatrixPush push;
    if (m_binding)
        m_binding->multiplyGL();
    glRasterPos2f(kRasterOffsetX, 0);
    // The text is printed as it is: a '%' in it is no format.
    Font().print("%s", m_text.c_str());
}

} // namespace UtilityGraphics
