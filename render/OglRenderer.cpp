/*
 * Draws the scene through OpenGL into an off-screen picture, then hands that picture to a view, a
 * memory block or a bitmap file. The GL context lives on the thread that runs run(); others pass
 * work to it through withContext, which holds the renderer's lock until the job is done. A redraw
 * request sets a flag, and the next drawFrame answers it with a scene pass and an overlay pass for
 * each viewport. Picking and capture reuse these passes. Set-up comes first: initGL starts the
 * thread and marks the renderer ready, and the factories then fill the render lists.
 */
#include "render/OglRenderer.h"

#include "base/core/ConsoleLine.h"
#include "base/core/FileProject.h"
#include "base/core/Log.h"
#include "base/core/xml/Element.h"
#include "platform/gl/Context.h"
#include "platform/os/MessageHook.h"
#include "render/AttribScope.h"
#include "render/DIB.h"
#include "render/DIBException.h"
#include "render/FrameImage.h"
#include "render/GLMatrixPush.h"
#include "render/LightSetup.h"
#include "render/MatrixStackManager.h"
#include "render/OptimizedMatrixStackManager.h"
#include "render/RenderGlobals.h"
#include "render/RenderObject.h"
#include "render/primitives/Null.h"
#include "render/primitives/Sensor2.h"
#include "render/utility/Label.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GlobalSceneLock.h"
#include "scene/model/ViewportLayout.h"
#include "scene/nodes/FrameBufferPositions.h"
#include "scene/nodes/StrobeIterator.h"
#include "scene/nodes/Geometry.h"
#include "scene/nodes/PrimitiveFactory.h"
#include "tools/Camera.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"
#include "tools/MouseKeyFlags.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr const char* CreatedLine = "Created Renderer";
constexpr const char* DestroyLine = "Destroy Renderer";
constexpr const char* ShutdownLine = "OglRenderer::shutdown";
constexpr const char* ErrorCaption = "ERROR";
constexpr const char* NoContextText = "Can't Create A GL Rendering Context.";
constexpr const char* GLErrorPrefix = ".\\OglRenderer(859): OpenGL Error - ";
constexpr const char* GLErrorSuffix = " !";
constexpr const char* MaterialsFailedText = "Could not load RendererMaterials: ";
// Reported as a failed render-settings file is.
constexpr const char* LightsFailedText = "Renderer Lights file failed to load!\r\n";
constexpr const char* LightsOffText = "kestrova will go on with lighting off.";
constexpr const char* ExtensionWarning = "WARNING ";
constexpr const char* ExtensionWarningEnd = " extension not supported by this implementation of OpenGL";
constexpr const char* ImagingExtension = "GL_ARB_imaging";
constexpr const char* BlendColourEntryName = "glBlendColor";
// glBlendColor is core from this version on.
constexpr int BlendColourMajor = 1;
constexpr int BlendColourMinor = 4;
// Goes with GL_GREATER in initGLState: an alpha of 0 is dropped, while the smallest step of an
// 8-bit channel, 1/255 or about 0.0039, still passes.
constexpr float AlphaTestReference = 1e-06f;

// The drawing of a frame.
constexpr float OutlineLineWidth = 4.0f;
constexpr float OutlineOffsetFactor = 0.7f;
constexpr float OutlineOffsetUnits = 1.0f;
// The axis indicator turns freely inside the overlay box, so the box needs depth on both sides of
// zero or parts of the axes would be clipped.
constexpr double OverlayNear = -2.0;
constexpr double OverlayFar = 2.0;
// Texts in the overlay box: the indent is a share of the box's width, the
// lines count in font heights from the top.
constexpr double TextIndent = 0.01;
constexpr double CameraNameLine = 0.5;
constexpr double MessageLine = 3.0;
constexpr double TimeCodeWidthInFonts = 12.0;
constexpr float AxisIndicatorOffset = 0.07f;
constexpr float AxisIndicatorLineWidth = 2.0f;
constexpr float SimulationFrameLineWidth = 3.0f;
constexpr double EmptyPickShift = 3.0;
// A capture size of -1 stands for the picture's.
constexpr int CurrentSize = -1;
constexpr const char* WrittenPrefix = "DIB - ";
constexpr const char* WrittenSuffix = " - written...... ";
constexpr int MillisecondsPerSecond = 1000;
constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
// 60 * 1000 = 60000, and an hour is 60 * 60000 = 3600000. A 32-bit int of milliseconds reaches a
// little over 596 hours.
constexpr int MillisecondsPerMinute = SecondsPerMinute * MillisecondsPerSecond;
constexpr int MillisecondsPerHour = MinutesPerHour * MillisecondsPerMinute;

constexpr const char* MaterialFileType = "Material";
constexpr const char* MaterialFileName = "userMaterial";
constexpr const char* MaterialElement = "Material";
constexpr const char* BackgroundMaterial = "background";
constexpr const char* LabelsMaterial = "labels";
constexpr const char* ActiveViewMaterial = "activeView";
constexpr const char* EditActiveViewMaterial = "editActiveView";
constexpr const char* GridMajorMaterial = "gridMajor";
constexpr const char* GridMinorMaterial = "gridMinor";
constexpr const char* SensorsMaterial = "sensors";

