#pragma once

#include "base/core/threads/HighResolutionTimer.h"
#include "base/core/threads/RankedMutex.h"
#include "base/core/threads/Thread.h"
#include "base/core/threads/Tickable.h"
#include "base/core/threads/Timer.h"
#include "platform/ui/views/FrameView.h"
#include "render/renderer/ContextHandOff.h"
#include "render/materials/Font.h"
#include "render/materials/LightList.h"
#include "render/gl/ManagedDisplayList.h"
#include "render/materials/MaterialList.h"
#include "render/renderer/RenderProperties.h"
#include "render/renderer/RenderableList.h"
#include "render/renderer/ViewportManagerSettings.h"
#include "render/utility/Axis.h"
#include "render/utility/Grid.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/viewports/ViewportManager.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class Camera;
class Input;
class InputSettings;
class RenderObject;
class ViewportRecord;
struct ViewportRect;

namespace platform::gl {
class Context;
}

namespace UtilityGraphics {
class Label;
}

// The OpenGL renderer, one per process. Its own thread owns the one OpenGL
// context (an offscreen one) from set-up to shutdown and draws every frame
// into it; a frame view attached to it receives each finished frame. Work of
// other threads that needs the context is handed to the renderer thread and
// waited for, under the renderer lock, so beginGL and acquireContext on
// other threads only take the lock and the context never moves.
//
// Refresh: callers mark that a frame is wanted; the refresh timer's tick
// draws it once the refresh period has passed. Multi-threaded, a redraw
// draws at once (forced, or after the period) and returns once the frame is
// drawn; single-threaded, callers only mark, and the timer, ticking every
// WindowTimerPeriodMs, draws.
//
// The refresh timer's tick takes the renderer lock, so stopRefresh,
// setSingleThreaded, shutdown and the destructor are called without holding
// it.
class OglRenderer : public Renderer, public Thread, public Tickable {
public:
    // A refresh period of 0 refreshes at this period.
    static constexpr unsigned kDefaultRefreshPeriodMs = 33;
    // The single-threaded refresh tick.
    static constexpr unsigned kWindowTimerPeriodMs = 10;
    // The refresh timer's thread runs one step below normal.
    static constexpr int kRefreshTimerPriority = 4;
    // Frames after a render object is made in which the opaque list is
    // marked dirty.
    static constexpr int kDirtyFrameCount = 2;
    // The grid as constructed, before the settings give it theirs.
    static constexpr float kInitialGridWidth = 10.0f;
    static constexpr float kInitialGridLength = 10.0f;
    static constexpr unsigned kInitialGridMajor = 10;
    static constexpr unsigned kInitialGridMinor = 5;
    static constexpr float kGridMajorLineWidth = 4.0f;
    // The message font is this many times the text font's height.
    static constexpr int kMessageFontScale = 2;
    // What a user material file that exists and fails to load is told with:
    // this, the fault naming the file, and the last line.
    static constexpr const char* kMaterialsFailedMessage = "Renderer Materials file failed to load!\r\n";
    static constexpr const char* kMaterialsRevertText = "kestrova will revert to defaults.";
    // The box of a material file some of whose values were refused: this,
    // each refusal with its place in the file on a line, then
    // kMaterialValuesRefusedEnd.
    static constexpr const char* kMaterialValuesRefusedText =
        "Renderer Materials file has values that cannot be used!\r\n";
    static constexpr const char* kMaterialValuesRefusedEnd = "kestrova will use the default for each of them.";
    // The box of colours that could not be saved: this, then why (what the
    // path table lacks, or the fault naming the file).
    static constexpr const char* kColoursNotSavedText = "The colours could not be saved.\r\n";
    // A background component below this gets a full selection-rectangle
    // component, one at or above it none.
    static constexpr float kContrastThreshold = 0.5f;
    // The orientation tripod in each viewport's corner.
    static constexpr float kAxisIndicatorScale = 0.05f;

    // The program's renderer, made on first use and destroyed at exit.
    static OglRenderer& getInstance();

    // The program uses getInstance; a test makes its own, one at a time.
    OglRenderer();
    // Stops refresh, deletes the renderables, ends the renderer thread.
    ~OglRenderer() override;

