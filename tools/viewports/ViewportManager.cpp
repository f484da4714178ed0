/*
 * Owns the cameras by name and shares them out among four viewports, which hold plain pointers
 * into that map. Input such as dolly or pan goes to the active viewport's camera, or to every
 * camera when linked, while drawing follows a separate drawing index. State leaves and returns by
 * two routes, a ViewportLayout record and XML. Both look cameras up by map key and fall back to a
 * viewport's default view, so the built-in views must exist, normally through resetDefaults,
 * before either is applied.
 */
#include "tools/viewports/ViewportManager.h"

#include "base/core/persist/StoredNumbers.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "scene/model/document/ViewportLayout.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"

#include <cmath>
#include <GL/gl.h>

#include <algorithm>
#include <stdexcept>

namespace {

// kCameraKind only fills the text of exceptions, whereas kCameraElementName is the tag written and
// searched for in files; changing the tag would make existing camera elements be skipped.
constexpr const char* kCameraKind = "Camera";
constexpr const char* kCameraElementName = "Camera";
constexpr const char* kViewportCamerasElementName = "ViewportCameras";
constexpr const char* kViewportWireframeElementName = "WireFrame";
// Both type names must stay in lower case, since loadSettings lowers the file's text before
// comparing.
constexpr const char* kPerspectiveTypeName = "perspective";
constexpr const char* kOrthogonalTypeName = "orthogonal";

// What each viewport shows when its camera goes away.
constexpr std::array<const char*, ViewportManager::kViewportCount> kDefaultViewOfRecord = {
    ViewNames::kPerspective, ViewNames::kTop, ViewNames::kLeft, ViewNames::kFront};

// The order in which showView looks for a viewport already showing a view.
constexpr std::array<int, ViewportManager::kViewportCount> kShowViewSearchOrder = {1, 0, 3, 2};

constexpr double kPerspectiveFrontCutPlane = 0.1;
constexpr double kPerspectiveBackCutPlane = 100.0;

// The recipe for one built-in view; resetDefaults uses home both as the orbit to return to and as
// the starting orbit.
struct BuiltInView {
    const char* name;
    bool perspective;
    CameraOrbit home;
};

CameraOrbit orbit(float pitch, float zoom, QX::Vector3 direction, QX::Vector4 lookAt, QX::Vector3 up)
{
    // Only the up vector is brought to unit length, so the Front View's {0, 4, 0} is stored as {0,
    // 1, 0}. The direction is kept as given, and up gets w = 0.
    up.normalize();
    return {pitch, 0.0f, zoom, direction, lookAt, QX::Vector4(up[0], up[1], up[2], 0.0f)};
}

// The seven built-in views at home, in the order ViewNames::builtIn names
// them.
std::array<BuiltInView, ViewNames::kBuiltIn.size()> builtInViews()
{
    const QX::Vector4 orthoLookAt(0.0f, 1.0f, 0.0f, 0.0f);
    return {{
        {ViewNames::kPerspective, true,
         orbit(-0.5f, 3.25f, {-0.8f, 0.15f, -0.8f}, {0.0f, 0.8f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f})},
        {ViewNames::kTop, false, orbit(0.0f, 3.0f, {0.0f, -1.0f, 0.0f}, orthoLookAt, {0.0f, 0.0f, -1.0f})},
        {ViewNames::kLeft, false, orbit(0.0f, 3.0f, {-1.0f, 0.0f, 0.0f}, orthoLookAt, {0.0f, 1.0f, 0.0f})},
        {ViewNames::kFront, false, orbit(0.0f, 3.0f, {0.0f, 0.0f, -1.0f}, orthoLookAt, {0.0f, 4.0f, 0.0f})},
        {ViewNames::kBottom, false, orbit(0.0f, 3.0f, {0.0f, 1.0f, 0.0f}, orthoLookAt, {0.0f, 0.0f, 1.0f})},
        {ViewNames::kRight, false, orbit(0.0f, 3.0f, {1.0f, 0.0f, 0.0f}, orthoLookAt, {0.0f, 1.0f, 0.0f})},
        {ViewNames::kBack, false, orbit(0.0f, 3.0f, {0.0f, 0.0f, 1.0f}, orthoLookAt, {0.0f, 1.0f, 0.0f})},
    }};
}

// Where the fourteen orbit values sit in a layout's camera record.
using Slot = ViewportLayout::CameraRecord;

// Fills 3 single values, 4 for look-at, 4 for up and 3 for direction, 14 in all. readRecord is the
// mirror image, so a change to one needs the same change in the other.
void writeRecord(const CameraOrbit& orbit, ViewportLayout::CameraRecord& record)
{
    float* v = record.values;
    v[Slot::kPitchIndex] = orbit.pitch;
    v[Slot::kYawIndex] = orbit.yaw;
    v[Slot::kZoomIndex] = orbit.zoom;
    std::copy_n(orbit.lookAt.data(), 4, v + Slot::kLookAtIndex);
    std::copy_n(orbit.up.data(), 4, v + Slot::kUpIndex);
    std::copy_n(orbit.direction.data(), 3, v + Slot::kDirectionIndex);
}

CameraOrbit readRecord(const ViewportLayout::CameraRecord& record)
{
    const float* v = record.values;
    CameraOrbit orbit;
    orbit.pitch = v[Slot::kPitchIndex];
    orbit.yaw = v[Slot::kYawIndex];
    orbit.zoom = v[Slot::kZoomIndex];
    std::copy_n(v + Slot::kLookAtIndex, 4, orbit.lookAt.data());
    std::copy_n(v + Slot::kUpIndex, 4, orbit.up.data());
    std::copy_n(v + Slot::kDirectionIndex, 3, orbit.direction.data());
    return orbit;
}

bool isViewportIndex(int index)
{
    return index >= 0 && index < ViewportManager::kViewportCount;
}

// "cam0" to "cam3": a viewport's attribute in "ViewportCameras" and
// "WireFrame".
std::string viewportAttributeName(int index)
{
    return "cam" + std::to_string(index);
}

// An active view that indexes no viewport would point past the four: the
// element is refused before anything is read.
void checkActiveViewAttribute(const AdvXMLParser::Element& element)
{
    // With four viewports 3 passes, while 4 and -1 are refused. The caller must already know that
    // the element is present.
    const int index = element.getAttribute("activeView").getIntValue();
    if (!isViewportIndex(index))
        throw InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT,
                                  ": its activeView " + std::to_string(index) + " is not a viewport index from 0 to " +
                                      std::to_string(ViewportManager::kViewportCount - 1));
}

} // namespace