// Sets a flag for the scope's length, also when an exception passes.
class FlagScope {
public:
    // Keeps a reference, so the flag must outlive the scope. Scopes on one flag must not nest,
    // since the end of the inner one would clear it for the outer one; drawFrame tests m_drawing
    // before it makes one.
    explicit FlagScope(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// The view's flags and the tools' flags are separate sets of values, so they are translated one by
// one and not passed through. Bits other than these five are dropped.
int toMouseKeyFlags(int viewFlags)
{
    using platform::ui::FrameView;
    int flags = 0;
    if (viewFlags & FrameView::LeftButtonFlag)
        flags |= MouseKeyFlags::Left;
    if (viewFlags & FrameView::RightButtonFlag)
        flags |= MouseKeyFlags::Right;
    if (viewFlags & FrameView::ShiftFlag)
        flags |= MouseKeyFlags::Shift;
    if (viewFlags & FrameView::ControlFlag)
        flags |= MouseKeyFlags::Control;
    if (viewFlags & FrameView::MiddleButtonFlag)
        flags |= MouseKeyFlags::Middle;
    return flags;
}

// Compares the major number first and the minor only on a tie, both as whole numbers: 2.1 passes
// for 1.4 because 2 > 1, 1.10 passes because 10 >= 4, and 1.3 fails. Text after the second number
// is not read. A null or unreadable version counts as too old.
bool versionAtLeast(const char* version, int major, int minor)
{
    int haveMajor = 0;
    int haveMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2)
        return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

} // namespace

// The first call constructs the renderer, once even when several threads arrive together, and it
// is destroyed at program exit. Callers must not delete it.
OglRenderer& OglRenderer::getInstance()
{
    static OglRenderer renderer;
    return renderer;
}

// There is no context yet, so only settings, tools and lists are prepared here; the GL side waits
// for initGL.
OglRenderer::OglRenderer()
{
    m_viewports.resetDefaults();
    m_grid.set(InitialGridWidth, InitialGridLength, InitialGridMajor, InitialGridMinor);
    m_grid.setMajorLineWidth(GridMajorLineWidth);
    m_input = std::make_unique<Input>(*this, m_viewports);
    m_labelList.setListVisible(false);
    for (UtilityGraphics::Axis& indicator : m_axisIndicators)
        indicator.setStyle(AxisIndicatorScale, true, true);
    m_currentRenderableTypes = RenderableTypes();
    RenderGlobals::clearRenderMaterials();
    m_readyEvent = addEvent(true);
    printConsoleLine(CreatedLine);
    m_storedValue = 0;
    // Set from the start so that the first drawFrame after set-up draws without anyone having
    // asked for it.
    m_redrawRequested = true;
}

// The order matters. The timer stops first so that no tick asks for another frame, and the
// renderables are deleted while the hand-off still takes jobs. Only then is the hand-off closed,
// and join waits until run() has released the context on its own thread.
OglRenderer::~OglRenderer()
{
    stopRefresh();
    deleteRenderables();
    printConsoleLine(DestroyLine);
    m_handOff.close();
    join();
    // The tools' input refers to the viewport manager: it goes first.
    m_input.reset();
    // The fixed materials are this renderer's; nothing may draw with them now.
    RenderGlobals::clearRenderMaterials();
}

// Connects the view's target and events, then sets the renderer up and draws. A widget that is not
// a FrameView is passed over, and the renderer is set up all the same. When the renderer is
// already initialised, a usable view size goes through onSize at once; before that it is only
// stored, for initialise to judge.
OglRenderer* OglRenderer::attachToWindow(platform::ui::Widget* view)
{
    if (auto* frameView = dynamic_cast<platform::ui::FrameView*>(view)) {
        {
            // The renderer thread reads it while it draws.
            CriticalSection::Scope scope(lock);
            m_view = frameView->target();
        }
        // The callbacks hold a bare pointer to this renderer, so the view must not fire them once
        // the renderer is gone.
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

// Sets the renderer up if that has not happened yet and empties the render lists, so pointers to
// renderables listed before this call are dead afterwards.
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

// The size has to be settled before initGL, because run() creates the context from m_frameWidth
// and m_frameHeight. A view of 800 x 0, for one, is not usable, and hRes x vRes is taken instead.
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

// Starts the renderer thread and waits until run() reports through m_readyEvent, so on return the
// context either serves jobs or has failed. The event is reset before the thread starts; a reset
// after that could wipe out the signal and leave the wait hanging. On failure the finished thread
// is joined, which lets a later call try again.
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
        platform::os::showMessage(ErrorCaption, NoContextText, platform::os::MessageIcon::Warning);
        return false;
    }
    return true;
}

// Creates, serves and destroys the context on one thread, because a GL context is current only on
// the thread that took it. The thread stays in serve() until the hand-off is closed, and frees the
// display lists while the context still exists.
void OglRenderer::run()
{
    try {
        m_context = std::make_unique<platform::gl::Context>(m_frameWidth, m_frameHeight);
        m_context->makeCurrent();
    } catch (const std::exception& e) {
        // Reported to the person by the set-up that waits for this thread.
        printConsoleLine(std::string(GLErrorPrefix) + e.what() + GLErrorSuffix);
        m_context.reset();
        // Set before the event, because createContext reads it as soon as it wakes.
        m_contextFailed = true;
        setEvent(m_readyEvent);
        return;
    }
    // GL can hold more than one error at a time, so the loop reads until none is left; a leftover
    // would be blamed on some later call.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        const GLubyte* text = gluErrorString(error);
        printConsoleLine(std::string(GLErrorPrefix) +
                         (text ? reinterpret_cast<const char*>(text) : std::to_string(error)) + GLErrorSuffix);
    }
    // Opened before the event is set, because createContext takes a hand-off that is not open for
    // a failure.
    m_handOff.open();
    setEvent(m_readyEvent);
    m_handOff.serve();
    releaseContextResources();
    m_context.reset();
}

void OglRenderer::releaseContextResources()
{
    // The lists die with the context; the names must not outlive it.
    if (m_initialised)
        Font::deleteLists();
    // A list name of 0 stands for no list. The stored name is put back to 0 after the deletion, so
    // a second run deletes nothing.
    if (GLuint name = m_grid.getDisplayListName()) {
        glDeleteLists(name, 1);
        m_grid.setDisplayListName(0);
    }
    if (GLuint name = m_cachedList.getDisplayListName()) {
        glDeleteLists(name, 1);
        m_cachedList.setDisplayListName(0);
    }
}

// Runs a job where the context is current and returns when the job is finished, which is why
// callers may capture locals by reference. The lock is held all that time, so jobs from different
// threads follow one another. When the hand-off does not take the job, as before set-up or after
// shutdown, it runs on the calling thread; for that case drawFrame, grabFrame and writeFrame test
// m_context inside their jobs.
void OglRenderer::withContext(const std::function<void()>& job)
{
    // A job may call withContext again and then runs straight on. Taking the lock here would hang:
    // the thread that handed over the present job holds it and is waiting for that job to end.
    if (isCurrentThread()) {
        job();
        return;
    }
    CriticalSection::Scope scope(lock);
    if (!m_handOff.run(job))
        job();
}

// The set-up happens once, while the refresh timer is started afresh by each call with the
// settings just read. When the context cannot be made, a later call tries the whole set-up again.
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
            m_viewports.setFrameColours(&m_materials.getColour(ActiveViewMaterial),
                                        &m_materials.getColour(EditActiveViewMaterial));
            initGLState();
            setupDefaultLights();
            applyGridSettings();
            m_textFont.setHeight(m_properties.fontSize);
            m_textFont.setTypeface(m_properties.fontTypeFace);
            m_messageFont.setHeight(m_properties.fontSize * MessageFontScale);
            m_messageFont.setTypeface(m_properties.fontTypeFace);
            try {
                m_textFont.build();
            } catch (const std::exception& e) {
                // Text is drawn with nothing then; everything else works.
                printConsoleLine(std::string("WARNING: the viewport font could not be built: ") + e.what());
            }
            // One name each is reserved here, and the contents are left for a later draw to
            // compile. releaseContextResources gives the names back.
            m_grid.setDisplayListName(glGenLists(1));
            m_grid.markForRecompilation();
            m_cachedList.setDisplayListName(glGenLists(1));
            m_cachedList.markForRecompilation();
            if (m_frameWidth > 0 && m_frameHeight > 0)
                resizeViewports(m_frameWidth, m_frameHeight);
            // Set as the last step of the job, so other threads find the renderer ready only when
            // materials, fonts, lists and viewports are in place.
            m_initialised = true;
        });
    }
    if (m_initialised)
        startRefreshTimer(m_properties.refreshPeriod);
}

// The defaults go in before the user's file, so that a material the file leaves out still has a
// colour. After a failed load they are set once more, which drops whatever the load had already
// changed.
void OglRenderer::loadMaterials()
{
    RenderGlobals::clearRenderMaterials();
    m_materials.setDefaults();
    try {
        m_materials.load(FileProject::getInstance().getImportPath(MaterialFileType, MaterialFileName));
    } catch (const std::exception& e) {
        Log::getInstance().write(std::string(MaterialsFailedText) + e.what());
        m_materials.setDefaults();
    }
    takeMaterialColours();
    // The tracked property is chosen before tracking is enabled. The other way round the current
    // colour would overwrite the ambient colour too, because GL tracks ambient and diffuse by
    // default.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    m_input->setSelectRectColor(contrastingColour(*m_backgroundColour));
}

// Keeps addresses of colours inside m_materials and no copies, so the overlay reads the label
// colour when it draws. The addresses hold only as long as m_materials keeps those entries.
void OglRenderer::takeMaterialColours()
{
    RenderGlobals::loadRenderMaterials(m_materials);
    m_labelColour = &m_materials.getColour(LabelsMaterial);
    m_backgroundColour = &m_materials.getColour(BackgroundMaterial);
}

// Works channel by channel: a component below the threshold becomes 1 and any other 0. A
// background with all three below it gives white, one with all three at or above it gives black.
// Alpha is fixed at 1, so a see-through background does not make the result see-through.
QX::Color OglRenderer::contrastingColour(const QX::Color& background)
{
    auto contrast = [](float component) { return component < ContrastThreshold ? 1.0f : 0.0f; };
    return QX::Color(contrast(background.red), contrast(background.green), contrast(background.blue), 1.0f);
}

