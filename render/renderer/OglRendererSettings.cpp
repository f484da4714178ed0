/*
 * Passes each setting to the object that keeps it: m_viewports for views and layouts, m_input for
 * mouse and camera handling, m_properties for grid, fonts and camera tracking. Grid setters go
 * through changeGrid, which writes the value, rebuilds the grid and asks for a redraw. The grid
 * has two sets of values, and characterEditingView selects the one that is read and written. Font
 * changes also rebuild the shared glyph lists in the GL context once the renderer is initialised.
 */
#include "render/renderer/OglRenderer.h"

#include "render/renderer/OglRendererDetail.h"
#include "scene/model/document/ViewportLayout.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"

#include <exception>

// Settings. Each frame reads them on the renderer thread, so every change
// is made holding the renderer lock, whichever thread makes it: the caller
// takes it, the setter checks it.

void OglRenderer::setFrameColour(const QX::Color& colour)
{
    // drawViewportLayout draws the separator lines in this colour.
    requireLock(kViewportsState);
    m_viewports.setActiveFrameColour(colour);
}

void OglRenderer::toggleUpAxis()
{
    requireLock(kViewportsState);
    m_viewports.toggleUpAxis();
}

void OglRenderer::toggleCameraSync()
{
    requireLock(kViewportsState);
    m_viewports.toggleAllViewports();
}

// Reading and flipping happen under the caller's one lock, so two toggles cannot both start from
// the same value.
void OglRenderer::toggleOrthoLock()
{
    requireLock(kViewportsState);
    m_viewports.setOrthoRotationLocked(!m_viewports.isOrthoRotationLocked());
}

void OglRenderer::setInputTracking(bool tracking)
{
    requireLock(kInputState);
    m_input->setTracking(tracking);
}

// The number goes straight to setMultiView, which also takes kSingleView.
void OglRenderer::setFourViewLayout(int layout)
{
    requireLock(kViewportsState);
    m_viewports.setMultiView(layout);
}

void OglRenderer::setCameraTrackingValue(int value)
{
    // The look-at mode of the next tracking step.
    requireLock(kInputState);
    m_input->setFocusMode(value);
}

// The renderer keeps ownership and destroys the input in its destructor, so the pointer must not
// be kept beyond that.
ViewportInput* OglRenderer::getInput()
{
    return m_input.get();
}

// Changes the active viewport alone, but the cached list is shared, so its compiled drawing is
// made anew.
void OglRenderer::toggleWireframe()
{
    requireLock(kViewportsState);
    ViewportRecord& active = m_viewports.getActiveViewport();
    active.setWireframe(!active.isWireframe());
    m_cachedList.markForRecompilation();
}

bool OglRenderer::isWireframe()
{
    return m_viewports.getActiveViewport().isWireframe();
}

// Only switches between the two grid sets; the values of both are kept and return on switching
// back.
void OglRenderer::setCharacterEditView(bool characterEditing)
{
    requireLock(kSettingsState);
    m_properties.characterEditingView = characterEditing;
    applyGridSettings();
}

// The callback is told which set is in use and writes to it before applyGridSettings reads it. It
// runs before this method returns, so the setters may capture their arguments by reference.
void OglRenderer::changeGrid(const std::function<void(bool characterEditing)>& change)
{
    requireLock(kSettingsState);
    change(m_properties.characterEditingView);
    applyGridSettings();
    requestRedraw();
}

// The counts are converted to unsigned, so they must not be negative.
void OglRenderer::applyGridSettings()
{
    const RenderProperties& p = m_properties;
    if (p.characterEditingView)
        m_grid.set(p.altWidth, p.altLength, static_cast<unsigned>(p.altNumMajor), static_cast<unsigned>(p.altNumMinor));
    else
        m_grid.set(p.width, p.length, static_cast<unsigned>(p.numMajor), static_cast<unsigned>(p.numMinor));
    m_grid.setColours(&m_materials.getColour(OglRendererDetail::kGridMajorMaterial),
                      &m_materials.getColour(OglRendererDetail::kGridMinorMaterial));
    // The grid is drawn from a display list, so new sizes or colours show only after it is
    // compiled again.
    m_grid.markForRecompilation();
}

