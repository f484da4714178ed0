#pragma once

#include "base/core/persist/Color.h"
#include "base/core/threads/CriticalSection.h"
#include "base/expr/bindings/CompoundBool.h"
#include "base/math/Matrix4.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/StrobeSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FrameBufferIterator;
class Geometry;
class PhysicsDebugDrawAPI;
class Renderable;
class RenderableList;
class RenderObjectOwner;
class ViewportInput;
class ViewportLayout;
template <typename List>
class ManagedDisplayList;

namespace AdvXMLParser {
class Element;
}

namespace platform::ui {
class Widget;
}

// The one way every layer reaches the 3D display. The OpenGL renderer and the
// null renderer implement it; the scene holds it through its RendererHandle.
// Drawing and changes of what the renderer reads from other threads are
// serialised by getCriticalSection (RendererLock takes it): the caller of a
// setter, of a change of the materials or the lists, or of a factory that
// lists what it makes holds that lock, and the OpenGL renderer checks it.
// Operations without a body here must be supplied by every renderer.
class Renderer {
public:
    using RenderableTypes = CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>;

    // The most grid lines across, major divisions times minor ones (a count
    // of 0 counting as 1): more than a 4K screen has pixels across, so every
    // line a viewport can show stays possible, while the grid, which draws
    // every line every frame, cannot hold the drawing thread with lines no
    // viewport can show.
    static constexpr int kMaximumGridLines = 4096;
    // The most slices or stacks a round shape (sphere, cylinder, capsule,
    // arrow, limit cone) is built of: at 256 a circle that fills a 4K
    // screen departs from a true one by less than a pixel, while every
    // shape's display list stays small. The settings file's reader and the
    // display options bound every such count to 0..this.
    static constexpr int kMostRoundDivisions = 256;
    // The most divisions one count may take beside the other.
    static constexpr int largestGridDivisions(int otherCount)
    {
        return kMaximumGridLines / (otherCount > 1 ? otherCount : 1);
    }

    virtual ~Renderer() = default;