// Needs a current context, also for the entry-point lookup. Depth testing starts off because
// drawScenePass turns it on for itself and off again before the overlay is drawn.
void OglRenderer::initGLState()
{
    glShadeModel(GL_SMOOTH);
    const QX::Color& background = m_materials.getColour(BackgroundMaterial);
    glClearColor(background.red, background.green, background.blue, background.alpha);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, AlphaTestReference);
    // The offscreen buffer is single: frames are read from where they are
    // drawn.
    const bool offered = versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), BlendColourMajor,
                                        BlendColourMinor) ||
                         hasExtension(ImagingExtension);
    // Looked up only when the version or the extension offers the call, since some platforms
    // return an address even for a function the context does not support. Null tells
    // drawStrobeGhosts to go without a blend colour.
    m_blendColour = offered ? reinterpret_cast<BlendColourEntry>(
                                  platform::gl::Context::lookUpEntryPoint(BlendColourEntryName))
                            : nullptr;
    MatrixStackManager::setCurrent(std::make_unique<OptimizedMatrixStackManager>());
}

// List and name are both padded with blanks, so the first and last entries match as well. In the
// list "GL_A GL_ABC" the name GL_AB is not found. A missing list counts as not supported, and a
// miss prints a warning. initGLState asks only when the version is below 1.4, so newer contexts
// print nothing.
bool OglRenderer::hasExtension(const std::string& name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions) {
        // Whole names only: one name may start another.
        const std::string all = std::string(" ") + extensions + " ";
        if (all.find(" " + name + " ") != std::string::npos)
            return true;
    }
    printConsoleLine(ExtensionWarning + name + ExtensionWarningEnd);
    return false;
}

void OglRenderer::setupDefaultLights()
{
    // The leading :: reaches the free function of the same name; a plain call would find this
    // member, which takes no argument, and not compile.
    try {
        ::setupDefaultLights(m_lights);
    } catch (const std::exception& e) {
        // Set-up goes on unlit rather than never finishing.
        m_lights.reset();
        m_lights.setLightingEnabled(false);
        platform::os::showMessage(ErrorCaption, std::string(LightsFailedText) + e.what() + "\r\n" + LightsOffText,
                                  platform::os::MessageIcon::Warning);
    }
}

// Fills the grid from one of two groups of settings, chosen by characterEditingView. The grid is
// only marked for recompilation and not compiled here, so changeGrid can call this outside a
// context job.
void OglRenderer::applyGridSettings()
{
    const RenderProperties& p = m_properties;
    if (p.characterEditingView)
        m_grid.set(p.altWidth, p.altLength, static_cast<unsigned>(p.altNumMajor), static_cast<unsigned>(p.altNumMinor));
    else
        m_grid.set(p.width, p.length, static_cast<unsigned>(p.numMajor), static_cast<unsigned>(p.numMinor));
    m_grid.setColours(&m_materials.getColour(GridMajorMaterial), &m_materials.getColour(GridMinorMaterial));
    m_grid.markForRecompilation();
}

// Refresh

void OglRenderer::startRefreshTimer(int periodMs)
{
    stopRefresh();
    // A period of zero or less gives no usable interval, so the default steps in.
    const unsigned period = periodMs <= 0 ? DefaultRefreshPeriodMs : static_cast<unsigned>(periodMs);
    // In single-threaded mode the timer runs at a fixed period, whatever periodMs says, and tick
    // decides by the age of the last frame whether a new one is due.
    if (m_properties.isSingleThreaded) {
        acquireContext();
        m_refreshInterval = WindowTimerPeriodMs;
    } else {
        m_refreshInterval = period;
    }
    m_refreshTimer.configure(m_refreshInterval, this, RefreshTimerPriority);
    m_refreshTimer.start();
}

void OglRenderer::stopRefresh()
{
    m_refreshTimer.stop();
}

float OglRenderer::millisecondsSinceLastFrame() const
{
    std::lock_guard guard(m_frameTimerLock);
    return m_frameTimer.getElapsedMilliseconds();
}

// The age is counted from the end of the last frame, because drawFrame starts the frame timer
// after drawing. With a refreshPeriod of 40, a tick 25 ms after a frame does nothing; one at 41 ms
// calls drawFrame, which still draws only if a redraw was requested.
bool OglRenderer::tick()
{
    if (millisecondsSinceLastFrame() >= static_cast<float>(m_properties.refreshPeriod))
        drawFrame();
    return true;
}

// The request is noted first and stays noted when the last frame is too recent, so a burst of
// calls does not draw a frame each and a later tick shows the final state. force skips only the
// wait: it has no effect in single-threaded mode, and the checks in drawFrame still hold.
void OglRenderer::redraw(bool force)
{
    m_redrawRequested = true;
    // Single-threaded, the refresh tick draws what is asked for.
    if (m_properties.isSingleThreaded)
        return;
    if (force || millisecondsSinceLastFrame() >= static_cast<float>(m_properties.refreshPeriod))
        drawFrame();
}

// The timer rests while the mode changes, because startRefreshTimer picks the interval by this
// flag. The recorded owner is cleared, and startRefreshTimer notes a new one only in
// single-threaded mode.
void OglRenderer::setSingleThreaded(bool singleThreaded)
{
    if (singleThreaded == m_properties.isSingleThreaded)
        return;
    stopRefresh();
    releaseContext();
    m_properties.isSingleThreaded = singleThreaded;
    startRefreshTimer(m_properties.refreshPeriod);
}

// Requests made during the pause were kept in m_redrawRequested, so one drawFrame catches up with
// all of them.
void OglRenderer::resume()
{
    m_paused = false;
    drawFrame();
}

// The first test is made without the lock, so a call with nothing to do returns at once. m_drawing
// keeps a frame from starting inside a frame: a nested withContext on the renderer thread runs its
// job directly, so the lock would not stop it.
void OglRenderer::drawFrame()
{
    // An evolution run owns the scene for its length; the request waits.
    if (!m_redrawRequested || m_paused || m_drawing || !m_initialised || EvolveEngineFlags::running)
        return;
    withContext([this] {
        // Checked again under the lock: another thread may have drawn it.
        if (!m_redrawRequested || m_paused || m_drawing || !m_context || EvolveEngineFlags::running)
            return;
        FlagScope drawing(m_drawing);
        drawFrameContents();
        // Taken only after the drawing, so millisecondsSinceLastFrame does not have to wait for a
        // whole frame.
        std::lock_guard guard(m_frameTimerLock);
        m_frameTimer.start();
    });
}

// The pending mouse move comes first, so a redraw it asks for is met by this very frame. The flag
// is cleared before the drawing and not after it, so a request that arrives while the frame is
// being drawn remains for the next one.
void OglRenderer::drawFrameContents()
{
    m_input->processPendingMouseMove();
    ++m_frameCounter;
    m_redrawRequested = false;
    // glClear obeys the scissor test. drawViewports leaves it off, or only the last viewport's
    // part of the picture would be cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawViewports();
    if (m_viewports.getMultiView() == ViewportManager::singleView)
        drawViewportFrame(m_viewports);
    else
        drawViewportLayout(m_viewports);
    glFinish();
    presentFrame();
}

void OglRenderer::setViewportAndScissor(const ViewportRect& rect)
{
    glViewport(rect.x0, rect.y0, rect.width(), rect.height());
    glScissor(rect.x0, rect.y0, rect.width(), rect.height());
}