// While characters are being edited, a width of 50 goes into altWidth and leaves width as it was.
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

// Follows the same flag as the setter, so the result can change with setCharacterEditView although
// no width was set.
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

// Before initialisation the name is just stored, and initGL builds the font from it later.
void OglRenderer::setFontName(const std::string& name)
{
    requireLock(kSettingsState);
    m_properties.fontTypeFace = name;
    m_textFont.setTypeface(name);
    m_messageFont.setTypeface(name);
    if (!m_initialised)
        return;
    withContext([this] {
        // Deleted first because both fonts share one set of lists. The message font is not built
        // here: drawOverlayPass builds it whenever there is a message to show.
        Font::deleteLists();
        m_textFont.build();
    });
}

// The size also moves the overlay texts, which are placed in font heights: the camera name's
// baseline is 24 pixels below the top at 16, and 48 at 32.
void OglRenderer::setFontSize(int size)
{
    requireLock(kSettingsState);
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

// The camera tool is reached through m_input, so its settings count as input state for the lock
// check.
void OglRenderer::setCameraShowAxes(bool show)
{
    requireLock(kInputState);
    m_input->getCameraTool().setShowAxes(show);
}

void OglRenderer::setCameraYawPitch(float factor)
{
    requireLock(kInputState);
    m_input->getCameraTool().setYawPitch(factor);
}

void OglRenderer::setCameraPanCrane(float factor)
{
    requireLock(kInputState);
    m_input->getCameraTool().setPanCrane(factor);
}

void OglRenderer::setCameraMouseDolly(float factor)
{
    requireLock(kInputState);
    m_input->getCameraTool().setMouseDolly(factor);
}

void OglRenderer::setCameraWheelDolly(float factor)
{
    requireLock(kInputState);
    m_input->getCameraTool().setWheelDolly(factor);
}

void OglRenderer::setPickingSensitivity(int pixels)
{
    requireLock(kInputState);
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

// Sets the current types together with the viewports' own, so the two agree without a call to
// useActiveViewportTypes.
void OglRenderer::setVisibleRenderableTypes(RenderableTypes types)
{
    requireLock(kViewportsState);
    m_viewports.setVisibleTypes(types);
    m_currentRenderableTypes = types;
}

// On success errorText stays as it was passed in, so the caller should hand over an empty one to
// tell the cases apart.
void OglRenderer::saveUserSettings(std::string& errorText)
{
    // The caller shows what went wrong; the settings in memory stay.
    try {
        m_properties.saveUserSettings();
    } catch (const std::exception& e) {
        errorText = e.what();
    }
}

// The grid is applied last, since it reads the values that setDefaults has just put back. The
// argument is not used.
void OglRenderer::restoreDefaultSettings(std::string&)
{
    requireLock(kSettingsState);
    m_properties.setDefaults();
    m_viewports.setMultiView(ViewportManager::kSingleView);
    applyGridSettings();
}

void OglRenderer::saveViewports(const std::string& path)
{
    m_viewports.save(path);
}

void OglRenderer::loadViewports(const std::string& path)
{
    requireLock(kViewportsState);
    m_viewports.load(path);
}

void OglRenderer::setCameraTracking(bool tracking)
{
    requireLock(kSettingsState);
    m_properties.useCameraTracking = tracking;
}

// The tracking flag is kept in m_properties and not in the viewport manager, so applyLayout does
// not cover it and it is copied separately.
void OglRenderer::setViewportSettings(const ViewportLayout& layout)
{
    requireLock(kViewportsState);
    m_viewports.applyLayout(layout);
    m_properties.useCameraTracking = layout.cameraTracking;
}

// Mirrors setViewportSettings: a layout value kept outside the viewport manager has to be copied
// in both methods, or it is lost between storing and applying.
void OglRenderer::getViewportSettings(ViewportLayout& layout)
{
    m_viewports.storeLayout(layout);
    layout.cameraTracking = m_properties.useCameraTracking;
}