ViewportManager::ViewportManager() = default;

ViewportManager::~ViewportManager() = default;

// Rebuilds the built-in cameras and puts the default four on show. The layout field is set
// directly, not through setMultiView, so the rectangles keep their values until the next resize.
void ViewportManager::resetDefaults()
{
    m_multiView = kSingleView;
    m_activeView = 0;
    m_isYUp = true;
    m_frameThickness = kResetFrameThickness;
    m_centreX = kResetCentreX;
    m_centreY = kResetCentreY;
    // The old cameras have to go first, because addCamera throws on a name that is still taken.
    clearCameras();
    for (const BuiltInView& view : builtInViews()) {
        std::unique_ptr<Camera> camera;
        if (view.perspective) {
            // The cameras receive the addresses of this manager's own flags, so that they can
            // share one setting; the manager has to stay in place while they use them.
            camera = std::make_unique<QXCamera::CentralProjection>(&m_isYUp, &m_lockOrthoRotation);
            camera->setCutPlanes(kPerspectiveFrontCutPlane, kPerspectiveBackCutPlane);
        } else {
            camera = std::make_unique<QXCamera::Orthogonal>(&m_isYUp, &m_lockOrthoRotation);
        }
        camera->setName(view.name);
        camera->setHomeOrbit(view.home);
        camera->setCurrentOrbit(view.home);
        addCamera(view.name, std::move(camera));
    }
    for (int i = 0; i < kViewportCount; ++i) {
        // This waits until the loop above is finished, as getDefaultCamera throws for a view not
        // yet added.
        m_viewports[i].setCamera(&getDefaultCamera(i));
        m_viewports[i].setWireframe(false);
    }
}