void OglRenderer::drawViewports()
{
    if (m_viewports.getMultiView() == ViewportManager::singleView) {
        drawViewport(m_viewports.getActiveView());
        return;
    }
    // glViewport does not cut wide lines or raster text off at its edges, so with several views
    // the scissor keeps each one's drawing out of its neighbours.
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < ViewportManager::viewportCount; ++i)
        drawViewport(i);
    glDisable(GL_SCISSOR_TEST);
}

// The drawing view is set first because the passes ask for it again: the ghosts compare it with
// the active view, and the axis indicator is chosen by it.
void OglRenderer::drawViewport(int index)
{
    m_viewports.setDrawingView(index);
    ViewportRecord& record = m_viewports.getViewport(index);
    // A record shows nothing until the viewport manager gives it a camera.
    if (!record.getCamera())
        return;
    setViewportAndScissor(record.getRect());
    applyProjection(record);
    drawScenePass(record, GL_RENDER);
    drawOverlayPass(record, GL_RENDER);
}

// Leaves the modelview matrix current. pick cannot use this method, since the identity loaded here
// would wipe out its pick matrix.
void OglRenderer::applyProjection(ViewportRecord& record)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (const Camera* camera = record.getCamera())
        camera->applyProjection();
    glMatrixMode(GL_MODELVIEW);
}