    // Draws into the view from now on (a FrameView; another widget gets no
    // frames), initialises when needed and draws a first frame. The view's
    // events come to this renderer: the view goes before the renderer.
    OglRenderer* attachToWindow(platform::ui::Widget* view);
    // Initialises when needed (off screen without a view) and draws a first
    // frame.
    OglRenderer* initialiseIfNeeded();
    // The runtime's start: initialises when needed, then deletes the
    // renderables. Null when the renderer could not be initialised, so that
    // the caller takes the null renderer.
    OglRenderer* startRenderer();

    // Set-up; each reports its failures and leaves initialised unset.
    void initialise();
    void initGL();
    void loadRenderProperties();
    // The user's material file, or the defaults when it fails to load; a
    // file that exists and fails is named in a message box and replaced by
    // the defaults.
    void loadMaterials();
    void initGLState();
    // The light file; one that fails to load is reported and lighting stays
    // off.
    void setupDefaultLights();
    // True when the context's extension string names it; a warning line
    // otherwise.
    bool hasExtension(const std::string& name);

    void startRefreshTimer(int periodMs);
    // Tickable: draws once the refresh period has passed since the last
    // frame. Always asks for further ticks.
    bool tick() override;
    // Draws one frame when one is wanted, the renderer is not paused, no
    // frame is being drawn and no evolution run is in progress; otherwise
    // the request stays for a later frame. On the renderer thread, under
    // the renderer lock.
    void drawFrame();

    // The passes of one viewport and the frames of the layouts. They run on
    // the renderer thread under the renderer lock (inside withContext), with
    // the GL viewport set to the record's rectangle.
    // The 3D scene: grid, unlit and opaque, transparent, strobe ghosts (in
    // the active viewport only), the cached list, selection outlines, tool
    // graphics. GL_SELECT draws the pickable pass with the current
    // renderable types in place of the record's.
    void drawScenePass(ViewportRecord& record, GLenum renderMode);
    // The 2D texts and overlays; nothing in GL_SELECT.
    void drawOverlayPass(ViewportRecord& record, GLenum renderMode);
    // Identity projection, then the record's camera's.
    void applyProjection(ViewportRecord& record);
    // The single view's frame around the active viewport, while simulating.
    void drawViewportFrame(ViewportManager& viewports);
    // The four-view layout's separators and the active viewport's outline.
    void drawViewportLayout(ViewportManager& viewports);

    // Text of the time code a camera shows: hours, minutes, seconds and
    // milliseconds, as in 1:02:03:004.
    static std::string formatTimeCode(int milliseconds);
    // The message shown under the camera name: the status message when it
    // is set, else the message.
    std::string getShownMessage() const;

    // Picks what the pass draws pickable under the rectangle (window pixels,
    // y up), clipped to the active viewport, into the caller's buffer of
    // standard selection hit records; a rectangle outside the active
    // viewport picks nothing. Answers the number of hit records, or a
    // negative number when the buffer was too small for them.
    int pick(std::vector<std::uint32_t>& buffer, const ViewportRect& rect);
    // The same for callers that know only the Renderer interface.
    int pick(std::vector<std::uint32_t>& buffer, const PickRect& rect) override;
    // Through the pick name table.
    RenderObjectOwner* findPickedOwner(std::uint32_t pickName) override;
    // The graphic as the tools draw it; run where the context is current.
    void drawUtilityGraphic(UtilityGraphic graphic, float scale, unsigned flags) override;
    // The renderable types a pick shows: the active viewport's, or a set.
    void useActiveViewportTypes();
    void setCurrentRenderableTypes(const RenderableTypes& types) override;
    RenderableTypes getCurrentRenderableTypes() override;

    // The view's events. A new size draws a frame of that size at once
    // (single-threaded: at the next refresh tick); before initialisation
    // the set-up takes the size itself.
    void onSize(int width, int height);
    void onMouseMove(int flags, int x, int y);
    void onMouseWheel(int flags, int delta, int x, int y);
    void resizeViewports(int width, int height);

    // The selection rectangle's colour over a background: each colour
    // component full where the background's is dark, none where it is
    // light; opaque.
    static QX::Color contrastingColour(const QX::Color& background);