// Recomputes the rectangles and also overwrites the centre, so code restoring a stored centre must
// do so after this call.
void ViewportManager::resize(int width, int height)
{
    m_centreX = width / 2;
    m_centreY = height / 2;
    m_width = width;
    m_height = height;
    // All four records get the full window, so changing the active viewport in single view needs
    // no new layout.
    if (m_multiView == kSingleView) {
        for (ViewportRecord& record : m_viewports)
            record.setRect({0, 0, width, height});
        return;
    }
    // Integer halves leave the odd pixel to the right and upper viewports: a width of 801 splits
    // into 400 and 401. Any layout other than the single view uses this split.
    const int halfW = width / 2;
    const int halfH = height / 2;
    // Y grows upwards here, so the records run top right, top left, bottom right, bottom left.
    m_viewports[0].setRect({halfW, halfH, width, height});
    m_viewports[1].setRect({0, halfH, halfW, height});
    m_viewports[2].setRect({halfW, 0, width, halfH});
    m_viewports[3].setRect({0, 0, halfW, halfH});
}

void ViewportManager::setMultiView(int layout)
{
    m_multiView = layout;
    resize(m_width, m_height);
    // Drawing restarts at the active viewport, so callers that restore both must set m_activeView
    // before calling this.
    m_drawingView = m_activeView;
}

// Returns true only when the active viewport changes. A click in the viewport already active,
// outside all four, or in single view gives false. The drawing index is not touched.
bool ViewportManager::selectViewportAt(int x, int y)
{
    if (m_multiView == kSingleView)
        return false;
    // Window y counts from the top but rectangles count from the bottom: at height 600, y = 100
    // becomes 500, which lies in the upper half.
    const int yUp = m_height - y;
    for (int i = 0; i < kViewportCount; ++i) {
        if (m_viewports[i].getRect().contains(x, yUp)) {
            const bool changed = i != m_activeView;
            m_activeView = i;
            return changed;
        }
    }
    return false;
}

void ViewportManager::setActiveView(int index)
{
    getViewport(index); // checks the index
    m_activeView = index;
}

void ViewportManager::setDrawingView(int index)
{
    // Called for its range check alone; a bad index throws before the member is written.
    getViewport(index);
    m_drawingView = index;
}

ViewportRecord& ViewportManager::getViewport(int index)
{
    if (!isViewportIndex(index))
        throw std::out_of_range("viewport index " + std::to_string(index) + " is not 0 to 3");
    return m_viewports[index];
}

const ViewportRecord& ViewportManager::getViewport(int index) const
{
    // The cast lets both overloads share one check; it relies on the other overload changing
    // nothing.
    return const_cast<ViewportManager*>(this)->getViewport(index);
}

void ViewportManager::setVisibleTypes(const ViewportRecord::RenderableTypes& types)
{
    for (ViewportRecord& record : m_viewports)
        record.setVisibleTypes(types);
}

// Only the pointers are kept, so the colours must outlive their use here.
void ViewportManager::setFrameColours(const QX::Color* frame, const QX::Color* separator)
{
    m_frameColour = frame;
    m_separatorColour = separator;
}

// Linking copies the active camera's look-at and orbit to every camera in the map, shown or not.
// Unlinking clears the flag and leaves each camera where it is.
void ViewportManager::setLinked(bool linked)
{
    m_linked = linked;
    Camera* active = m_viewports[m_activeView].getCamera();
    if (!linked || !active)
        return;
    // Taken by value before the loop, because the loop also writes to the active camera itself.
    const QX::Vector4 lookAt = active->getLookAt();
    // A camera showing a scene camera answers a zero orbit.
    float pitch = 0.0f;
    float yaw = 0.0f;
    float zoom = 0.0f;
    active->getOrbit(pitch, yaw, zoom);
    for (auto& [name, camera] : m_cameras) {
        camera->setLookAt(lookAt, 0);
        camera->setOrbit(pitch, yaw, zoom);
    }
}

