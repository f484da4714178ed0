#pragma once

#include "base/core/persist/Color.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/math/Vector4.h"
#include "tools/viewports/ViewportRecord.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class StoredNumbers;
class Camera;
class ViewportLayout;

// The viewports of the renderer's window and every viewport camera by name:
// which viewport is active, which is being drawn, whether one or four are
// shown, and the camera operations the tools ask for. All of it runs under
// the renderer lock, which the callers take. Its element "Cameras" is the
// viewport file's root and a child of the renderer's user settings.
class ViewportManager : public LoadableFromXML {
public:
    static constexpr int kViewportCount = 4;
    // Layout values of setMultiView.
    static constexpr int kSingleView = 0;
    static constexpr int kFourViews = 1;
    static constexpr int kDefaultFrameThickness = 2;
    static constexpr int kResetFrameThickness = 1;
    static constexpr int kResetCentreX = 320;
    static constexpr int kResetCentreY = 240;
    static constexpr const char* kElementName = "Cameras";

    // The camera map stays empty, and the viewports show no camera, until
    // resetDefaults.
    ViewportManager();
    ~ViewportManager() override;
    ViewportManager(const ViewportManager&) = delete;
    ViewportManager& operator=(const ViewportManager&) = delete;

    // One viewport, the first active, Y up, the seven built-in views at
    // their home orbits shown in the four records, no wireframe. Cameras
    // that show a scene camera stay: their scene camera still refers to
    // them and takes them away itself.
    void resetDefaults();