    // The lists' adders; null is ignored. The cached list is marked for
    // recompilation in any case. These and the factories below, which put
    // what they make in a list, are called holding the renderer lock.
    void addToOpaqueList(Renderable* renderable);
    void addToTransparentList(Renderable* renderable);
    void addToLabelList(Renderable* renderable);
    void addToSensorList(Renderable* renderable);
    void addToCachedList(Renderable* renderable);
    // A label in the "labels" material, added to the label list; null for an
    // empty text.
    UtilityGraphics::Label* createLabel(const std::string& text);
    // The primitive of the geometry's kind in its material, put in the
    // cached, transparent or opaque list; null when the geometry is not
    // rendered.
    RenderObject* createAndAddRenderObject(const Geometry* geometry, RenderObjectOwner* owner);
    // The same in no list, with its display list made; a Primitives::Null
    // when the geometry is not rendered.
    RenderObject* createRenderObjectForNode(const Geometry* geometry, RenderObjectOwner* owner);

    // State read by the drawing and by tests.
    bool isInitialised() const { return m_initialised; }
    bool isPaused() const { return m_paused; }
    bool isRedrawRequested() const { return m_redrawRequested; }
    bool isRefreshRunning() const { return m_refreshTimer.isRunning(); }
    // The interval the refresh timer ticks at.
    unsigned getRefreshInterval() const { return m_refreshInterval; }
    int getDirtyFrameCountdown() const { return m_dirtyFrames; }
    bool isAddingToCachedList() const { return m_addToCachedList; }
    // The size of the picture the context draws.
    int getFrameWidth() const { return m_frameWidth; }
    int getFrameHeight() const { return m_frameHeight; }
    RenderProperties& getRenderProperties() { return m_properties; }
    MaterialList& getMaterials() { return m_materials; }
    LightList& getLights() { return m_lights; }
    ViewportManager& getViewportManager() { return m_viewports; }
    Input& getViewportInput() { return *m_input; }
    ManagedDisplayList<UtilityGraphics::Grid>& getGrid() { return m_grid; }
    RenderableList* getExtraList() { return &m_extraList; }
    const Font& getTextFont() const { return m_textFont; }
    const Font& getMessageFont() const { return m_messageFont; }
    std::string getMessage() const;
    std::string getStatusMessage() const;
    const StrobeSettings& getStrobeSettings() const { return m_strobeSettings; }
    int getStoredValue() const { return m_storedValue; }
    bool isShowingOverlayImage() const { return m_showOverlayImage; }
    // Whether the context offers glBlendColor, which tints strobe ghosts.
    bool hasBlendColour() const { return m_blendColour != nullptr; }
    UtilityGraphics::Axis& getAxisIndicator(int viewport) { return m_axisIndicators.at(viewport); }

    // Runs the job with the context current: on the renderer thread, which
    // the calling thread waits for under the renderer lock; at once on the
    // renderer thread itself. Without a renderer thread the job runs on the
    // calling thread under the lock, and its OpenGL calls do nothing.
    void withContext(const std::function<void()>& job) override;