// Takes ownership under the given key. The key is what lookups use, and it can differ from
// getName(), for example once an orthogonal view has been turned.
void ViewportManager::addCamera(const std::string& name, std::unique_ptr<Camera> camera)
{
    if (hasCamera(name))
        throw DuplicateNameException(kCameraKind, name);
    m_cameras.emplace(name, std::move(camera));
}

Camera& ViewportManager::getCamera(const std::string& name) const
{
    auto found = m_cameras.find(name);
    if (found == m_cameras.end())
        throw NotFoundException(kCameraKind, name);
    return *found->second;
}

void ViewportManager::registerCamera(std::unique_ptr<Camera> camera)
{
    // The name is copied out before the move, which leaves the local pointer empty.
    const std::string name = camera->getName();
    addCamera(name, std::move(camera));
}

void ViewportManager::removeCamera(const std::string& name)
{
    auto found = m_cameras.find(name);
    if (found == m_cameras.end())
        throw NotFoundException(kCameraKind, name);
    // A viewport must never keep showing a deleted camera: it falls back to
    // its default view, or to none when that is the camera going away.
    const Camera* going = found->second.get();
    for (int i = 0; i < kViewportCount; ++i) {
        if (m_viewports[i].getCamera() != going)
            continue;
        // For example, if viewports 0 and 1 both show the Top View and it is removed, viewport 0
        // falls back to the Perspective View, but viewport 1 gets none, as its default is the very
        // entry going away.
        auto fallback = m_cameras.find(kDefaultViewOfRecord[i]);
        m_viewports[i].setCamera(fallback != m_cameras.end() && fallback != found ? fallback->second.get() : nullptr);
    }
    // This must remain the last step: name may refer to the key inside this entry, as it does when
    // the pointer overload calls, and going dangles afterwards.
    m_cameras.erase(found);
}

// Does nothing for a camera the map doesn't hold. If the camera is a viewport's own default, the
// loop leaves it in place and the removal by name then clears that viewport.
void ViewportManager::removeCamera(const Camera* camera)
{
    auto held = std::find_if(m_cameras.begin(), m_cameras.end(),
                             [camera](const auto& entry) { return entry.second.get() == camera; });
    if (held == m_cameras.end())
        return;
    for (int i = 0; i < kViewportCount; ++i) {
        if (m_viewports[i].getCamera() == camera)
            m_viewports[i].setCamera(&getDefaultCamera(i));
    }
    removeCamera(held->first);
}

// Both names are checked before the entry is taken out, so either exception leaves the map as it
// was. Only the key changes; the camera's own name is not set here.
void ViewportManager::renameCamera(const std::string& name, const std::string& newName)
{
    if (newName == name)
        return;
    auto found = m_cameras.find(name);
    if (found == m_cameras.end())
        throw NotFoundException(kCameraKind, name);
    if (hasCamera(newName))
        throw DuplicateNameException(kCameraKind, newName);
    // The camera object stays where it is: viewports keep it by pointer.
    auto held = m_cameras.extract(found);
    held.key() = newName;
    m_cameras.insert(std::move(held));
}

// An unknown name is ignored and the viewport keeps its camera, unlike getCamera, which throws.
void ViewportManager::setActiveViewportCamera(const std::string& name)
{
    auto found = m_cameras.find(name);
    if (found != m_cameras.end())
        m_viewports[m_activeView].setCamera(found->second.get());
}

// Prefers moving the active index to a viewport that already shows the view; only if none does is
// the active viewport's camera replaced.
void ViewportManager::showView(const std::string& name)
{
    for (int i : kShowViewSearchOrder) {
        const Camera* camera = m_viewports[i].getCamera();
        // A substring test, so "Top View" also finds a turned view that reports itself as
        // "Orthogonal View (Top View)".
        if (camera && camera->getName().find(name) != std::string::npos) {
            m_activeView = i;
            return;
        }
    }
    setActiveViewportCamera(name);
}

