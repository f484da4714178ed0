#pragma once

#include "scene/nodes/renderer/Renderer.h"

#include <memory>
#include <vector>

// The renderer that draws nothing, taken when graphics are off: every
// operation does nothing and every query answers a neutral value, except
// that the renderables handed to it are held until they are deleted.
class NullRenderer : public Renderer {
public:
    // The one instance, made on first use and kept until exit.
    static NullRenderer& getInstance();

    // Defined where Renderable is complete, so that a file including this
    // header alone never destroys the held renderables' pointers.
    NullRenderer();
    ~NullRenderer() override;

    // Destroys what addRenderable was given.
    void deleteRenderables() override;
    void shutdown() override {}
    void setStoredValue(int) override {}
    void setStrobeSettings(StrobeSettings) override {}
    void setAddToCachedList(bool) override {}
    void setFrameColour(const QX::Color&) override {}
    void setFourViewLayout(int) override {}
    void setCameraTracking(bool) override {}
    void setCameraTrackingValue(int) override {}
    void setBackgroundColour(const QX::Color&) override {}
    void toggleOrthoLock() override {}
    bool isOrthoLocked() override { return false; }
    void setInputTracking(bool) override {}
    void setCharacterEditView(bool) override {}
    void setGridWidth(float) override {}
    void setGridLength(float) override {}
    void setGridNumMinor(int) override {}
    void setGridNumMajor(int) override {}
    void setFontName(const std::string&) override {}
    void setFontSize(int) override {}
    void setSphereSlices(int) override {}
    void setSphereStacks(int) override {}
    void setCylinderSlices(int) override {}
    void setCylinderStacks(int) override {}
    void setCylinderCaps(bool) override {}
    void setHingeSize(float) override {}
    void setForceArrowSize(float) override {}
    void setSwingLimitSlices(int) override {}
    void setForceArrowSlices(int) override {}
    void setFrameThickness(int) override {}
    void setToolLineWidth(float) override {}
    void setToolScale(float) override {}
    void setToolInactiveDim(float) override {}
    void setCameraShowAxes(bool) override {}
    void setCameraYawPitch(float) override {}
    void setCameraPanCrane(float) override {}
    void setCameraMouseDolly(float) override {}
    void setCameraWheelDolly(float) override {}
    void setPickingSensitivity(int) override {}
    void setMessage(const std::string&) override {}
    void setStatusMessage(const std::string&) override {}
    void setShowOverlayImage(bool) override {}
    void setSingleThreaded(bool) override {}
    ViewportInput* getInput() override { return nullptr; }
    int isFourViewLayout() override { return 0; }
    bool isYUp() override { return true; }
    bool isCameraSyncOn() override { return true; }
    bool isCameraTracking() override { return false; }
    float getGridWidth() override { return 0.0f; }
    float getGridLength() override { return 0.0f; }
    int getGridNumMinor() override { return 0; }
    int getGridNumMajor() override { return 0; }
    // There is no font: the typeface is empty.
    const std::string& getFontName() override;
    int getFontSize() override { return 0; }
    void saveUserSettings(std::string&) override {}
    void restoreDefaultSettings(std::string&) override {}
    void saveViewports(const std::string&) override {}
    void loadViewports(const std::string&) override {}
    void setViewportSettings(const ViewportLayout&) override {}
    void getViewportSettings(ViewportLayout&) override {}
    void redraw(bool) override {}
    void resize(int, int) override {}
    void toggleGrid() override {}
    bool isGridOn() override { return false; }
    void toggleLabels() override {}
    bool areLabelsVisible() override { return false; }
    Renderable* createRenderObjectRelativeToBuffer(const Geometry*, int, int, const QX::Matrix4*, RenderObjectOwner*,
                                                   const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObjectBuffered(const Geometry*, int, int, RenderObjectOwner*,
                                           const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObjectRelative(const Geometry*, const QX::Matrix4*, const QX::Matrix4*,
                                           RenderObjectOwner*, const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObjectConstant(const Geometry*, const QX::Matrix4*, RenderObjectOwner*,
                                           const std::string&) override
    {
        return nullptr;
    }
    Renderable* createSensorGraphic(int, int, RenderObjectOwner*, const std::string&) override { return nullptr; }
    Renderable* createRenderObjectForEvent(const Geometry*, FrameBufferIterator*, int, RenderObjectOwner*,
                                           const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObjectForGeometry(const Geometry*, int, RenderObjectOwner*, const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObjectRelativeForNode(const Geometry*, const QX::Matrix4*, const QX::Matrix4*,
                                                  RenderObjectOwner*, const std::string&) override
    {
        return nullptr;
    }
    Renderable* createRenderObject(const Geometry*, const QX::Matrix4*, RenderObjectOwner*,
                                   const std::string&) override
    {
        return nullptr;
    }
    // The compound still comes from the base: drawables may be built and
    // kept without a display.
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI*) override { return nullptr; }
    // Nothing is drawn, but the renderable is held until deleteRenderables
    // as the drawing renderer's lists hold theirs: the caller has let go of it.
    void addRenderable(Renderable* renderable) override;
    void addExtraRenderable(Renderable*) override {}
    void removeExtraRenderable(Renderable*) override {}
    void writeFrame(int, int, const std::string&) override {}
    std::vector<std::uint8_t> grabFrame(int, int) override { return {}; }
    void applyMaterials() override {}
    void saveUserMaterials() override {}
    AdvXMLParser::Element& saveSceneMaterials(AdvXMLParser::Element& element) override { return element; }
    void loadUserMaterials(const AdvXMLParser::Element&) override {}
    // There is no context to take or give back.
    void acquireContext() override {}
    void releaseContext() override {}
    // A lock of its own, made on first use, so callers serialise with each
    // other as they would around a real renderer.
    CriticalSection& getCriticalSection() override;
    void beginGL() override {}
    void endGL() override {}
    RenderableList* getOpaqueList() override { return nullptr; }
    RenderableList* getLabelList() override { return nullptr; }
    RenderableList* getTransparentList() override { return nullptr; }
    RenderableList* getSensorList() override { return nullptr; }
    ManagedDisplayList<RenderableList>* getCachedList() override { return nullptr; }
    // Nothing is drawn, so nothing is hit.
    int pick(std::vector<std::uint32_t>&, const PickRect&) override { return 0; }
    RenderObjectOwner* findPickedOwner(std::uint32_t) override { return nullptr; }
    void drawUtilityGraphic(UtilityGraphic, float, unsigned) override {}

private:
    std::vector<std::unique_ptr<Renderable>> m_held;
};