    // Renderer. Every setter below, the materials' and the lists' changes
    // included, changes what a frame reads: the caller holds the renderer
    // lock (a RendererLock on this renderer), and the setter checks it
    // (requireLock), naming the state. Saving, switching the threading mode
    // and shutting down take nothing and are called without the lock.
    void deleteRenderables() override;
    void shutdown() override;
    void setStoredValue(int value) override { m_storedValue = value; }
    void setStrobeSettings(StrobeSettings settings) override
    {
        requireLock(kSettingsState);
        m_strobeSettings = settings;
    }
    void setAddToCachedList(bool cached) override
    {
        requireLock(kListsState);
        m_addToCachedList = cached;
    }
    void setFrameColour(const QX::Color& colour) override;
    void toggleUpAxis() override;
    void toggleCameraSync() override;
    void setFourViewLayout(int layout) override;
    void setCameraTracking(bool tracking) override;
    void setCameraTrackingValue(int value) override;
    void toggleWireframe() override;
    // The clear colour, until the materials are applied again; the
    // selection rectangle takes the contrasting colour.
    void setBackgroundColour(const QX::Color& colour) override;
    void toggleOrthoLock() override;
    bool isOrthoLocked() override { return m_viewports.isOrthoRotationLocked(); }
    void setInputTracking(bool tracking) override;
    void setMaterialColour(const std::string& name, const QX::Color& colour) override;
    void setCharacterEditView(bool characterEditing) override;
    void setGridWidth(float width) override;
    void setGridLength(float length) override;
    void setGridNumMinor(int count) override;
    void setGridNumMajor(int count) override;
    void setFontName(const std::string& name) override;
    void setFontSize(int size) override;
    void setSphereSlices(int slices) override
    {
        requireLock(kSettingsState);
        m_properties.sphereSlices = slices;
    }
    void setSphereStacks(int stacks) override
    {
        requireLock(kSettingsState);
        m_properties.sphereStacks = stacks;
    }
    void setCylinderSlices(int slices) override
    {
        requireLock(kSettingsState);
        m_properties.cylinderSlices = slices;
    }
    void setCylinderStacks(int stacks) override
    {
        requireLock(kSettingsState);
        m_properties.cylinderStacks = stacks;
    }
    void setCylinderCaps(bool caps) override
    {
        requireLock(kSettingsState);
        m_properties.cylinderCaps = caps;
    }
    void setHingeSize(float size) override
    {
        requireLock(kSettingsState);
        m_properties.hingeSize = size;
    }
    void setForceArrowSize(float size) override
    {
        requireLock(kSettingsState);
        m_properties.forceArrowSize = size;
    }
    void setSwingLimitSlices(int slices) override
    {
        requireLock(kSettingsState);
        m_properties.swingLimitSlices = slices;
    }
    void setForceArrowSlices(int slices) override
    {
        requireLock(kSettingsState);
        m_properties.forceArrowSlices = slices;
    }
    void setFrameThickness(int thickness) override
    {
        requireLock(kViewportsState);
        m_viewports.setFrameThickness(thickness);
    }
    void setToolLineWidth(float width) override
    {
        requireLock(kSettingsState);
        m_properties.toolLineWidth = width;
    }
    void setToolScale(float scale) override
    {
        requireLock(kSettingsState);
        m_properties.toolScale = scale;
    }
    void setToolInactiveDim(float dim) override
    {
        requireLock(kSettingsState);
        m_properties.toolInactiveDim = dim;
    }
    void setCameraShowAxes(bool show) override;
    void setCameraYawPitch(float factor) override;
    void setCameraPanCrane(float factor) override;
    void setCameraMouseDolly(float factor) override;
    void setCameraWheelDolly(float factor) override;
    void setPickingSensitivity(int pixels) override;
    void setVisibleRenderableTypes(RenderableTypes types) override;
    void setMessage(const std::string& message) override;
    void setStatusMessage(const std::string& message) override;
    void setShowOverlayImage(bool show) override
    {
        requireLock(kSettingsState);
        m_showOverlayImage = show;
    }
    void setSingleThreaded(bool singleThreaded) override;
    // The tools' viewport input.
    ViewportInput* getInput() override;
    int isFourViewLayout() override { return m_viewports.getMultiView(); }
    bool isYUp() override { return m_viewports.isYUp(); }
    bool isCameraSyncOn() override { return m_viewports.isLinked(); }
    bool isCameraTracking() override { return m_properties.useCameraTracking; }
    void getListedMaterialNames(std::vector<std::string>& names) override;
    void getMaterialColour(const std::string& name, QX::Color& colour) override;
    float getGridWidth() override;
    float getGridLength() override;
    int getGridNumMinor() override;
    int getGridNumMajor() override;
    const std::string& getFontName() override { return m_textFont.getTypeface(); }
    int getFontSize() override { return m_textFont.getHeight(); }
    int getSphereSlices() override { return m_properties.sphereSlices; }
    int getSphereStacks() override { return m_properties.sphereStacks; }
    int getCylinderSlices() override { return m_properties.cylinderSlices; }
    int getCylinderStacks() override { return m_properties.cylinderStacks; }
    bool getCylinderCaps() override { return m_properties.cylinderCaps; }
    float getHingeSize() override { return m_properties.hingeSize; }
    float getForceArrowSize() override { return m_properties.forceArrowSize; }
    int getSwingLimitSlices() override { return m_properties.swingLimitSlices; }
    int getForceArrowSlices() override { return m_properties.forceArrowSlices; }
    int getFrameThickness() override { return m_viewports.getFrameThickness(); }
    float getToolLineWidth() override { return m_properties.toolLineWidth; }
    float getToolScale() override { return m_properties.toolScale; }
    float getToolInactiveDim() override { return m_properties.toolInactiveDim; }
    bool getCameraShowAxes() override;
    float getCameraYawPitch() override;
    float getCameraPanCrane() override;
    float getCameraMouseDolly() override;
    float getCameraWheelDolly() override;
    int getPickingSensitivity() override;
    bool isSingleThreaded() override { return m_properties.isSingleThreaded; }
    void saveUserSettings(std::string& errorText) override;
    void restoreDefaultSettings(std::string& errorText) override;
    void saveViewports(const std::string& path) override;
    void loadViewports(const std::string& path) override;
    void setViewportSettings(const ViewportLayout& layout) override;
    void getViewportSettings(ViewportLayout& layout) override;
    void requestRedraw() override { m_redrawRequested = true; }
    bool isDrawingFrame() override { return m_drawing; }
    void redraw(bool force) override;
    void resize(int width, int height) override;
    void toggleGrid() override
    {
        requireLock(kSettingsState);
        m_properties.gridOn = !m_properties.gridOn;
    }
    bool isGridOn() override { return m_properties.gridOn; }
    void toggleLabels() override;
    bool areLabelsVisible() override { return m_labelList.isVisible(); }
    bool isWireframe() override;