    virtual void deleteRenderables() = 0;
    virtual void shutdown() = 0;
    // Kept by the OpenGL renderer; nothing reads it.
    virtual void setStoredValue(int value) = 0;
    virtual void setStrobeSettings(StrobeSettings settings) = 0;
    // From now on new renderables go to the cached (display-listed) list.
    virtual void setAddToCachedList(bool cached) = 0;
    // The separator lines of the four-view layout.
    virtual void setFrameColour(const QX::Color& colour) = 0;
    virtual void toggleUpAxis() {}
    virtual void toggleCameraSync() {}
    // 0 selects the single view, anything else the four views.
    virtual void setFourViewLayout(int layout) = 0;
    virtual void setCameraTracking(bool tracking) = 0;
    virtual void setCameraTrackingValue(int value) = 0;
    virtual void toggleWireframe() {}
    // The clear colour of every viewport; inert where nothing is drawn.
    virtual void setBackgroundColour(const QX::Color&) {}
    // The viewport manager's orthogonal rotation lock.
    virtual void toggleOrthoLock() {}
    virtual bool isOrthoLocked() { return false; }
    // Kept in the viewport input beside the camera-tracking flag.
    virtual void setInputTracking(bool) {}
    virtual void setMaterialColour(const std::string&, const QX::Color&) {}
    virtual void setCharacterEditView(bool characterEditing) = 0;
    virtual void setGridWidth(float width) = 0;
    virtual void setGridLength(float length) = 0;
    // Counts within 0..largestGridDivisions(the other count), as the user
    // file's reader and the display options bound them.
    virtual void setGridNumMinor(int count) = 0;
    virtual void setGridNumMajor(int count) = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(int size) = 0;
    virtual void setSphereSlices(int slices) = 0;
    virtual void setSphereStacks(int stacks) = 0;
    virtual void setCylinderSlices(int slices) = 0;
    virtual void setCylinderStacks(int stacks) = 0;
    virtual void setCylinderCaps(bool caps) = 0;
    virtual void setHingeSize(float size) = 0;
    virtual void setForceArrowSize(float size) = 0;
    virtual void setSwingLimitSlices(int slices) = 0;
    virtual void setForceArrowSlices(int slices) = 0;
    virtual void setFrameThickness(int thickness) = 0;
    virtual void setToolLineWidth(float width) = 0;
    virtual void setToolScale(float scale) = 0;
    virtual void setToolInactiveDim(float dim) = 0;
    virtual void setCameraShowAxes(bool show) = 0;
    virtual void setCameraYawPitch(float factor) = 0;
    virtual void setCameraPanCrane(float factor) = 0;
    virtual void setCameraMouseDolly(float factor) = 0;
    virtual void setCameraWheelDolly(float factor) = 0;
    virtual void setPickingSensitivity(int pixels) = 0;
    virtual void setVisibleRenderableTypes(RenderableTypes) {}
    virtual void setMessage(const std::string& message) = 0;
    // Shown instead of the first message while not empty.
    virtual void setStatusMessage(const std::string& message) = 0;
    virtual void setShowOverlayImage(bool show) = 0;
    virtual void setSingleThreaded(bool singleThreaded) = 0;
    virtual ViewportInput* getInput() = 0;
    virtual int isFourViewLayout() = 0;
    virtual bool isYUp() = 0;
    virtual bool isCameraSyncOn() = 0;
    virtual bool isCameraTracking() = 0;
    // Appends the names of the listed materials.
    virtual void getListedMaterialNames(std::vector<std::string>&) {}
    // Copies the named material's colour into the output.
    virtual void getMaterialColour(const std::string&, QX::Color&) {}
    virtual float getGridWidth() = 0;
    virtual float getGridLength() = 0;
    virtual int getGridNumMinor() = 0;
    virtual int getGridNumMajor() = 0;
    virtual const std::string& getFontName() = 0;
    virtual int getFontSize() = 0;
    virtual int getSphereSlices() { return 0; }
    virtual int getSphereStacks() { return 0; }
    virtual int getCylinderSlices() { return 0; }
    virtual int getCylinderStacks() { return 0; }
    virtual bool getCylinderCaps() { return false; }
    virtual float getHingeSize() { return 0.0f; }
    virtual float getForceArrowSize() { return 0.0f; }
    virtual int getSwingLimitSlices() { return 0; }
    virtual int getForceArrowSlices() { return 0; }
    virtual int getFrameThickness() { return 0; }
    virtual float getToolLineWidth() { return 0.0f; }
    virtual float getToolScale() { return 0.0f; }
    virtual float getToolInactiveDim() { return 0.0f; }
    virtual bool getCameraShowAxes() { return false; }
    virtual float getCameraYawPitch() { return 0.0f; }
    virtual float getCameraPanCrane() { return 0.0f; }
    virtual float getCameraMouseDolly() { return 0.0f; }
    virtual float getCameraWheelDolly() { return 0.0f; }
    virtual int getPickingSensitivity() { return 0; }
    // Every renderer answers the empty set.
    virtual RenderableTypes getDefaultRenderableTypes();
    virtual bool isSingleThreaded() { return true; }
    // The error text is filled in when saving fails.
    virtual void saveUserSettings(std::string& errorText) = 0;
    virtual void restoreDefaultSettings(std::string& errorText) = 0;
    virtual void saveViewports(const std::string& path) = 0;
    virtual void loadViewports(const std::string& path) = 0;
    virtual void setViewportSettings(const ViewportLayout& layout) = 0;
    virtual void getViewportSettings(ViewportLayout& layout) = 0;
    // A frame is wanted; the next refresh draws it.
    virtual void requestRedraw() {}
    // True while a frame is being drawn; the viewport input keeps mouse
    // moves that arrive meanwhile for the next frame.
    virtual bool isDrawingFrame() { return false; }
    // Draws at once when forced or when the refresh period has passed.
    virtual void redraw(bool force) = 0;
    // A new size of the picture, and a frame of that size drawn as a forced
    // redraw draws one. Like a redraw, called holding no lock ranked after
    // the renderer lock: the frame's scene pass takes the global scene lock.
    virtual void resize(int width, int height) = 0;
    virtual void toggleGrid() = 0;
    virtual bool isGridOn() = 0;
    virtual void toggleLabels() = 0;
    virtual bool areLabelsVisible() = 0;
    virtual bool isWireframe() { return false; }