std::string ViewportManager::getActiveCameraName() const
{
    const Camera* camera = m_viewports[m_activeView].getCamera();
    return camera ? camera->getName() : std::string();
}

bool ViewportManager::isBuiltInCamera(const std::string& name)
{
    return std::find(ViewNames::kBuiltIn.begin(), ViewNames::kBuiltIn.end(), name) != ViewNames::kBuiltIn.end();
}

// Filters on the name each camera reports, not on its key, so a built-in view that has been turned
// appears in the list under its turned name.
std::vector<std::string> ViewportManager::getCameraNames() const
{
    std::vector<std::string> names;
    for (const auto& [key, camera] : m_cameras) {
        std::string name = camera->getName();
        if (!isBuiltInCamera(name))
            names.push_back(std::move(name));
    }
    return names;
}

// The single place that decides who receives a camera movement: every camera in the map when
// linked, otherwise the active viewport's, and nobody if that viewport has none.
template <typename Operation>
void ViewportManager::forEachTargetCamera(Operation operation)
{
    if (m_linked) {
        for (auto& [name, camera] : m_cameras)
            operation(*camera);
    } else if (Camera* active = m_viewports[m_activeView].getCamera()) {
        operation(*active);
    }
}

void ViewportManager::setLookAt(const QX::Vector4& point, int mode)
{
    forEachTargetCamera([&](Camera& camera) { camera.setLookAt(point, mode); });
}

void ViewportManager::dolly(float amount)
{
    forEachTargetCamera([&](Camera& camera) { camera.dolly(amount); });
}

void ViewportManager::yaw(float angle)
{
    forEachTargetCamera([&](Camera& camera) { camera.yaw(angle); });
}

void ViewportManager::pitch(float angle)
{
    forEachTargetCamera([&](Camera& camera) { camera.pitch(angle); });
}

void ViewportManager::pan(float dx, float dy)
{
    forEachTargetCamera([&](Camera& camera) { camera.pan(dx, dy); });
}

void ViewportManager::setOrbit(float pitch, float yaw, float zoom)
{
    forEachTargetCamera([&](Camera& camera) { camera.setOrbit(pitch, yaw, zoom); });
}

void ViewportManager::resetView()
{
    forEachTargetCamera([](Camera& camera) { camera.resetView(); });
}