    Renderable* createRenderObjectRelativeToBuffer(const Geometry* geometry, int bufferIndex, int ignored,
                                                   const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                   const std::string& label) override;
    Renderable* createRenderObjectBuffered(const Geometry* geometry, int bufferIndex, int ignored,
                                           RenderObjectOwner* owner, const std::string& label) override;
    Renderable* createRenderObjectRelative(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                           const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                           const std::string& label) override;
    Renderable* createRenderObjectConstant(const Geometry* geometry, const QX::Matrix4* matrix,
                                           RenderObjectOwner* owner, const std::string& label) override;
    Renderable* createSensorGraphic(int bufferIndex, int ignored, RenderObjectOwner* sensor,
                                    const std::string& label) override;
    Renderable* createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator, int bufferIndex,
                                           RenderObjectOwner* owner, const std::string& label) override;
    Renderable* createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex, RenderObjectOwner* owner,
                                              const std::string& label) override;
    Renderable* createRenderObjectRelativeForNode(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                  const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                  const std::string& label) override;
    Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                   const std::string& label) override;
    void addRenderable(Renderable* renderable) override;
    void addExtraRenderable(Renderable* renderable) override
    {
        requireLock(kListsState);
        m_extraList.addRenderable(renderable);
    }
    void removeExtraRenderable(Renderable* renderable) override
    {
        requireLock(kListsState);
        m_extraList.detachRenderable(renderable);
    }
    // Capture draws the layout's viewports for the size asked for (-1: the
    // picture's) without presenting them. writeFrame writes a 24-bit BMP
    // file, drawing a size larger than the picture off screen at that size,
    // and prints its line; its failures (DIBException) come back to the
    // caller with the lock and the context free. grabFrame answers a packed
    // bitmap (header, rows bottom-up in blue, green, red, padded) no larger
    // than the picture, then draws a normal frame; empty when there is no
    // picture.
    void writeFrame(int width, int height, const std::string& path) override;
    std::vector<std::uint8_t> grabFrame(int width, int height) override;
    void applyMaterials() override;
    void saveUserMaterials() override;
    AdvXMLParser::Element& saveSceneMaterials(AdvXMLParser::Element& element) override;
    void loadUserMaterials(const AdvXMLParser::Element& sceneMaterials) override;
    void stopRefresh() override;
    void pause() override { m_paused = true; }
    void resume() override;
    void acquireContext() override;
    void releaseContext() override;
    CriticalSection& getCriticalSection() override { return lock; }
    bool isOwnThread() const override { return isCurrentThread(); }
    void beginGL() override;
    void endGL() override;
    RenderableList* getOpaqueList() override { return &m_opaqueList; }
    RenderableList* getLabelList() override { return &m_labelList; }
    RenderableList* getTransparentList() override { return &m_transparentList; }
    RenderableList* getSensorList() override { return &m_sensorList; }
    ManagedDisplayList<RenderableList>* getCachedList() override { return &m_cachedList; }

protected:
    // Thread: makes the context, then runs the jobs handed over until
    // shutdown; the context's display lists and the context go on this
    // thread.
    void run() override;