    // Render objects that the renderer adds to one of its lists; null when
    // none is made.
    virtual Renderable* createRenderObjectRelativeToBuffer(const Geometry* geometry, int bufferIndex, int ignored,
                                                           const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                           const std::string& label) = 0;
    virtual Renderable* createRenderObjectBuffered(const Geometry* geometry, int bufferIndex, int ignored,
                                                   RenderObjectOwner* owner, const std::string& label) = 0;
    virtual Renderable* createRenderObjectRelative(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                   const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                   const std::string& label) = 0;
    virtual Renderable* createRenderObjectConstant(const Geometry* geometry, const QX::Matrix4* matrix,
                                                   RenderObjectOwner* owner, const std::string& label) = 0;
    virtual Renderable* createSensorGraphic(int bufferIndex, int ignored, RenderObjectOwner* sensor,
                                            const std::string& label) = 0;
    // Render objects in no list: the caller places them, typically in a
    // compound. The binding follows the buffered matrix at the iterator, the
    // buffered matrix, the product of two matrices, or a fixed matrix.
    virtual Renderable* createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator,
                                                   int bufferIndex, RenderObjectOwner* owner,
                                                   const std::string& label) = 0;
    virtual Renderable* createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex, RenderObjectOwner* owner,
                                                      const std::string& label) = 0;
    virtual Renderable* createRenderObjectRelativeForNode(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                          const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                          const std::string& label) = 0;
    virtual Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                           const std::string& label) = 0;
    // A new compound owning the head (when given), made by the installed
    // RenderableCreator; null while none is installed.
    virtual Renderable* createCompoundRenderable(Renderable* head);
    // A new graphic of the physics layer's debug lines, made the same way.
    virtual Renderable* createPhysicsDebug(PhysicsDebugDrawAPI* api);
    virtual void addRenderable(Renderable* renderable) = 0;
    virtual void addExtraRenderable(Renderable* renderable) = 0;
    virtual void removeExtraRenderable(Renderable* renderable) = 0;
    // Renders and writes a 24-bit BMP file.
    virtual void writeFrame(int width, int height, const std::string& path) = 0;
    // Renders and answers a packed device-independent bitmap; empty when
    // nothing was rendered.
    virtual std::vector<std::uint8_t> grabFrame(int width, int height) = 0;
    virtual void applyMaterials() = 0;
    // Writes the materials to the user material file; what keeps them from
    // being written is told to the person here, and nothing is thrown.
    virtual void saveUserMaterials() = 0;
    // Adds the scene's local materials to the element and answers it.
    virtual AdvXMLParser::Element& saveSceneMaterials(AdvXMLParser::Element& element) = 0;
    virtual void loadUserMaterials(const AdvXMLParser::Element& sceneMaterials) = 0;
    virtual void stopRefresh() {}
    // No frames are drawn until resume.
    virtual void pause() {}
    virtual void resume() {}
    // The calling thread keeps the drawing context for longer work, until
    // releaseContext; meanwhile beginGL and endGL only take and leave the
    // lock.
    virtual void acquireContext() = 0;
    virtual void releaseContext() = 0;
    // The renderer lock.
    virtual CriticalSection& getCriticalSection() = 0;
    // Whether the calling thread is the renderer's own drawing thread. What
    // runs there was handed over by a thread that holds the lock and waits
    // for it, so it must not take the lock itself (RendererLock does not).
    virtual bool isOwnThread() const { return false; }
    // Enters the lock and makes the context current on the calling thread;
    // the lock stays held until endGL, which the same thread calls.
    virtual void beginGL() = 0;
    virtual void endGL() = 0;
    // Runs the job with the lock held and the drawing context current:
    // here between beginGL and endGL on the calling thread; a renderer with
    // a drawing thread of its own runs it there. The job's exception passes
    // to the caller once the lock is left.
    virtual void withContext(const std::function<void()>& job);
    virtual RenderableList* getOpaqueList() = 0;
    virtual RenderableList* getLabelList() = 0;
    virtual RenderableList* getTransparentList() = 0;
    virtual RenderableList* getSensorList() = 0;
    virtual ManagedDisplayList<RenderableList>* getCachedList() = 0;

    // A rectangle of window pixels, y up, for picking.
    struct PickRect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    // GL selection pick of what the active viewport shows pickable under
    // the rectangle (clipped to that viewport) into the caller's buffer of
    // hit records: name count, minimum and maximum depth, names. Answers the
    // number of hit records, or a negative number when the buffer was too
    // small. A renderer that draws nothing picks nothing.
    virtual int pick(std::vector<std::uint32_t>&, const PickRect&) { return 0; }
    // The owner of the render object that carries a pick name; null when
    // none does.
    virtual RenderObjectOwner* findPickedOwner(std::uint32_t) { return nullptr; }
    // The renderable types a pick draws; a tool narrows them for one pick
    // and puts them back. A renderer that picks nothing keeps none.
    virtual RenderableTypes getCurrentRenderableTypes() { return RenderableTypes(); }
    virtual void setCurrentRenderableTypes(const RenderableTypes&) {}
    // The small graphics that tools draw at the current GL matrix.
    enum class UtilityGraphic { CrossLocator, Axis, Locator };
    // Display flags of a utility graphic.
    static constexpr unsigned kUtilityGraphicColoured = 0x1;
    static constexpr unsigned kUtilityGraphicLabelled = 0x2;
    // Draws the graphic at the current matrix with that scale and flags, on
    // the thread that holds the context; nothing without a context.
    virtual void drawUtilityGraphic(UtilityGraphic, float, unsigned) {}

    // The OpenGL renderer through the installed RendererStarter; null while
    // none is installed.
    static Renderer* attachToWindow(platform::ui::Widget* view);
    static Renderer* initialiseIfNeeded();
    static Renderer* start();

    // Frames the OpenGL renderer has drawn.
    std::int32_t getFrameCounter() const { return m_frameCounter; }

protected:
    std::int32_t m_frameCounter = 0;
};