// Draws for display with GL_RENDER or collects hits with GL_SELECT; the caller has already set the
// viewport and the projection. Solid objects go before see-through ones, which are tested against
// their depths. Lighting, depth test and culling are off on return, so the overlay that follows is
// neither lit nor hidden by the scene.
void OglRenderer::drawScenePass(ViewportRecord& record, GLenum renderMode)
{
    const Camera* camera = record.getCamera();
    if (!camera)
        return;
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera->applyView();
    // The grid is drawn before applyUpAxis, so the up-axis turn does not reach it, and its own
    // rotation stays inside the matrix push.
    if (renderMode == GL_RENDER && m_properties.gridOn) {
        GLMatrixPush push;
        m_viewports.applyGridRotation();
        m_grid.draw(RenderGlobals::Opaque);
    }
    camera->applyUpAxis();
    record.applyRenderMode(static_cast<int>(renderMode));

    AttribScope lineAttributes(GL_LINE_BIT);
    glLineWidth(1.0f);
    RenderGlobals::syncMatrixStack();
    // Keeps the scene from changing until the pass ends. It is taken while a caller already holds
    // the renderer's lock, so a thread that holds the scene lock must not wait for a frame or a
    // pick: the renderer thread would wait for it here.
    CriticalSection::Scope sceneLock(getGlobalSceneLock());

    // A pick shows the types the selection tool prepared; the record keeps
    // its own.
    const RenderableTypes shown = renderMode == GL_SELECT ? m_currentRenderableTypes : record.getVisibleTypes();
    m_opaqueList.update(shown);
    m_transparentList.update(shown);
    // This counts passes and not frames: with four cameras shown, a count of 4 is used up by one
    // frame, and a pick takes one as well. From 1 the list is marked dirty once more and the count
    // goes to 0, then to -1, where it rests.
    if (m_dirtyFrames > 0)
        m_opaqueList.setDirty();
    // Below zero it stays until the next render object is made.
    if (m_dirtyFrames >= 0)
        --m_dirtyFrames;

    const bool lighting = m_lights.isLightingEnabled();
    if (renderMode == GL_RENDER) {
        if (lighting) {
            // Drawn while lighting is still off, which saves switching it between objects.
            m_opaqueList.draw(RenderGlobals::Unlit);
            glEnable(GL_LIGHTING);
        }
        m_opaqueList.draw(RenderGlobals::Opaque);

        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        // See-through surfaces are still tested against the solid ones but write no depth;
        // otherwise a near one drawn first would hide a farther one behind it.
        glDepthMask(GL_FALSE);
        m_opaqueList.draw(RenderGlobals::Transparent);
        // Objects made in a see-through material are listed apart; without
        // this they would never show.
        m_transparentList.draw(RenderGlobals::Transparent);
        // Also needed by the next frame's glClear, which leaves the depth buffer alone while depth
        // writes are off.
        glDepthMask(GL_TRUE);

        drawStrobeGhosts();

        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        m_cachedList.draw(RenderGlobals::Opaque);

        drawSelectionOutlines(lighting);
    } else {
        // Only pickable objects are drawn here. The grid, the ghosts, the cached list and the
        // outlines are left out in this mode, so this pass cannot report them as hits.
        m_opaqueList.draw(RenderGlobals::Pickable);
        m_transparentList.draw(RenderGlobals::Pickable);
    }

    m_input->drawToolGraphics(static_cast<int>(renderMode), &record);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Shows other moments of the motion by drawing the same opaque list again for each frame the
// iterator moves to. Objects bound to a frame buffer look their matrix up in the viewed one, as
// HasBufferedTMPtr does, so moving that iterator moves them without a change to the list. Outside
// the active view, with a range of 0 or with no viewed buffer nothing is drawn.
void OglRenderer::drawStrobeGhosts()
{
    if (!m_strobeSettings.enabled || m_strobeSettings.range == 0 ||
        m_viewports.getDrawingView() != m_viewports.getActiveView())
        return;
    FrameBufferIterator* viewed = FrameBufferPositions::getViewed();
    if (!viewed)
        return;
    // The iterator puts the viewed frame back when it goes.
    StrobeIterator ghosts(*viewed, m_strobeSettings);
    if (m_blendColour) {
        const QX::Color colour = RenderGlobals::getRenderMaterialColour(RenderGlobals::StrobeMaterial);
        m_blendColour(colour.red, colour.green, colour.blue, colour.alpha);
    }
    while (ghosts.next())
        m_opaqueList.draw(RenderGlobals::Strobe);
    if (m_blendColour)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// GL_LEQUAL is needed because the selected objects already stand in the depth buffer from the
// opaque pass, and equal depths would fail under GL_LESS. The attribute scope covers polygon and
// line state only, so blending, the depth function and lighting are put back by hand.
void OglRenderer::drawSelectionOutlines(bool lighting)
{
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    m_opaqueList.draw(RenderGlobals::Selected);
    glDisable(GL_BLEND);
    if (lighting)
        glDisable(GL_LIGHTING);
    // The thick lines of the back faces, behind the filled front, make the
    // outline.
    glLineWidth(OutlineLineWidth);
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    // Positive values push the lines away from the eye, so they lose against the filled fronts and
    // show only where they reach past the silhouette.
    glPolygonOffset(OutlineOffsetFactor, OutlineOffsetUnits);
    m_opaqueList.draw(RenderGlobals::Selected);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDepthFunc(GL_LESS);
    if (lighting)
        glEnable(GL_LIGHTING);
}

// The overlay box is 1 unit high and as many units wide as the aspect ratio, so a length looks the
// same in both directions. The projection is pushed and popped, while the modelview matrix is
// simply replaced, because the scene pass loads it anew.
void OglRenderer::drawOverlayPass(ViewportRecord& record, GLenum renderMode)
{
    const Camera* camera = record.getCamera();
    if (renderMode == GL_SELECT || !camera)
        return;
    const double aspect = camera->getAspectRatio();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, aspect, 0.0, 1.0, OverlayNear, OverlayFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both are divisors for the text positions; the minimum of 1 keeps an empty rectangle from
    // causing a division by zero.
    const double h = std::max(record.getRect().height(), 1);
    const double w = std::max(record.getRect().width(), 1);
    const double f = m_textFont.getHeight();

    camera->drawOverlay();
    drawAxisIndicator(m_viewports.getDrawingView(), *camera);

    if (m_labelColour)
        glColor4f(m_labelColour->red, m_labelColour->green, m_labelColour->blue, m_labelColour->alpha);
    // Dividing by the height turns pixels into box units. With a 20-pixel font and a height of 600
    // the name sits at 1 - (10 + 20) / 600 = 0.95, and the message further down at 1 - (60 + 20) /
    // 600, about 0.87. The added f makes room for the line itself, which rises from the raster
    // position.
    glRasterPos2d(aspect * TextIndent, 1.0 - (f * CameraNameLine + f) / h);
    m_textFont.print("%s", camera->getName().c_str());

    const std::string shown = getShownMessage();
    // Without the text font's glyphs (set-up could not make them) no font
    // can be made here either.
    if (!shown.empty() && Font::getFirstList() != 0) {
        glRasterPos2d(aspect * TextIndent, 1.0 - (f * MessageLine + f) / h);
        // Both fonts share one set of glyph lists. The text font's lists are given up for the
        // message and built again afterwards, because the time code and the next viewport print
        // with them.
        Font::deleteLists();
        m_messageFont.build();
        m_messageFont.print("%s", shown.c_str());
        Font::deleteLists();
        m_textFont.build();
    }

    if (camera->showsTime()) {
        // Twelve font heights are kept free at the right edge. With f = 20 and w = 800 that is 240
        // / 800 = 0.3, so the text starts at 0.7 of the box's width, one font height above the
        // bottom.
        glRasterPos2d(aspect * (1.0 - TimeCodeWidthInFonts * f / w), f / h);
        m_textFont.print("%s", formatTimeCode(camera->getTimeMs()).c_str());
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void OglRenderer::drawAxisIndicator(int index, const Camera& camera)
{
    // The camera's turn only, placed in the overlay box's corner.
    QX::Matrix4 turn = camera.getViewMatrix();
    float* m = turn.data();
    // GL stores matrices column by column, so elements 12 to 14 are the translation. Overwriting
    // them drops the camera's position and keeps its turn.
    m[12] = AxisIndicatorOffset;
    m[13] = AxisIndicatorOffset;
    m[14] = AxisIndicatorOffset;
    GLMatrixPush push;
    glLoadMatrixf(m);
    AttribScope lineAttributes(GL_LINE_BIT);
    glLineWidth(AxisIndicatorLineWidth);
    m_axisIndicators.at(index).draw(RenderGlobals::Opaque);
}

// Each unit is a whole division, and the remainder takes off what the next larger unit already
// shows. 3723004 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms, printed as
// 1:02:03:004. Hours run on past 24.
std::string OglRenderer::formatTimeCode(int milliseconds)
{
    const int hours = milliseconds / MillisecondsPerHour;
    const int minutes = (milliseconds / MillisecondsPerMinute) % MinutesPerHour;
    const int seconds = (milliseconds / MillisecondsPerSecond) % SecondsPerMinute;
    const int rest = milliseconds % MillisecondsPerSecond;
    char text[64];
    std::snprintf(text, sizeof text, "%1i:%02i:%02i:%03i", hours, minutes, seconds, rest);
    return text;
}

// Only stores the text and asks for no redraw, so it appears with the next frame that is drawn.
// The messages have a lock of their own, so setting one does not wait for a frame in progress.
void OglRenderer::setMessage(const std::string& message)
{
    std::lock_guard guard(m_messageLock);
    m_message = message;
}

void OglRenderer::setStatusMessage(const std::string& message)
{
    std::lock_guard guard(m_messageLock);
    m_statusMessage = message;
}

std::string OglRenderer::getMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_message;
}

std::string OglRenderer::getStatusMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_statusMessage;
}

// A status message covers the ordinary one as long as it is not empty; clearing it brings the
// ordinary one back. A copy is returned, so the overlay prints without holding the lock.
std::string OglRenderer::getShownMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_statusMessage.empty() ? m_message : m_statusMessage;
}

// Drawn over the whole window with the window's own pixel coordinates.
namespace {

// For its lifetime one unit is one window pixel, counted from the lower left corner. Its end
// restores the projection but neither the viewport nor the modelview matrix, so whatever draws
// next has to set those itself.
class WindowOverlay {
public:
    WindowOverlay(int width, int height)
    {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, width, 0.0, height);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ~WindowOverlay()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    WindowOverlay(const WindowOverlay&) = delete;
    WindowOverlay& operator=(const WindowOverlay&) = delete;
};

void setColour(const QX::Color* colour)
{
    if (colour)
        glColor4f(colour->red, colour->green, colour->blue, colour->alpha);
}

// The corners run counter-clockwise, which makes this a front face. It shows as an outline only
// while the caller has set the front polygon mode to GL_LINE; otherwise it would be filled.
void outline(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

} // namespace

// Frames the single view, and only in simulation mode. Several views get their outline from
// drawViewportLayout instead.
void OglRenderer::drawViewportFrame(ViewportManager& viewports)
{
    const int width = viewports.getWidth();
    const int height = viewports.getHeight();
    if ((width == 0 && height == 0) || !viewports.isSimulationMode())
        return;
    WindowOverlay overlay(width, height);
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    glLineWidth(SimulationFrameLineWidth);
    glPolygonMode(GL_FRONT, GL_LINE);
    setColour(viewports.getFrameColour());
    const ViewportRect& r = viewports.getActiveViewport().getRect();
    outline(r.x0, r.y0, r.x1, r.y1);
}

// Returns at once for a single view, so drawCapture can call it without a test of its own. Two
// lines through the layout's centre part the views; the active one is then outlined, in the frame
// colour during simulation and in the separator colour otherwise.
void OglRenderer::drawViewportLayout(ViewportManager& viewports)
{
    if (viewports.getMultiView() == ViewportManager::singleView)
        return;
    const int width = viewports.getWidth();
    const int height = viewports.getHeight();
    WindowOverlay overlay(width, height);
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    const QX::Color& frame = viewports.getActiveFrameColour();
    glColor4f(frame.red, frame.green, frame.blue, frame.alpha);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT, GL_LINE);
    const float splitX = static_cast<float>(viewports.getCentreX() - 1);
    const float splitY = static_cast<float>(viewports.getCentreY());
    glBegin(GL_LINES);
    glVertex2f(splitX, 0.0f);
    glVertex2f(splitX, static_cast<float>(height));
    glVertex2f(0.0f, splitY);
    glVertex2f(static_cast<float>(width), splitY);
    glEnd();

    const int active = viewports.getActiveView();
    setColour(viewports.isSimulationMode() ? viewports.getFrameColour() : viewports.getSeparatorColour());
    // The outline keeps inside the viewport, off the separators.
    const int dx = (active == 0 || active == 2) ? -1 : 0;
    const int dy = (active == 0 || active == 1) ? -1 : 0;
    const ViewportRect& r = viewports.getActiveViewport().getRect();
    glBegin(GL_QUADS);
    glVertex2i(r.x0 + dx, r.y0);
    glVertex2i(r.x1 - 1, r.y0);
    glVertex2i(r.x1 - 1, r.y1 + dy);
    glVertex2i(r.x0 + dx, r.y1 + dy);
    glEnd();
}

// The picture is drawn off screen, so it has to be read back from the context before a view can
// show it. With no view attached the costly read is skipped.
void OglRenderer::presentFrame()
{
    if (m_view.isAttached())
        m_view.present(frameImage(m_context->readPixels()));
}

// The view's events

void OglRenderer::onSize(int width, int height)
{
    // Before initialisation the set-up takes the size itself.
    if (!m_initialised)
        return;
    withContext([&] { resizeViewports(width, height); });
    requestRedraw();
}

void OglRenderer::onMouseMove(int flags, int x, int y)
{
    m_input->onMouseMove(toMouseKeyFlags(flags), x, y);
}

void OglRenderer::onMouseWheel(int flags, int delta, int x, int y)
{
    m_input->onMouseWheel(toMouseKeyFlags(flags), delta, x, y);
}

// Has to run as a context job, since it may resize the picture and calls GL. A size of zero or
// less, such as a minimised window can report, is ignored and the last usable size stays in force.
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
    requestRedraw();
}

