#include "tools/viewports/ViewportRecord.h"

#include "tools/cameras/Camera.h"

#include <GL/gl.h>

void ViewportRecord::setCamera(Camera* camera)
{
    m_camera = camera;
    if (m_camera)
        m_camera->setViewportSize(m_rect.width(), m_rect.height());
}

void ViewportRecord::setRect(const ViewportRect& rect)
{
    m_rect = rect.normalised();
    if (m_camera)
        m_camera->setViewportSize(m_rect.width(), m_rect.height());
}

void ViewportRecord::applyRenderMode(int renderMode) const
{
    if (!m_wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    } else if (renderMode == GL_SELECT) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
    }
}

void ViewportRecord::drawCameraOverlay() const
{
    if (m_camera)
        m_camera->drawOverlay();
}