// Multiplies the current GL matrix and does not restore it, so the caller has to save it around
// the call. It follows the drawing viewport, not the active one.
void ViewportManager::applyGridRotation() const
{
    const Camera* camera = m_viewports[m_drawingView].getCamera();
    if (!camera || !camera->isAtHome())
        return;
    const std::string name = camera->getName();
    // The first turn carries the xz plane onto the yz plane, facing the Left and Right views; the
    // second carries it onto the xy plane, facing Front and Back. Other views get no turn.
    if (name == ViewNames::kLeft || name == ViewNames::kRight)
        glRotatef(90.0f, 0.0f, 0.0f, -1.0f);
    else if (name == ViewNames::kFront || name == ViewNames::kBack)
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

// Copies the state into a cleared record. A built-in view no longer in the map leaves its slot as
// reset made it, and valid is set last, once all is filled.
void ViewportManager::storeLayout(ViewportLayout& layout) const
{
    layout.reset();
    layout.viewConfig = m_multiView;
    layout.activeView = m_activeView;
    layout.isYUp = m_isYUp;
    layout.frameThickness = m_frameThickness;
    layout.centreX = m_centreX;
    layout.centreY = m_centreY;
    for (int i = 0; i < kViewportCount; ++i) {
        const Camera* camera = m_viewports[i].getCamera();
        layout.cameraNames[i] = camera ? camera->getName() : std::string();
        layout.wireframe[i] = m_viewports[i].isWireframe();
    }
    for (std::size_t i = 0; i < ViewNames::kBuiltIn.size(); ++i) {
        // Looked up by key, which stays the same while the camera's reported name changes with its
        // orientation.
        auto found = m_cameras.find(std::string(ViewNames::kBuiltIn[i]));
        if (found != m_cameras.end()) {
            // A view turned away from home is stored under the name it then
            // reports, so applying the layout does not find it again.
            layout.cameras[i].name = found->second->getName();
            writeRecord(found->second->getCurrentOrbit(), layout.cameras[i]);
        }
    }
    layout.valid = true;
}

void ViewportManager::applyLayout(const ViewportLayout& layout)
{
    // A layout nobody filled (a scene saved without one) keeps the views.
    if (!layout.valid)
        return;
    // An index from a scene file outside the four viewports would point past
    // them; the active viewport then stays as it is.
    if (isViewportIndex(layout.activeView))
        m_activeView = layout.activeView;
    // Comes after the active index, which it copies to the drawing index, and before the centre,
    // which its resize overwrites.
    setMultiView(layout.viewConfig);
    m_isYUp = layout.isYUp != 0;
    m_frameThickness = layout.frameThickness;
    m_centreX = layout.centreX;
    m_centreY = layout.centreY;
    for (const ViewportLayout::CameraRecord& record : layout.cameras) {
        auto found = m_cameras.find(record.name);
        if (found != m_cameras.end())
            found->second->setCurrentOrbit(readRecord(record));
    }
    // A viewport whose stored name is no key in the map gets its default: "Orthogonal View (Back
    // View)" stored for viewport 3 brings up the Front View.
    for (int i = 0; i < kViewportCount; ++i) {
        auto found = m_cameras.find(layout.cameraNames[i]);
        m_viewports[i].setCamera(found != m_cameras.end() ? found->second.get() : &getDefaultCamera(i));
        m_viewports[i].setWireframe(layout.wireframe[i]);
    }
}

// Expects an index already known to be 0 to 3, and throws NotFoundException if that default view
// has been removed.
Camera& ViewportManager::getDefaultCamera(int index) const
{
    return getCamera(kDefaultViewOfRecord[index]);
}

void ViewportManager::clearCameras()
{
    // Viewports let go first, so that none is left pointing at a camera erased below.
    for (ViewportRecord& record : m_viewports)
        record.setCamera(nullptr);
    // A scene camera keeps a pointer to its viewport camera until it takes
    // it away itself; deleting it here would leave that pointer dangling.
    std::erase_if(m_cameras, [](const auto& entry) { return entry.second->getSceneCamera() == nullptr; });
}

AdvXMLParser::Element& ViewportManager::saveToElement(AdvXMLParser::Element& element, bool home) const
{
    ViewportLayout layout;
    storeLayout(layout);
    layout.saveToXML(element);
    // Only cameras that report a built-in name get an element of their own. The home flag chooses
    // between the orbit they return to and the one they have now.
    for (const auto& [key, camera] : m_cameras) {
        if (!isBuiltInCamera(camera->getName()))
            continue;
        AdvXMLParser::Element& child = element.addElement(kCameraElementName);
        if (home)
            camera->saveHome(child);
        else
            camera->saveCurrent(child);
    }
    return element;
}

AdvXMLParser::Element& ViewportManager::saveToElement(AdvXMLParser::Element& element)
{
    return saveToElement(element, false);
}

// Reads the file twice: once into a scratch manager to find out whether it is acceptable, then
// into this one. An element of another name is ignored without error.
void ViewportManager::loadFromElement(AdvXMLParser::Element& element)
{
    if (AdvXMLParser::XMLNode::isNull(element) || element.getName() != kElementName)
        return;
    const AdvXMLParser::Element& layout = element.getElement(ViewportLayout::kElementName);
    const AdvXMLParser::Element& shown = layout.getElement(kViewportCamerasElementName);
    if (!AdvXMLParser::XMLNode::isNull(layout))
        checkActiveViewAttribute(layout);
    if (!AdvXMLParser::XMLNode::isNull(shown))
        checkActiveViewAttribute(shown);
    // A refused file leaves the views as they were: the settings are read
    // into a scratch manager first, since reading applies them as it goes.
    {
        ViewportManager trial;
        // The scratch manager needs the built-in views, since loadSettings falls back on
        // getDefaultCamera, which throws without them.
        trial.resetDefaults();
        StoredNumbers trialNumbers;
        trial.loadSettings(element, trialNumbers);
        // One refused number is enough to reject the whole file; the first is thrown and this
        // manager has not yet been touched.
        if (!trialNumbers.refused().empty())
            throw trialNumbers.refused().front();
    }
    StoredNumbers numbers;
    loadSettings(element, numbers);
}

// Applies values as it reads them, so a failure midway would leave a mixture; loadFromElement
// guards against that with its trial run. The order is layout, cameras, then viewports, as each
// step uses the one before.
void ViewportManager::loadSettings(AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    if (AdvXMLParser::XMLNode::isNull(element) || element.getName() != kElementName)
        return;
    const AdvXMLParser::Element& layout = element.getElement(ViewportLayout::kElementName);
    const AdvXMLParser::Element& shown = layout.getElement(kViewportCamerasElementName);
    const StoredNumbers::WholeRange viewIndex{0, kViewportCount - 1, "no viewport has that index"};

    // Read before setMultiView, which copies it to the drawing index.
    m_activeView = numbers.whole(layout, "activeView", viewIndex, 0, 0);
    setMultiView(numbers.whole(layout, "viewConfig", StoredNumbers::kAnyInt, kSingleView, 0));
    m_isYUp = layout.getAttribute("isYUp").getBoolValue();
    m_frameThickness = numbers.whole(layout, "frameThickness",
                                     {0, kMostFrameThickness, "a wider line between the views hides them"},
                                     kResetFrameThickness, 0);
    // The centre follows setMultiView because the resize inside that call would replace it with
    // half the window size.
    const AdvXMLParser::Element& centre = layout.getElement("Center");
    m_centreX = numbers.whole(centre, "x", StoredNumbers::kAnyInt, kResetCentreX, 0);
    m_centreY = numbers.whole(centre, "y", StoredNumbers::kAnyInt, kResetCentreY, 0);

    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != kCameraElementName)
            continue;
        const std::string name = it->getAttribute("name").getValue();
        // A camera already in the map has only its current orbit loaded, while a new one loads its
        // home. A second element with the same name therefore updates the camera that the first
        // one added.
        auto found = m_cameras.find(name);
        // A number refused keeps what the camera held: a camera the file
        // adds starts from its kind's defaults.
        if (found != m_cameras.end()) {
            found->second->loadCurrent(*it, numbers);
            continue;
        }
        // Case doesn't matter, so "Perspective" and "perspective" make the same kind; an element
        // of any other type is skipped.
        std::string type = it->getAttribute("type").getValue();
        toLowerCase(type);
        std::unique_ptr<Camera> camera;
        if (type == kPerspectiveTypeName)
            camera = std::make_unique<QXCamera::CentralProjection>(&m_isYUp, &m_lockOrthoRotation);
        else if (type == kOrthogonalTypeName)
            camera = std::make_unique<QXCamera::Orthogonal>(&m_isYUp, &m_lockOrthoRotation);
        else
            continue;
        // One whose orbit is refused has none to keep: it is left out.
        if (camera->loadHome(*it, numbers))
            addCamera(name, std::move(camera));
    }

    // This later value wins over the layout's own activeView, which serves as its default.
    m_activeView = numbers.whole(shown, "activeView", viewIndex, m_activeView, 0);
    for (int i = 0; i < kViewportCount; ++i) {
        // The lookup has to come after the camera loop, so that a viewport can show a camera this
        // same file added.
        auto found = m_cameras.find(shown.getAttribute(viewportAttributeName(i)).getValue());
        m_viewports[i].setCamera(found != m_cameras.end() ? found->second.get() : &getDefaultCamera(i));
    }
    const AdvXMLParser::Element& wireframe = layout.getElement(kViewportWireframeElementName);
    for (int i = 0; i < kViewportCount; ++i)
        m_viewports[i].setWireframe(wireframe.getAttribute(viewportAttributeName(i)).getBoolValue());
}
