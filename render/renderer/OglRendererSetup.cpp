#include "render/renderer/OglRenderer.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "platform/gl/Context.h"
#include "platform/os/MessageHook.h"
#include "render/materials/LightSetup.h"
#include "render/gl/DisplayListRelease.h"
#include "render/gl/MatrixStackManager.h"
#include "render/renderer/OglRendererDetail.h"
#include "render/gl/OptimizedMatrixStackManager.h"
#include "render/renderer/RenderGlobals.h"
#include "render/renderer/InputSettings.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <exception>

// Construction, the renderer thread and its context, start-up, the view's
// events and shutdown.

namespace {

constexpr const char* kCreatedLine = "Created Renderer";
constexpr const char* kDestroyLine = "Destroy Renderer";
constexpr const char* kShutdownLine = "OglRenderer::shutdown";
constexpr const char* kErrorCaption = "ERROR";
constexpr const char* kNoContextText = "Can't Create A GL Rendering Context.";
constexpr const char* kGlErrorPrefix = ".\\OglRenderer(859): OpenGL Error - ";
constexpr const char* kGlErrorSuffix = " !";
// Reported as a failed render-settings file is.
constexpr const char* kLightsFailedText = "Renderer Lights file failed to load!\r\n";
constexpr const char* kLightsOffText = "kestrova will go on with lighting off.";
// A light file some of whose values were refused: this, each refusal with
// its place in the file on a line, then the end.
constexpr const char* kLightValuesRefusedText = "Renderer Lights file has values that cannot be used!\r\n";
constexpr const char* kLightValuesRefusedEnd = "kestrova will use the default for each of them.";
constexpr const char* kExtensionWarning = "WARNING ";
constexpr const char* kExtensionWarningEnd = " extension not supported by this implementation of OpenGL";
constexpr const char* kImagingExtension = "GL_ARB_imaging";
constexpr const char* kBlendColourEntryName = "glBlendColor";
// glBlendColor is core from this version on.
constexpr int kBlendColourMajor = 1;
constexpr int kBlendColourMinor = 4;
constexpr float kAlphaTestReference = 1e-06f;

int toMouseKeyFlags(int viewFlags)
{
    namespace Keys = platform::ui::MouseKeyFlags;
    return viewFlags & (Keys::kLeft | Keys::kRight | Keys::kMiddle | Keys::kShift | Keys::kControl);
}

bool versionAtLeast(const char* version, int major, int minor)
{
    int haveMajor = 0;
    int haveMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2)
        return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

} // namespace

OglRenderer& OglRenderer::getInstance()
{
    static OglRenderer renderer;
    return renderer;
}

OglRenderer::OglRenderer() : Thread(LockRank::kRenderer, "renderer lock")
{
    m_viewports.resetDefaults();
    m_properties.viewportManager = &m_viewportSettings;
    m_grid.set(kInitialGridWidth, kInitialGridLength, kInitialGridMajor, kInitialGridMinor);
    m_grid.setMajorLineWidth(kGridMajorLineWidth);
    m_input = std::make_unique<Input>(*this, m_viewports);
    m_inputSettings = std::make_unique<InputSettings>(*m_input);
    m_properties.input = m_inputSettings.get();
    m_labelList.setListVisible(false);
    for (UtilityGraphics::Axis& indicator : m_axisIndicators)
        indicator.setStyle(kAxisIndicatorScale, true, true);
    m_currentRenderableTypes = RenderableTypes();
    RenderGlobals::clearRenderMaterials();
    m_readyEvent = addEvent(true);
    printConsoleLine(kCreatedLine);
    m_storedValue = 0;
    m_redrawRequested = true;
}

OglRenderer::~OglRenderer()
{
    stopRefresh();
    deleteRenderables();
    printConsoleLine(kDestroyLine);
    m_handOff.close();
    join();
    // The tools' input refers to the viewport manager: it goes first.
    m_properties.input = nullptr;
    m_inputSettings.reset();
    m_input.reset();
    // The fixed materials are this renderer's; nothing may draw with them now.
    RenderGlobals::clearRenderMaterials();
}

OglRenderer* OglRenderer::attachToWindow(platform::ui::Widget* view)
{
    if (auto* frameView = dynamic_cast<platform::ui::FrameView*>(view)) {
        {
            // The renderer thread reads it while it draws.
            CriticalSection::Scope scope(lock);
            m_view = frameView->target();
        }
        frameView->onResize([this](int width, int height) { onSize(width, height); });
        frameView->onMouseMove([this](int flags, int x, int y) { onMouseMove(flags, x, y); });
        frameView->onWheel([this](int flags, int delta, int x, int y) { onMouseWheel(flags, delta, x, y); });
        if (m_initialised && frameView->width() > 0 && frameView->height() > 0)
            onSize(frameView->width(), frameView->height());
        else if (!m_initialised) {
            m_frameWidth = frameView->width();
            m_frameHeight = frameView->height();
        }
    }
    initialise();
    drawFrame();
    return this;
}

