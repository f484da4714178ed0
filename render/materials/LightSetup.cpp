/*
 * Carries a light list over into OpenGL's fixed-function light state. Loading comes first, so an
 * exception from it leaves OpenGL untouched. The list itself is only read while the state is set.
 */
#include "render/materials/LightSetup.h"

#include "base/core/persist/FileProject.h"
#include "render/materials/LightList.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

std::array<float, 4> rgba(const QX::Color& c)
{
    return {c.red, c.green, c.blue, c.alpha};
}

} // namespace

void setupDefaultLights(LightList& lights)
{
    lights.load(FileProject::getInstance().getImportPath("Lights", "defaultLights"));
    setupLights(lights);
}

void setupLights(const LightList& lights)
{
    // The bound keeps the names below within GL_LIGHT0 to GL_LIGHT0 + 7.
    const std::size_t count = std::min(lights.getNumLights(), kMaxGlLights);
    for (std::size_t i = 0; i < count; ++i) {
        const Light light = lights.getLight(i);
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        glLightfv(id, GL_AMBIENT, rgba(light.getAmbient()).data());
        glLightfv(id, GL_DIFFUSE, rgba(light.getDiffuse()).data());
        glLightfv(id, GL_SPECULAR, rgba(light.getSpecular()).data());
        // OpenGL transforms the position by the modelview matrix current at this call, so that
        // matrix decides which space the file's coordinates are in.
        glLightfv(id, GL_POSITION, light.getPosition().data());
        if (light.isEnabled())
            glEnable(id);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba(lights.getAmbient()).data());
    if (lights.isLocalViewer())
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    if (lights.isTwoSided())
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}
