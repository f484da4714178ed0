#include "render/renderer/OglRenderer.h"

#include "render/renderer/OglRendererDetail.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"

#include <exception>

// Settings. Each frame reads them on the renderer thread, so every change
// holds the renderer lock, whichever thread makes it.

void OglRenderer::setFrameColour(const QX::Color& colour)
{
    const RendererLock drawing(*this);
    m_viewports.setActiveFrameColour(colour);
}

void OglRenderer::toggleUpAxis()
{
    const RendererLock drawing(*this);
    m_viewports.toggleUpAxis();
}

void OglRenderer::toggleCameraSync()
{
    const RendererLock drawing(*this);
    m_viewports.toggleAllViewports();
}

void OglRenderer::toggleOrthoLock()
{
    const RendererLock drawing(*this);
    m_viewports.setOrthoRotationLocked(!m_viewports.isOrthoRotationLocked());
}

void OglRenderer::setInputTracking(bool tracking)
{
    const RendererLock drawing(*this);
    m_input->setTracking(tracking);
}

void OglRenderer::setFourViewLayout(int layout)
{
    const RendererLock drawing(*this);
    m_viewports.setMultiView(layout);
}

void OglRenderer::setCameraTrackingValue(int value)
{
    // The look-at mode of the next tracking step.
    const RendererLock drawing(*this);
    m_input->setFocusMode(value);
}

ViewportInput* OglRenderer::getInput()
{
    return m_input.get();
}

void OglRenderer::toggleWireframe()
{
    const RendererLock drawing(*this);
    ViewportRecord& active = m_viewports.getActiveViewport();
    active.setWireframe(!active.isWireframe());
    m_cachedList.markForRecompilation();
}

bool OglRenderer::isWireframe()
{
    return m_viewports.getActiveViewport().isWireframe();
}

void OglRenderer::setCharacterEditView(bool characterEditing)
{
    const RendererLock drawing(*this);
    m_properties.characterEditingView = characterEditing;
    applyGridSettings();
}

void OglRenderer::changeGrid(const std::function<void(bool characterEditing)>& change)
{
    const RendererLock drawing(*this);
    change(m_properties.characterEditingView);
    applyGridSettings();
    requestRedraw();
}

void OglRenderer::applyGridSettings()
{
    const RenderProperties& p = m_properties;
    if (p.characterEditingView)
        m_grid.set(p.altWidth, p.altLength, static_cast<unsigned>(p.altNumMajor), static_cast<unsigned>(p.altNumMinor));
    else
        m_grid.set(p.width, p.length, static_cast<unsigned>(p.numMajor), static_cast<unsigned>(p.numMinor));
    m_grid.setColours(&m_materials.getColour(OglRendererDetail::kGridMajorMaterial),
                      &m_materials.getColour(OglRendererDetail::kGridMinorMaterial));
    m_grid.markForRecompilation();
}

void OglRenderer::setGridWidth(float width)
{
    changeGrid([&](bool alt) { (alt ? m_properties.altWidth : m_properties.width) = width; });
}

void OglRenderer::setGridLength(float length)
{
    changeGrid([&](bool alt) { (alt ? m_properties.altLength : m_properties.length) = length; });
}

void OglRenderer::setGridNumMinor(int count)
{
    changeGrid([&](bool alt) { (alt ? m_properties.altNumMinor : m_properties.numMinor) = count; });
}

void OglRenderer::setGridNumMajor(int count)
{
    changeGrid([&](bool alt) { (alt ? m_properties.altNumMajor : m_properties.numMajor) = count; });
}

float OglRenderer::getGridWidth()
{
    return m_properties.characterEditingView ? m_properties.altWidth : m_properties.width;
}

float OglRenderer::getGridLength()
{
    return m_properties.characterEditingView ? m_properties.altLength : m_properties.length;
}

int OglRenderer::getGridNumMinor()
{
    return m_properties.characterEditingView ? m_properties.altNumMinor : m_properties.numMinor;
}