OglRenderer* OglRenderer::initialiseIfNeeded()
{
    if (!m_initialised) {
        initialise();
        drawFrame();
    }
    return this;
}

OglRenderer* OglRenderer::startRenderer()
{
    if (!m_initialised) {
        initialise();
        drawFrame();
    }
    // A renderer that could not be set up draws nothing: the caller takes
    // the null renderer instead.
    if (!m_initialised)
        return nullptr;
    deleteRenderables();
    return this;
}

void OglRenderer::initialise()
{
    loadRenderProperties();
    // Without a view of a usable size the frames are drawn off screen at the
    // settings' size.
    const bool viewSized = m_view.isAttached() && m_frameWidth > 0 && m_frameHeight > 0;
    if (!m_initialised && !viewSized) {
        m_frameWidth = m_properties.hRes;
        m_frameHeight = m_properties.vRes;
    }
    initGL();
}

void OglRenderer::loadRenderProperties()
{
    m_properties.loadUserSettings();
}

bool OglRenderer::createContext()
{
    if (!isRunning()) {
        resetEvent(m_readyEvent);
        m_contextFailed = false;
        Thread::start();
        waitForEvent(m_readyEvent);
    }
    if (m_contextFailed || !m_handOff.isOpen()) {
        join();
        platform::os::showMessage(kErrorCaption, kNoContextText, platform::os::MessageIcon::Warning);
        return false;
    }
    return true;
}

void OglRenderer::run()
{
    try {
        m_context = std::make_unique<platform::gl::Context>(m_frameWidth, m_frameHeight);
        m_context->makeCurrent();
    } catch (const std::exception& e) {
        // Reported to the person by the set-up that waits for this thread.
        printConsoleLine(std::string(kGlErrorPrefix) + e.what() + kGlErrorSuffix);
        m_context.reset();
        m_contextFailed = true;
        setEvent(m_readyEvent);
        return;
    }
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        const GLubyte* text = gluErrorString(error);
        printConsoleLine(std::string(kGlErrorPrefix) +
                         (text ? reinterpret_cast<const char*>(text) : std::to_string(error)) + kGlErrorSuffix);
    }
    DisplayListRelease::beginContext();
    m_handOff.open();
    setEvent(m_readyEvent);
    m_handOff.serve();
    releaseContextResources();
    DisplayListRelease::endContext();
    m_context.reset();
}

void OglRenderer::releaseContextResources()
{
    // The lists die with the context; the names must not outlive it.
    if (m_initialised)
        Font::deleteLists();
    if (GLuint name = m_grid.getDisplayListName()) {
        glDeleteLists(name, 1);
        m_grid.setDisplayListName(0);
    }
    if (GLuint name = m_cachedList.getDisplayListName()) {
        glDeleteLists(name, 1);
        m_cachedList.setDisplayListName(0);
    }
}

void OglRenderer::withContext(const std::function<void()>& job)
{
    // Names of render objects destroyed on other threads go first, in the
    // context that made them.
    if (isCurrentThread()) {
        DisplayListRelease::deletePending();
        job();
        return;
    }
    CriticalSection::Scope scope(lock);
    if (!m_handOff.run([&job] {
            DisplayListRelease::deletePending();
            job();
        }))
        job();
}

void OglRenderer::initGL()
{
    loadRenderProperties();
    if (!m_initialised) {
        // Without a context there is nothing to set up: the renderer stays
        // uninitialised and starts no refresh.
        if (!createContext())
            return;
        withContext([this] {
            loadMaterials();
            m_viewports.setFrameColours(&m_materials.getColour(OglRendererDetail::kActiveViewMaterial),
                                        &m_materials.getColour(OglRendererDetail::kEditActiveViewMaterial));
            initGLState();
            setupDefaultLights();
            applyGridSettings();
            m_textFont.setHeight(m_properties.fontSize);
            m_textFont.setTypeface(m_properties.fontTypeFace);
            m_messageFont.setHeight(m_properties.fontSize * kMessageFontScale);
            m_messageFont.setTypeface(m_properties.fontTypeFace);
            try {
                m_textFont.build();
            } catch (const std::exception& e) {
                // Text is drawn with nothing then; everything else works.
                printConsoleLine(std::string("WARNING: the viewport font could not be built: ") + e.what());
            }
            m_grid.setDisplayListName(glGenLists(1));
            m_grid.markForRecompilation();
            m_cachedList.setDisplayListName(glGenLists(1));
            m_cachedList.markForRecompilation();
            if (m_frameWidth > 0 && m_frameHeight > 0)
                resizeViewports(m_frameWidth, m_frameHeight);
            m_initialised = true;
        });
    }
    if (m_initialised)
        startRefreshTimer(m_properties.refreshPeriod);
}