    // Layout. In the four-viewport layout record 0 is top right, 1 top left,
    // 2 bottom right and 3 bottom left.
    void resize(int width, int height);
    // Lays out the viewports for the stored window size and makes the active
    // viewport the one drawn.
    void setMultiView(int layout);
    int getMultiView() const { return m_multiView; }
    // Four-viewport layout only: the viewport under the mouse (window
    // pixels, y down) becomes active. True when the active one changed.
    bool selectViewportAt(int x, int y);
    int getActiveView() const { return m_activeView; }
    void setActiveView(int index);
    int getDrawingView() const { return m_drawingView; }
    void setDrawingView(int index);
    ViewportRecord& getViewport(int index);
    const ViewportRecord& getViewport(int index) const;
    ViewportRecord& getActiveViewport() { return getViewport(m_activeView); }
    ViewportRecord& getDrawingViewport() { return getViewport(m_drawingView); }
    int getCentreX() const { return m_centreX; }
    int getCentreY() const { return m_centreY; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    void setVisibleTypes(const ViewportRecord::RenderableTypes& types);

    // Frame drawing settings, drawn by the renderer.
    const QX::Color& getActiveFrameColour() const { return m_activeFrameColour; }
    void setActiveFrameColour(const QX::Color& colour) { m_activeFrameColour = colour; }
    // The renderer's named material colours; null until it sets them.
    const QX::Color* getFrameColour() const { return m_frameColour; }
    const QX::Color* getSeparatorColour() const { return m_separatorColour; }
    void setFrameColours(const QX::Color* frame, const QX::Color* separator);
    int getFrameThickness() const { return m_frameThickness; }
    void setFrameThickness(int thickness) { m_frameThickness = thickness; }
    // Follows the current application mode; the renderer frames the active
    // viewport differently while simulating.
    bool isSimulationMode() const { return m_simulationMode; }
    void setSimulationMode(bool simulation) { m_simulationMode = simulation; }

    // Flags every camera reads.
    bool isYUp() const { return m_isYUp; }
    void setYUp(bool yUp) { m_isYUp = yUp; }
    void toggleUpAxis() { m_isYUp = !m_isYUp; }
    bool isOrthoRotationLocked() const { return m_lockOrthoRotation; }
    void setOrthoRotationLocked(bool locked) { m_lockOrthoRotation = locked; }

    // While linked, camera operations go to every camera. Linking aligns
    // every camera with the active one: its look-at point, then its orbit.
    void setLinked(bool linked);
    bool isLinked() const { return m_linked; }
    void toggleAllViewports() { setLinked(!m_linked); }

    // Cameras by name; the manager owns them.
    // Throws DuplicateNameException when the name is taken.
    void addCamera(const std::string& name, std::unique_ptr<Camera> camera);
    // Throw NotFoundException for an unknown name.
    Camera& getCamera(const std::string& name) const;
    void removeCamera(const std::string& name);
    // Viewports showing the camera fall back to their default view first;
    // a camera the manager does not hold is left alone.
    void removeCamera(const Camera* camera);
    // The camera held under name is held under newName from now on; the
    // viewports showing it go on showing it. Throws NotFoundException for an
    // unknown name and DuplicateNameException when newName is taken, and
    // nothing changes then.
    void renameCamera(const std::string& name, const std::string& newName);
    bool hasCamera(const std::string& name) const { return m_cameras.count(name) != 0; }
    std::size_t getCameraCount() const { return m_cameras.size(); }
    // An unknown name changes nothing.
    void setActiveViewportCamera(const std::string& name);
    // The first viewport, in the order 1, 0, 3, 2, whose camera's name holds
    // the text becomes active; when none does, the active viewport shows
    // the camera of that name.
    void showView(const std::string& name);
    std::string getActiveCameraName() const;
    static bool isBuiltInCamera(const std::string& name);
    // The names of the cameras that are not built-in views, by name. A
    // built-in orthogonal view turned away from home is listed under the
    // name it then reports.
    std::vector<std::string> getCameraNames() const;
    // The same into out, which is cleared first.
    void getCameraNames(std::vector<std::string>& out) const { out = getCameraNames(); }
    // A scene camera's viewport camera, added under the name it reports;
    // DuplicateNameException when that name is taken.
    void registerCamera(std::unique_ptr<Camera> camera);

    // Camera operations for the active camera, or every camera while linked.
    void setLookAt(const QX::Vector4& point, int mode);
    void dolly(float amount);
    void yaw(float angle);
    void pitch(float angle);
    void pan(float dx, float dy);
    void setOrbit(float pitch, float yaw, float zoom);
    void resetView();

    // For the viewport being drawn, turns the grid into the plane of an
    // orthographic side or front view at its home orientation. Runs with
    // the grid's modelview matrix current.
    void applyGridRotation() const;

    // Exchange with the scene's layout record.
    void storeLayout(ViewportLayout& layout) const;
    void applyLayout(const ViewportLayout& layout);

    // The "Cameras" element: the layout as a "Viewports" child, then each
    // built-in view at its home (home true) or current orbit. Scene
    // cameras, and views turned away from home, are not written.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element, bool home) const;
    // The viewport file's form: current orbits.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Reads a "Cameras" element; any other element is ignored. A known
    // camera takes the element's current orbit, an unknown perspective or
    // orthogonal one is added at the element's home. An active view that
    // is not a viewport index raises InvalidXMLException before anything
    // changes.
    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return kElementName; }
    // The same reading as part of the user's settings: a number that cannot
    // be used, or a camera holding one that is not finite, is refused into
    // `numbers` and the rest is read on.
    void loadSettings(AdvXMLParser::Element& element, StoredNumbers& numbers);
    // The widest line between the four views a stored layout may give.
    static constexpr int kMostFrameThickness = 64;

private:
    template <typename Operation>
    void forEachTargetCamera(Operation operation);
    Camera& getDefaultCamera(int index) const;
    void clearCameras();

    bool m_isYUp = true;
    std::array<ViewportRecord, kViewportCount> m_viewports;
    int m_activeView = 0;
    int m_drawingView = 0;
    int m_centreX = 0;
    int m_centreY = 0;
    int m_multiView = kSingleView;
    std::map<std::string, std::unique_ptr<Camera>> m_cameras;
    QX::Color m_activeFrameColour{1.0f, 0.0f, 0.0f, 1.0f};
    const QX::Color* m_frameColour = nullptr;
    const QX::Color* m_separatorColour = nullptr;
    int m_frameThickness = kDefaultFrameThickness;
    int m_width = 0;
    int m_height = 0;
    bool m_linked = false;
    bool m_lockOrthoRotation = true;
    bool m_simulationMode = false;
};