// Context and lock

void OglRenderer::acquireContext()
{
    CriticalSection::Scope scope(lock);
    // Only notes which thread asked for single-threaded mode. The GL context itself stays current
    // on the renderer thread, and withContext goes on handing jobs to it.
    m_contextOwner = std::this_thread::get_id();
}

void OglRenderer::releaseContext()
{
    CriticalSection::Scope scope(lock);
    m_contextOwner = std::thread::id();
}

// Keeps jobs from other threads out until endGL, which must follow on the same thread. Work in
// between may still use withContext, which enters the same lock again.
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
    printConsoleLine(ShutdownLine);
    m_handOff.close();
    join();
    // Cleared after the join, because releaseContextResources reads it on the renderer thread to
    // decide about the font lists. A later initialise then goes through the whole set-up again.
    m_initialised = false;
}

// Settings

void OglRenderer::setFrameColour(const QX::Color& colour)
{
    m_viewports.setActiveFrameColour(colour);
}

void OglRenderer::toggleUpAxis()
{
    m_viewports.toggleUpAxis();
}

void OglRenderer::toggleCameraSync()
{
    m_viewports.toggleAllViewports();
}

void OglRenderer::setFourViewLayout(int layout)
{
    m_viewports.setMultiView(layout);
}

void OglRenderer::setCameraTrackingValue(int)
{
    // The tools' input keeps no tracking value yet; nothing would read it.
}

void OglRenderer::toggleWireframe()
{
    ViewportRecord& active = m_viewports.getActiveViewport();
    active.setWireframe(!active.isWireframe());
    // The cached list keeps its drawing in compiled form, so it has to be compiled again to take
    // on the change. No redraw is requested here; that is left to the caller.
    m_cachedList.markForRecompilation();
}

bool OglRenderer::isWireframe()
{
    return m_viewports.getActiveViewport().isWireframe();
}

// Changes the material in place, so objects that were given its address need no update. Two uses
// need more: the clear colour is GL state and has to be set in the context, and the grid list has
// to be compiled again.
void OglRenderer::setMaterialColour(const std::string& name, const QX::Color& colour)
{
    Material& material = m_materials.getMaterial(name);
    material.colour = colour;
    material.setDirty(true);
    if (name == BackgroundMaterial) {
        withContext([&] {
            m_input->setSelectRectColor(contrastingColour(colour));
            glClearColor(colour.red, colour.green, colour.blue, colour.alpha);
        });
    } else if (name == GridMajorMaterial || name == GridMinorMaterial) {
        m_grid.markForRecompilation();
    }
    requestRedraw();
}

// Switches between the two groups of grid settings without altering either. Unlike changeGrid it
// requests no redraw.
void OglRenderer::setCharacterEditView(bool characterEditing)
{
    m_properties.characterEditingView = characterEditing;
    applyGridSettings();
}