void OglRenderer::initGLState()
{
    glShadeModel(GL_SMOOTH);
    const QX::Color& background = m_materials.getColour(OglRendererDetail::kBackgroundMaterial);
    glClearColor(background.red, background.green, background.blue, background.alpha);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, kAlphaTestReference);
    // The offscreen buffer is single: frames are read from where they are
    // drawn.
    const bool offered = versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), kBlendColourMajor,
                                        kBlendColourMinor) ||
                         hasExtension(kImagingExtension);
    m_blendColour = offered ? reinterpret_cast<BlendColourEntry>(
                                  platform::gl::Context::lookUpEntryPoint(kBlendColourEntryName))
                            : nullptr;
    MatrixStackManager::setCurrent(std::make_unique<OptimizedMatrixStackManager>());
}

bool OglRenderer::hasExtension(const std::string& name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions) {
        // Whole names only: one name may start another.
        const std::string all = std::string(" ") + extensions + " ";
        if (all.find(" " + name + " ") != std::string::npos)
            return true;
    }
    printConsoleLine(kExtensionWarning + name + kExtensionWarningEnd);
    return false;
}

void OglRenderer::setupDefaultLights()
{
    try {
        ::setupDefaultLights(m_lights);
    } catch (const std::exception& e) {
        // Set-up goes on unlit rather than never finishing.
        m_lights.reset();
        m_lights.setLightingEnabled(false);
        m_lights.refused.clear();
        platform::os::showMessage(kErrorCaption, std::string(kLightsFailedText) + e.what() + "\r\n" + kLightsOffText,
                                  platform::os::MessageIcon::Warning);
        return;
    }
    if (m_lights.refused.empty())
        return;
    // Each refused value is named with its place in the file, in one box;
    // it kept its default and the file's other lights are lit.
    const std::string path = FileProject::getInstance().getImportPath("Lights", "defaultLights");
    std::string text;
    try {
        readTextFile(path, text);
    } catch (const std::exception&) {
        // Gone since it was read: the refusals still name the file.
    }
    std::string refusals;
    for (InvalidXMLException& value : m_lights.refused) {
        value.addFileInfo(path, text);
        refusals += value.what() + std::string("\r\n");
    }
    m_lights.refused.clear();
    platform::os::showMessage(kErrorCaption, std::string(kLightValuesRefusedText) + refusals + kLightValuesRefusedEnd,
                              platform::os::MessageIcon::Warning);
}

// The view's events

void OglRenderer::onSize(int width, int height)
{
    // Before initialisation the set-up takes the size itself.
    if (!m_initialised)
        return;
    resize(width, height);
}

void OglRenderer::onMouseMove(int flags, int x, int y)
{
    m_input->onMouseMove(toMouseKeyFlags(flags), x, y);
}

void OglRenderer::onMouseWheel(int flags, int delta, int x, int y)
{
    m_input->onMouseWheel(toMouseKeyFlags(flags), delta, x, y);
}

void OglRenderer::resizeViewports(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (m_context && (width != m_context->width() || height != m_context->height()))
        m_context->resize(width, height);
    m_frameWidth = width;
    m_frameHeight = height;
    m_viewports.resize(width, height);
    glViewport(0, 0, width, height);
}

void OglRenderer::resize(int width, int height)
{
    withContext([&] { resizeViewports(width, height); });
    // The view shows the last frame at its old size until one of the new
    // size replaces it: that frame is drawn now, not at the next refresh.
    redraw(true);
}

// Context and lock

void OglRenderer::acquireContext()
{
    CriticalSection::Scope scope(lock);
    m_contextOwner = std::this_thread::get_id();
}

void OglRenderer::releaseContext()
{
    CriticalSection::Scope scope(lock);
    m_contextOwner = std::thread::id();
}

void OglRenderer::beginGL()
{
    // The renderer thread runs only jobs whose callers hold the lock.
    if (!isCurrentThread())
        lock.enter();
}

void OglRenderer::endGL()
{
    if (!isCurrentThread())
        lock.leave();
}

// Shutdown

void OglRenderer::shutdown()
{
    stopRefresh();
    printConsoleLine(kShutdownLine);
    m_handOff.close();
    join();
    m_initialised = false;
}