private:
    // What the checks of a missed renderer lock name.
    static constexpr const char* kSettingsState = "the renderer's settings";
    static constexpr const char* kViewportsState = "the renderer's viewports and cameras";
    static constexpr const char* kMaterialsState = "the renderer's materials";
    static constexpr const char* kListsState = "the renderer's display lists";
    static constexpr const char* kInputState = "the viewport input's settings";
    // Called by each writer of what a frame reads before it writes.
    void requireLock(const char* state) { RendererLock::requireHeld(this, state); }

    // Starts the renderer thread and waits until its context is made; false
    // (reported) when it cannot be.
    bool createContext();
    // The frame between the checks of drawFrame and the hand-off of the
    // picture, on the renderer thread.
    void drawFrameContents();
    void presentFrame();
    // The GL viewport and scissor box to the rectangle.
    static void setViewportAndScissor(const ViewportRect& rect);
    // Passes of every viewport the layout shows, as a frame draws them; the
    // layout's frames follow.
    void drawViewports();
    // Both passes of one viewport, made the drawing viewport.
    void drawViewport(int index);
    void drawAxisIndicator(int index, const Camera& camera);
    void drawStrobeGhosts();
    void drawSelectionOutlines(bool lighting);
    // The capture's common part: the viewports laid out for width x height,
    // drawn and read back into the rows, with the layout and the picture
    // size put back afterwards also on failure.
    void drawCapture(int width, int height, GLenum format, std::uint8_t* rows);
    // The grid's parameters and colours from the active parameter set.
    void applyGridSettings();
    // Names the values the user's material file refused in one box and
    // writes the file again.
    void reportRefusedMaterialValues(const std::string& path);
    // Writes the materials to the user material file; throws what fails.
    void writeUserMaterials();
    // The fixed materials and the colours kept from the material list.
    void takeMaterialColours();
    // Grid parameter setters' common part.
    void changeGrid(const std::function<void(bool characterEditing)>& change);
    // Deletes every renderable of the list and empties it.
    static void deleteListContents(RenderableList& list);
    RenderObject* makeRenderObject(const Geometry* geometry, RenderObjectOwner* owner);
    // The label, following the object's binding, when the text makes one.
    void attachLabel(RenderObject* object, const std::string& text);
    void releaseContextResources();
    // The frame timer is restarted on the renderer thread and read by the
    // refresh tick and by callers of redraw.
    float millisecondsSinceLastFrame() const;

    std::unique_ptr<platform::gl::Context> m_context;
    ContextHandOff m_handOff;
    platform::ui::FrameView::Target m_view;
    std::atomic<int> m_frameWidth{0};
    std::atomic<int> m_frameHeight{0};
    bool m_contextFailed = false;
    // The thread that acquired the context for longer work; guarded by the
    // renderer lock.
    std::thread::id m_contextOwner;
    std::atomic<bool> m_initialised{false};
    std::atomic<bool> m_paused{false};
    std::unique_ptr<Input> m_input;
    // The input's share of the user settings; made with the input.
    std::unique_ptr<InputSettings> m_inputSettings;
    HighResolutionTimer m_frameTimer;
    mutable RankedMutex m_frameTimerLock{LockRank::kLeaf, "renderer frame-timer lock"};
    int m_dirtyFrames = 0;
    Timer m_refreshTimer;
    unsigned m_refreshInterval = 0;
    // The messages are set from any thread and read by the drawing.
    mutable RankedMutex m_messageLock{LockRank::kLeaf, "renderer message lock"};
    std::string m_message;
    std::string m_statusMessage;
    ViewportManager m_viewports;
    std::array<UtilityGraphics::Axis, ViewportManager::kViewportCount> m_axisIndicators;
    Font m_textFont;
    Font m_messageFont;
    RenderableList m_opaqueList;
    RenderableList m_transparentList;
    RenderableList m_labelList;
    RenderableList m_sensorList;
    RenderableList m_extraList;
    MaterialList m_materials;
    LightList m_lights;
    RenderProperties m_properties;
    // The viewport manager's share of m_properties, which points at it.
    ViewportManagerSettings m_viewportSettings{m_viewports};
    StrobeSettings m_strobeSettings;
    ManagedDisplayList<UtilityGraphics::Grid> m_grid;
    ManagedDisplayList<RenderableList> m_cachedList;
    bool m_showOverlayImage = false;
    std::atomic<bool> m_addToCachedList{false};
    std::atomic<bool> m_drawing{false};
    RenderableTypes m_currentRenderableTypes;
    std::atomic<bool> m_redrawRequested{true};
    int m_readyEvent = -1;
    int m_storedValue = 0;
    const QX::Color* m_backgroundColour = nullptr;
    const QX::Color* m_labelColour = nullptr;
    using BlendColourEntry = void (*)(float, float, float, float);
    BlendColourEntry m_blendColour = nullptr;
};