// The common path of the grid setters: the change is told which group is in use and writes to that
// one, then the grid is filled again and redrawn. In character editing setGridWidth(10) sets
// altWidth and leaves width as it was.
void OglRenderer::changeGrid(const std::function<void(bool characterEditing)>& change)
{
    change(m_properties.characterEditingView);
    applyGridSettings();
    requestRedraw();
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

// Before set-up only the values are stored. Afterwards the text font is built again in the
// context, with the old glyph lists deleted first. The message font is not built here, because the
// overlay builds it whenever there is a message to show.
void OglRenderer::setFontName(const std::string& name)
{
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
    m_input->getCameraTool().setShowAxes(show);
}

void OglRenderer::setCameraYawPitch(float factor)
{
    m_input->getCameraTool().setYawPitch(factor);
}

void OglRenderer::setCameraPanCrane(float factor)
{
    m_input->getCameraTool().setPanCrane(factor);
}

void OglRenderer::setCameraMouseDolly(float factor)
{
    m_input->getCameraTool().setMouseDolly(factor);
}

void OglRenderer::setCameraWheelDolly(float factor)
{
    m_input->getCameraTool().setWheelDolly(factor);
}

void OglRenderer::setPickingSensitivity(int pixels)
{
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

// The second assignment is for picking, which reads m_currentRenderableTypes and not the types a
// viewport keeps.
void OglRenderer::setVisibleRenderableTypes(RenderableTypes types)
{
    m_viewports.setVisibleTypes(types);
    m_currentRenderableTypes = types;
}

void OglRenderer::getListedMaterialNames(std::vector<std::string>& names)
{
    m_materials.getEditableMaterialNames(names);
}

void OglRenderer::getMaterialColour(const std::string& name, QX::Color& colour)
{
    colour = m_materials.getColour(name);
}

void OglRenderer::saveUserSettings(std::string&)
{
    m_properties.saveUserSettings();
}

// No save is requested here; saveUserSettings has to be called to keep the defaults.
void OglRenderer::restoreDefaultSettings(std::string&)
{
    m_properties.setDefaults();
    setFourViewLayout(ViewportManager::singleView);
    applyGridSettings();
}

void OglRenderer::saveViewports(const std::string&)
{
    // The viewport manager has no file form yet; nothing is written.
}

void OglRenderer::loadViewports(const std::string&)
{
    // The viewport manager has no file form yet; nothing is read.
}

void OglRenderer::setViewportSettings(const ViewportLayout& layout)
{
    m_viewports.applyLayout(layout);
    setCameraTracking(layout.cameraTracking);
}

void OglRenderer::getViewportSettings(ViewportLayout& layout)
{
    m_viewports.storeLayout(layout);
    // Camera tracking is kept in the render properties and not by the viewport manager, so it is
    // added to the layout apart.
    layout.cameraTracking = m_properties.useCameraTracking;
}

// Materials

void OglRenderer::applyMaterials()
{
    m_materials.setDefaults();
    RenderGlobals::loadRenderMaterials(m_materials);
    withContext([this] {
        const QX::Color& background = m_materials.getColour(BackgroundMaterial);
        glClearColor(background.red, background.green, background.blue, background.alpha);
        m_backgroundColour = &background;
    });
    m_labelColour = &m_materials.getColour(LabelsMaterial);
    m_viewports.setFrameColours(&m_materials.getColour(ActiveViewMaterial),
                                &m_materials.getColour(EditActiveViewMaterial));
    m_grid.setColours(&m_materials.getColour(GridMajorMaterial), &m_materials.getColour(GridMinorMaterial));
    m_grid.markForRecompilation();
    requestRedraw();
}

void OglRenderer::saveUserMaterials()
{
    m_materials.save(FileProject::getInstance().getImportPath(MaterialFileType, MaterialFileName));
}

AdvXMLParser::Element& OglRenderer::saveSceneMaterials(AdvXMLParser::Element& element)
{
    m_materials.saveModifiedMaterials(element);
    return element;
}

// The user's file is loaded first and the scene's materials, if there are any, go on top. A
// failing load throws to the caller here, whereas loadMaterials falls back to the defaults.
void OglRenderer::loadUserMaterials(const AdvXMLParser::Element& sceneMaterials)
{
    m_materials.load(FileProject::getInstance().getImportPath(MaterialFileType, MaterialFileName));
    if (!AdvXMLParser::XMLNode::isNull(sceneMaterials))
        m_materials.loadMaterials(sceneMaterials, true);
}

// Picking

int OglRenderer::pick(std::vector<std::uint32_t>& buffer, const ViewportRect& rect)
{
    // Draws the active view once in select mode, where GL writes hit records into the buffer and
    // no pixels. The count comes from leaving that mode; it is negative when the records did not
    // fit into the buffer. The types to consider have to be set beforehand, for example with
    // useActiveViewportTypes.
    int hits = 0;
    withContext([&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The buffer has to be given before select mode is entered; GL demands one then and
        // accepts no other until the mode ends.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // Puts one entry on the name stack, because glLoadName is an error while the stack is
        // empty.
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();

        ViewportRecord& active = m_viewports.getActiveViewport();
        const ViewportRect& view = active.getRect();
        ViewportRect area{std::max(rect.x0, view.x0), std::max(rect.y0, view.y0), std::min(rect.x1, view.x1),
                          std::min(rect.y1, view.y1)};
        // The rectangles may overlap in one direction only, and clearing the area lets the later
        // tests look at the width alone. A rectangle from x = 790 to 810 over a view that ends at
        // 800 is cut to 790..800 and keeps a width of 10.
        if (area.width() <= 0 || area.height() <= 0)
            area = ViewportRect{};
        glEnable(GL_SCISSOR_TEST);
        setViewportAndScissor(view);
        GLint glView[4];
        glGetIntegerv(GL_VIEWPORT, glView);
        if (area.width() > 0) {
            // Multiplied in before the camera's projection and therefore applied after it: the
            // small area is stretched to fill the clip volume, and whatever is still clipped then
            // is no hit.
            gluPickMatrix((area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, area.width(), area.height(), glView);
        } else {
            // GLU ignores a pick area without size, which would pick the
            // whole viewport; this one moves everything out of view.
            glTranslated(EmptyPickShift, 0.0, 0.0);
            // The zero scale and the shift together put each point at x = 3w, y = 0, z = 0.
            // Clipping keeps x only up to w, so nothing is hit.
            glScaled(0.0, 0.0, 0.0);
        }
        if (const Camera* camera = active.getCamera())
            camera->applyProjection();
        glMatrixMode(GL_MODELVIEW);

        m_viewports.setDrawingView(m_viewports.getActiveView());
        drawScenePass(active, GL_SELECT);

        glDisable(GL_SCISSOR_TEST);
        glFlush();
        hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopName();
    });
    return hits;
}

// Makes the next pick consider what the active view shows. The lock is needed because a pass on
// the renderer thread reads the same set.
void OglRenderer::useActiveViewportTypes()
{
    CriticalSection::Scope scope(lock);
    m_currentRenderableTypes = m_viewports.getActiveViewport().getVisibleTypes();
}

void OglRenderer::setCurrentRenderableTypes(const RenderableTypes& types)
{
    CriticalSection::Scope scope(lock);
    m_currentRenderableTypes = types;
}

Renderer::RenderableTypes OglRenderer::getCurrentRenderableTypes()
{
    CriticalSection::Scope scope(lock);
    return m_currentRenderableTypes;
}

// Frame capture

void OglRenderer::drawCapture(int width, int height, GLenum format, std::uint8_t* rows)
{
    // Has to run as a context job. The viewports are laid out anew for the capture's size, so a
    // smaller capture shows the whole view reduced and not a part cut out of it. The caller's rows
    // must have room for every row with its padding.
    const int viewWidth = m_frameWidth;
    const int viewHeight = m_frameHeight;
    const int layout = m_viewports.getMultiView();
    // A capture larger than the view draws into a picture of its size.
    const bool enlarged = width > m_context->width() || height > m_context->height();
    // The window's layout and picture come back also when the capture fails.
    class Restore {
    public:
        Restore(OglRenderer& renderer, int layout, int width, int height, bool enlarged)
            : m_renderer(renderer), m_layout(layout), m_width(width), m_height(height), m_enlarged(enlarged)
        {
        }
        ~Restore()
        {
            m_renderer.m_viewports.setMultiView(m_layout);
            m_renderer.m_viewports.resize(m_width, m_height);
            if (m_enlarged)
                m_renderer.m_context->resize(m_width, m_height);
            glViewport(0, 0, m_width, m_height);
        }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;

    private:
        OglRenderer& m_renderer;
        int m_layout, m_width, m_height;
        bool m_enlarged;
    } restore(*this, layout, viewWidth, viewHeight, enlarged);

    // Each direction grows on its own and neither shrinks: a capture of 2000 x 500 from an 800 x
    // 600 picture is drawn in one of 2000 x 600.
    if (enlarged)
        m_context->resize(std::max(width, m_context->width()), std::max(height, m_context->height()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_viewports.resize(width, height);
    m_viewports.setDrawingView(m_viewports.getActiveView());
    drawViewports();
    drawViewportLayout(m_viewports);
    // Makes GL pad its rows as a DIB does: 5 pixels of 3 bytes are 15 bytes, padded to 16. Both
    // start with the lowest row, so the picture does not have to be turned over.
    glPixelStorei(GL_PACK_ALIGNMENT, DIB::RowAlignment);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, rows);
}

// Returns an info header followed by the pixels, or an empty block when there is no context or the
// size comes to zero or less. Requests are cut to the frame: with a frame of 800 x 600, asking for
// -1 x 1000 gives 800 x 600.
std::vector<std::uint8_t> OglRenderer::grabFrame(int width, int height)
{
    std::vector<std::uint8_t> block;
    // Held over both steps, so that no other thread's job comes between the fresh frame and the
    // capture. withContext enters it again on this thread, so the lock has to be re-entrant.
    CriticalSection::Scope scope(lock);
    drawFrame();
    withContext([&] {
        if (!m_context)
            return;
        if (width == CurrentSize || width > m_frameWidth)
            width = m_frameWidth;
        if (height == CurrentSize || height > m_frameHeight)
            height = m_frameHeight;
        if (width <= 0 || height <= 0)
            return;
        DIB::InfoHeader header;
        header.width = width;
        header.height = height;
        header.bitCount = DIB::FrameBitCount;
        // Four bytes a pixel always hold the padded rows of three.
        block.assign(DIB::InfoHeaderSize + static_cast<std::size_t>(width) * height * 4, 0);
        header.write(block.data());
        // GL_BGR because a DIB stores blue first; writeFrame reads GL_RGB for DIB::writeFrameBMP
        // instead.
        drawCapture(width, height, GL_BGR, block.data() + DIB::InfoHeaderSize);
    });
    // The capture was drawn over the frame in the same picture, so the ordinary frame is asked for
    // again.
    redraw(true);
    return block;
}

// Unlike grabFrame this does not cut the size to the frame, since drawCapture enlarges the picture
// for as long as it needs. -1 still means the frame's own width or height. A size of zero or less,
// or a renderer without a context, throws a DIBException before any file is written.
void OglRenderer::writeFrame(int width, int height, const std::string& path)
{
    withContext([&] {
        if (!m_context)
            throw DIBException("Error - no picture to write to file '" + path + "': the renderer is not set up");
        if (width == CurrentSize)
            width = m_frameWidth;
        if (height == CurrentSize)
            height = m_frameHeight;
        if (width <= 0 || height <= 0)
            throw DIBException("Error - cannot write a frame of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels to file '" + path + "'");
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(DIB::rowSize(DIB::FrameBitCount, width)) * height);
        drawCapture(width, height, GL_RGB, rows.data());
        DIB::writeFrameBMP(path, width, height, DIB::FrameBitCount, 0, 0, rows);
        printConsoleLine(WrittenPrefix + path + WrittenSuffix);
    });
}

// Lists and factories

void OglRenderer::addToOpaqueList(Renderable* renderable)
{
    m_opaqueList.addRenderable(renderable);
}

void OglRenderer::addToTransparentList(Renderable* renderable)
{
    m_transparentList.addRenderable(renderable);
}

void OglRenderer::addToLabelList(Renderable* renderable)
{
    m_labelList.addRenderable(renderable);
}

void OglRenderer::addToSensorList(Renderable* renderable)
{
    m_sensorList.addRenderable(renderable);
}

void OglRenderer::addToCachedList(Renderable* renderable)
{
    m_cachedList.addRenderable(renderable);
    // The compiled form does not hold the new member yet; without this it would not show.
    m_cachedList.markForRecompilation();
}

// Chooses only between the cached and the opaque list, without the look at transparency that
// createAndAddRenderObject takes. deleteRenderables later deletes what the lists hold, so the
// object must have been made with new.
void OglRenderer::addRenderable(Renderable* renderable)
{
    if (!renderable)
        return;
    if (m_addToCachedList)
        addToCachedList(renderable);
    else
        addToOpaqueList(renderable);
}

UtilityGraphics::Label* OglRenderer::createLabel(const std::string& text)
{
    // The scene passes an empty text for "no label".
    if (text.empty())
        return nullptr;
    auto* label = new UtilityGraphics::Label(text, &m_materials.getMaterial(LabelsMaterial));
    addToLabelList(label);
    return label;
}

// The label takes the object's binding as it stands, so the object has to be attached to its
// matrix first; the creators below keep that order.
void OglRenderer::attachLabel(RenderObject* object, const std::string& text)
{
    if (!object)
        return;
    if (UtilityGraphics::Label* label = createLabel(text))
        label->setBinding(object->getBinding());
}

// Puts the object on no list: ownership passes to the caller. A primitive that is not a
// RenderObject is destroyed on return by the unique_ptr, and the result is null. The geometry must
// not be null.
RenderObject* OglRenderer::makeRenderObject(const Geometry* geometry, RenderObjectOwner* owner)
{
    std::unique_ptr<Primitives::Primitive> primitive = PrimitiveFactory::getInstance().create(geometry->getKind());
    auto* object = dynamic_cast<RenderObject*>(primitive.get());
    if (!object)
        return nullptr;
    primitive.release();
    object->setMaterial(&m_materials.getMaterial(geometry->getRenderMaterial()));
    // The scene object keeps its shape; the object only reads it.
    object->initialise(const_cast<Geometry*>(geometry), &m_properties, owner);
    return object;
}

// The list is chosen once, at creation: cached while m_addToCachedList is set, otherwise by the
// material's alpha. An alpha of 0.5 leads to the transparent list and exactly 1 to the opaque one,
// and setMaterialColour does not move the object later. Missing or unrendered geometry gives null.
RenderObject* OglRenderer::createAndAddRenderObject(const Geometry* geometry, RenderObjectOwner* owner)
{
    if (!geometry || !geometry->isRendered())
        return nullptr;
    RenderObject* object = makeRenderObject(geometry, owner);
    if (!object)
        return nullptr;
    if (m_addToCachedList)
        addToCachedList(object);
    else if (object->getMaterial()->colour.alpha < 1.0f)
        addToTransparentList(object);
    else
        addToOpaqueList(object);
    // Has the opaque list marked dirty again during the next passes of drawScenePass.
    m_dirtyFrames = DirtyFrameCount;
    return object;
}

// Does not return null: when the geometry is missing, is not rendered or makes no RenderObject, a
// Null primitive takes its place. The callers can therefore attach matrices and labels without a
// test. The object goes on no render list here, so the receiver has to see to its deletion.
RenderObject* OglRenderer::createRenderObjectForNode(const Geometry* geometry, RenderObjectOwner* owner)
{
    RenderObject* object = nullptr;
    if (geometry && geometry->isRendered()) {
        object = makeRenderObject(geometry, owner);
        if (object)
            withContext([object] { object->createDisplayList(); });
    }
    if (!object) {
        auto null = std::make_unique<Primitives::Null>();
        null->initialise(const_cast<Geometry*>(geometry), &m_properties, owner);
        object = null.release();
    }
    m_dirtyFrames = DirtyFrameCount;
    return object;
}

// Gives null, and makes no label, when the geometry leads to no object; the other creators built
// on createAndAddRenderObject do the same. The unnamed int is not used.
Renderable* OglRenderer::createRenderObjectRelativeToBuffer(const Geometry* geometry, int bufferIndex, int,
                                                            const QX::Matrix4* relativeMatrix,
                                                            RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToRelativeToBufferTM(bufferIndex, relativeMatrix);
        attachLabel(object, label);
    }
    return object;
}

Renderable* OglRenderer::createRenderObjectBuffered(const Geometry* geometry, int bufferIndex, int,
                                                    RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToBufferedTM(bufferIndex);
        attachLabel(object, label);
    }
    return object;
}

Renderable* OglRenderer::createRenderObjectRelative(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                    const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                    const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToRelativeTM(baseMatrix, relativeMatrix);
        attachLabel(object, label);
    }
    return object;
}