int OglRenderer::getGridNumMajor()
{
    return m_properties.characterEditingView ? m_properties.altNumMajor : m_properties.numMajor;
}

void OglRenderer::setFontName(const std::string& name)
{
    const RendererLock drawing(*this);
    m_properties.fontTypeFace = name;
    m_textFont.setTypeface(name);
    m_messageFont.setTypeface(name);
    if (!m_initialised)
        return;
    withContext([this] {
        Font::deleteLists();
        m_textFont.build();
    });
}

void OglRenderer::setFontSize(int size)
{
    const RendererLock drawing(*this);
    m_properties.fontSize = size;
    m_textFont.setHeight(size);
    m_messageFont.setHeight(size);
    if (!m_initialised)
        return;
    withContext([this] {
        Font::deleteLists();
        m_textFont.build();
    });
}

void OglRenderer::setCameraShowAxes(bool show)
{
    const RendererLock drawing(*this);
    m_input->getCameraTool().setShowAxes(show);
}

void OglRenderer::setCameraYawPitch(float factor)
{
    const RendererLock drawing(*this);
    m_input->getCameraTool().setYawPitch(factor);
}

void OglRenderer::setCameraPanCrane(float factor)
{
    const RendererLock drawing(*this);
    m_input->getCameraTool().setPanCrane(factor);
}

void OglRenderer::setCameraMouseDolly(float factor)
{
    const RendererLock drawing(*this);
    m_input->getCameraTool().setMouseDolly(factor);
}

void OglRenderer::setCameraWheelDolly(float factor)
{
    const RendererLock drawing(*this);
    m_input->getCameraTool().setWheelDolly(factor);
}

void OglRenderer::setPickingSensitivity(int pixels)
{
    const RendererLock drawing(*this);
    m_input->setPickingSensitivity(pixels);
}

bool OglRenderer::getCameraShowAxes()
{
    return m_input->getCameraTool().getShowAxes();
}

float OglRenderer::getCameraYawPitch()
{
    return m_input->getCameraTool().getYawPitch();
}

float OglRenderer::getCameraPanCrane()
{
    return m_input->getCameraTool().getPanCrane();
}

float OglRenderer::getCameraMouseDolly()
{
    return m_input->getCameraTool().getMouseDolly();
}

float OglRenderer::getCameraWheelDolly()
{
    return m_input->getCameraTool().getWheelDolly();
}

int OglRenderer::getPickingSensitivity()
{
    return m_input->getPickingSensitivity();
}

void OglRenderer::setVisibleRenderableTypes(RenderableTypes types)
{
    const RendererLock drawing(*this);
    m_viewports.setVisibleTypes(types);
    m_currentRenderableTypes = types;
}

void OglRenderer::saveUserSettings(std::string& errorText)
{
    // The caller shows what went wrong; the settings in memory stay.
    try {
        m_properties.saveUserSettings();
    } catch (const std::exception& e) {
        errorText = e.what();
    }
}

void OglRenderer::restoreDefaultSettings(std::string&)
{
    const RendererLock drawing(*this);
    m_properties.setDefaults();
    setFourViewLayout(ViewportManager::kSingleView);
    applyGridSettings();
}

void OglRenderer::saveViewports(const std::string& path)
{
    m_viewports.save(path);
}

void OglRenderer::loadViewports(const std::string& path)
{
    const RendererLock drawing(*this);
    m_viewports.load(path);
}

void OglRenderer::setCameraTracking(bool tracking)
{
    const RendererLock drawing(*this);
    m_properties.useCameraTracking = tracking;
}

void OglRenderer::setViewportSettings(const ViewportLayout& layout)
{
    const RendererLock drawing(*this);
    m_viewports.applyLayout(layout);
    setCameraTracking(layout.cameraTracking);
}

void OglRenderer::getViewportSettings(ViewportLayout& layout)
{
    m_viewports.storeLayout(layout);
    layout.cameraTracking = m_properties.useCameraTracking;
}