Renderable* OglRenderer::createRenderObjectConstant(const Geometry* geometry, const QX::Matrix4* matrix,
                                                    RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToConstantTM(matrix);
        attachLabel(object, label);
    }
    return object;
}

// Unlike createRenderObjectForGeometry, which binds to the buffer being viewed, this binds the
// object to the iterator it is given.
Renderable* OglRenderer::createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator,
                                                    int bufferIndex, RenderObjectOwner* owner,
                                                    const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToCustomBufferedTM(iterator, bufferIndex);
    attachLabel(object, label);
    return object;
}

Renderable* OglRenderer::createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex,
                                                       RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToBufferedTM(bufferIndex);
    attachLabel(object, label);
    return object;
}

Renderable* OglRenderer::createRenderObjectRelativeForNode(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                           const QX::Matrix4* relativeMatrix,
                                                           RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToRelativeTM(baseMatrix, relativeMatrix);
    attachLabel(object, label);
    return object;
}

Renderable* OglRenderer::createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix,
                                            RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToConstantTM(matrix);
    attachLabel(object, label);
    return object;
}

Renderable* OglRenderer::createSensorGraphic(int bufferIndex, int, RenderObjectOwner*, const std::string& label)
{
    auto sensor = std::make_unique<Primitives::Sensor2>();
    sensor->setMaterial(&m_materials.getMaterial(SensorsMaterial));
    sensor->attachToBufferedTM(bufferIndex);
    Geometry geometry;
    sensor->initialise(&geometry, &m_properties, nullptr);
    Primitives::Sensor2* object = sensor.release();
    // From here on the sensor list holds the object, and deleteRenderables deletes it with the
    // rest.
    addToSensorList(object);
    attachLabel(object, label);
    m_dirtyFrames = DirtyFrameCount;
    return object;
}

// Deletes what the list holds and leaves it empty. Each child is detached before its deletion, so
// the list does not keep a pointer to a deleted object.
void OglRenderer::deleteListContents(RenderableList& list)
{
    // Copied first: a renderable leaving detaches itself from the list.
    const std::vector<Renderable*> children = list.getChildren();
    for (Renderable* child : children) {
        list.detachRenderable(child);
        delete child;
    }
}

// All lists are emptied in one job, so no frame can be drawn with part of the scene gone. Objects
// from createRenderObjectForNode are not reached, because they were put on none of these lists.
void OglRenderer::deleteRenderables()
{
    withContext([this] {
        deleteListContents(m_opaqueList);
        deleteListContents(m_cachedList);
        deleteListContents(m_transparentList);
        deleteListContents(m_labelList);
        deleteListContents(m_sensorList);
        deleteListContents(m_extraList);
        // The compiled form would go on showing the deleted objects.
        m_cachedList.markForRecompilation();
        // There is nothing left to mark dirty; the next render object sets the count again.
        m_dirtyFrames = 0;
    });
}

void OglRenderer::toggleLabels()
{
    m_labelList.setListVisible(!m_labelList.isVisible());
}
