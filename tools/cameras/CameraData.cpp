/*
 * Implements a scene node that acts as a camera: its transform places it, a frustum geometry holds
 * most of its lens numbers, and a separate viewport camera, owned by the input, shows its view.
 * Creating the render object registers that viewport camera under a unique name; changing the
 * projection type replaces it, and reset and destruction remove it. Focal length and field of view
 * are reached through value handles bound to this object, so an animation source can stand behind
 * them. Navigation reads the transform at the viewed frame, changes it and writes it back. Lens
 * setters do nothing while the settings are locked, whereas reset and loading write the fields
 * directly.
 */
#include "tools/cameras/CameraData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/NameTables.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/document/CameraEvaluationScope.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/DisplayDataChange.h"
#include "tools/Input.h"

#include <cmath>
#include <vector>

namespace QXData {

namespace {

// Each change below holds a DisplayDataChange for its write; this keeps it so.
void requireCameraLock(const char* state)
{
    RendererLock::requireHeld(RendererLock::liveRenderer(), state);
}

using CD = CameraData;
using CameraTypeBinding = ExprParser::ReadWriteMethodType<CD, std::string, &CD::getCameraTypeName,
                                                          const std::string&, &CD::setCameraTypeName>;
using CameraModeBinding = ExprParser::ReadWriteMethodType<CD, std::string, &CD::getCameraModeName,
                                                          const std::string&, &CD::setCameraModeName>;
using CameraGateBinding = ExprParser::ReadWriteMethodType<CD, std::string, &CD::getFilmGateDrawModeName,
                                                          const std::string&, &CD::setFilmGateDrawModeName>;
using CameraInterestBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getCentreOfInterest, float, &CD::setCentreOfInterest>;
using CameraFocalBinding = ExprParser::ReadWriteMethodType<CD, float, &CD::getFocalLength, float, &CD::setFocalLength>;
using CameraApertureXBinding = ExprParser::ReadWriteMethodType<CD, float, &CD::getApertureX, float, &CD::setApertureX>;
using CameraApertureYBinding = ExprParser::ReadWriteMethodType<CD, float, &CD::getApertureY, float, &CD::setApertureY>;
using CameraSqueezeBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getSqueezeRatio, float, &CD::setSqueezeRatio>;
using CameraPictureBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getPictureRatio, float, &CD::setPictureRatio>;
using CameraOverscanBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getOverscanRatio, float, &CD::setOverscanRatio>;
using CameraFrontBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getFrontCutPlane, float, &CD::setFrontCutPlane>;
using CameraBackBinding = ExprParser::ReadWriteMethodType<CD, float, &CD::getBackCutPlane, float, &CD::setBackCutPlane>;
using CameraVideoBinding =
    ExprParser::ReadWriteMethodType<CD, bool, &CD::isVideoPlaneEnabled, bool, &CD::setIsVideoPlaneEnabled>;
using CameraFrustumBinding =
    ExprParser::ReadWriteMethodType<CD, bool, &CD::isFrustumVisible, bool, &CD::setFrustumVisible>;
using CameraLockBinding =
    ExprParser::ReadWriteMethodType<CD, bool, &CD::isSettingsLocked, bool, &CD::setIsSettingsLocked>;
// The value handles behind "focalLength" and "fieldOfView".
using CameraFocalValueBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getVPFocalLength, float, &CD::setVPFocalLength>;
using CameraFieldOfViewValueBinding =
    ExprParser::ReadWriteMethodType<CD, float, &CD::getVPFieldOfView, float, &CD::setVPFieldOfView>;

// Run once for each of the two reflection registries, so both offer the same names. The bindings
// go through the public getters and setters, and a write from a script therefore meets the same
// settings lock as a call from the code.
void addCameraBindings(ReflectionRegistry::SymbolTable& table)
{
    addBinding(table, "type", CameraTypeBinding::instance());
    addBinding(table, "mode", CameraModeBinding::instance());
    addBinding(table, "filmGateDisplay", CameraGateBinding::instance());
    addBinding(table, "centreOfInterest", CameraInterestBinding::instance());
    addBinding(table, "focalLength", CameraFocalBinding::instance());
    addBinding(table, "apertureX", CameraApertureXBinding::instance());
    addBinding(table, "apertureY", CameraApertureYBinding::instance());
    addBinding(table, "squeezeRatio", CameraSqueezeBinding::instance());
    addBinding(table, "pictureRatio", CameraPictureBinding::instance());
    addBinding(table, "overscan", CameraOverscanBinding::instance());
    addBinding(table, "frontCutPlane", CameraFrontBinding::instance());
    addBinding(table, "backCutPlane", CameraBackBinding::instance());
    addBinding(table, "videoPlane", CameraVideoBinding::instance());
    addBinding(table, "frustumVisible", CameraFrustumBinding::instance());
    addBinding(table, "lockSettings", CameraLockBinding::instance());
}

// The index of the word in the table, or the fallback.
template <std::size_t N>
int cameraNameIndex(const std::array<std::string_view, N>& table, const std::string& name, int fallback)
{
    // The comparison is exact and case-sensitive. An unknown or empty word is not an error: the
    // caller picks the value it falls back to, such as PERSPECTIVE for a type.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == name)
            return static_cast<int>(i);
    return fallback;
}

// The reverse of cameraNameIndex. An index outside the table gives an empty string, which
// cameraNameIndex then turns into the caller's fallback when no table entry is empty.
template <std::size_t N>
std::string cameraTableEntry(const std::array<std::string_view, N>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? std::string(table[static_cast<std::size_t>(index)])
                                                            : std::string();
}

// Looking up an absent attribute yields a null node rather than failing, so presence has to be
// tested through isNull.
bool hasCameraAttribute(const AdvXMLParser::Element& element, const std::string& name)
{
    return !AdvXMLParser::XMLNode::isNull(element.getAttribute(name));
}

// A float attribute with its exact twin "b" + name.
bool hasCameraFloat(const AdvXMLParser::Element& element, const std::string& name)
{
    return hasCameraAttribute(element, "b" + name) || hasCameraAttribute(element, name);
}

// Reads the pair that writeCameraFloat makes, for instance "bapertureX" beside "apertureX".
// Callers test hasCameraFloat first, so that an absent value keeps its default.
float readCameraFloat(const AdvXMLParser::Element& element, const std::string& name)
{
    return readFloatAttribute(element, "b" + name, name.c_str());
}

void writeCameraFloat(AdvXMLParser::Element& element, const std::string& name, float value)
{
    writeFloatAttribute(element, value, "b" + name, name);
}

// Keeps an attribute's text replaced for a scope.
class CameraAttributeSwap {
public:
    // The old text is copied into m_saved by the initializers, before the body overwrites it; the
    // destructor has nothing to restore otherwise.
    CameraAttributeSwap(AdvXMLParser::Attribute& attribute, const std::string& text)
        : m_attribute(attribute)
        , m_saved(attribute.getValue())
    {
        m_attribute.setValue(text);
    }
    // Runs on an exception too, so the caller's element gets its own text back even when the load
    // in between fails.
    ~CameraAttributeSwap() { m_attribute.setValue(m_saved); }
    // A copy would write the saved text back a second time, at the end of its own scope.
    CameraAttributeSwap(const CameraAttributeSwap&) = delete;
    CameraAttributeSwap& operator=(const CameraAttributeSwap&) = delete;

private:
    // Held by reference: the attribute has to outlive the swap.
    AdvXMLParser::Attribute& m_attribute;
    std::string m_saved;
};

// Rows 0 to 2 of a camera's transform are its side, up and backward axes, and row 3 is its
// position. The camera looks along the negative of row 2.
QX::Vector4 matrixRow(const QX::Matrix4& m, int row)
{
    QX::Vector4 v;
    m.getRow(v, row);
    return v;
}

// Writes three columns and leaves the fourth alone, so the w of a point or of a cross product does
// not get into the matrix.
void setMatrixRow(QX::Matrix4& m, int row, const QX::Vector4& v)
{
    for (int c = 0; c < 3; ++c)
        m(row, c) = v[c];
}

} // namespace

// ---------------------------------------------------------- construction

CameraData::CameraData() : m_bodyGeometry(Geometry::File), m_frustumGeometry(Geometry::CameraFrustum)
{
    resetBodyGeometry();
    setFrustumDefaults();
    ObjectNode::setName(kDefaultName);
    bindValueHandles();
}

// The viewport camera and the frustum's render object are left out of the list, because they
// belong to the original; the input is taken over so that names can be compared with its cameras.
// The focal length is atomic and cannot be copied as a member, so its value is read and stored
// anew. The handles carry a pointer to their camera and are bound to the copy here.
CameraData::CameraData(const CameraData& other)
    : TransformNode(other)
    , m_viewportInput(other.m_viewportInput)
    , m_bodyGeometry(other.m_bodyGeometry)
    , m_videoPlane(other.m_videoPlane)
    , m_isVideoPlaneEnabled(other.m_isVideoPlaneEnabled)
    , m_isSettingsLocked(other.m_isSettingsLocked)
    , m_isFrustumVisible(other.m_isFrustumVisible)
    , m_centreOfInterest(other.m_centreOfInterest)
    , m_fStop(other.m_fStop)
    , m_focusDistance(other.m_focusDistance)
    , m_shutterAngle(other.m_shutterAngle)
    , m_overscanRatio(other.m_overscanRatio)
    , m_filmGateDrawMode(other.m_filmGateDrawMode)
    , m_frustumGeometry(other.m_frustumGeometry)
    , m_focalLength(other.getVPFocalLength())
    , m_cameraMode(other.m_cameraMode)
    , m_cameraType(other.m_cameraType)
{
    bindValueHandles();
}

CameraData::~CameraData()
{
    // The viewport camera goes first, since it points at this node and perhaps at its video plane.
    // The handles are cleared next, as their payload is this object.
    unregisterViewportCamera();
    m_fieldOfViewValue.clear();
    m_focalLengthValue.clear();
}

void CameraData::registerProperties()
{
    const std::string& className = getStaticTypeName<CameraData>();
    const std::string& parentName = getStaticTypeName<TransformNode>();
    addCameraBindings(ReflectionRegistry::getInstance().getClassSymbols(className, parentName));
    addCameraBindings(ReflectionRegistry::getSecondaryInstance().getClassSymbols(className, parentName));
}

// Assigns a fresh geometry into the same member, so the address given to a body render object
// stays the same. The first three parameters are the scale along each axis.
void CameraData::resetBodyGeometry()
{
    m_bodyGeometry = Geometry(Geometry::File);
    for (int i = 0; i < 3; ++i)
        *m_bodyGeometry.getParamPtr(i) = kBodyScale;
    m_bodyGeometry.setFileName(kBodyShapeName);
    m_bodyGeometry.setRendered(true);
    m_bodyGeometry.setDirty();
}

// The focal length is kept twice: the atomic is the value that is edited, and the frustum
// parameter is the copy used for drawing, which prepareRenderObject refreshes.
void CameraData::setFrustumDefaults()
{
    m_focalLength.store(kDefaultFocalLength, std::memory_order_relaxed);
    *m_frustumGeometry.getParamPtr(FOCAL_LENGTH) = kDefaultFocalLength;
    *m_frustumGeometry.getParamPtr(APERTURE_X) = kDefaultApertureX;
    *m_frustumGeometry.getParamPtr(APERTURE_Y) = kDefaultApertureY;
    *m_frustumGeometry.getParamPtr(FRONT_CUT_PLANE) = kDefaultFrontCutPlane;
    *m_frustumGeometry.getParamPtr(BACK_CUT_PLANE) = kDefaultBackCutPlane;
    *m_frustumGeometry.getParamPtr(SQUEEZE_RATIO) = kDefaultSqueezeRatio;
}

// Clears both handles and ties them directly to this object. They have to use the VP accessors:
// getFocalLength itself reads through the handle, so binding it here would make it call itself
// without end.
void CameraData::bindValueHandles()
{
    m_focalLengthValue.clear();
    m_focalLengthValue.setTypeWord(CameraFocalValueBinding::instance());
    m_focalLengthValue.setPayloadPointer(this);
    m_fieldOfViewValue.clear();
    m_fieldOfViewValue.setTypeWord(CameraFieldOfViewValueBinding::instance());
    m_fieldOfViewValue.setPayloadPointer(this);
}

// Rebinding drops whatever source was put into the two handles by way of getChannelValuePtr; the
// base class then does the same for its own channels.
void CameraData::resetAllChannelSources()
{
    bindValueHandles();
    TransformNode::resetAllChannelSources();
}

// The copy still bears the original's name. It becomes unique when attachViewportCamera registers
// the copy with an input.
std::unique_ptr<ObjectNode> CameraData::clone()
{
    auto copy = std::make_unique<CameraData>(*this);
    copy->setDirtyRecursive();
    return copy;
}

// ---------------------------------------------------------- names

std::string CameraData::getCameraTypeName() const
{
    return cameraTableEntry(kProjectionNames, m_cameraType);
}

std::string CameraData::getCameraModeName() const
{
    return cameraTableEntry(kCameraModeNames, m_cameraMode);
}

std::string CameraData::getFilmGateDrawModeName() const
{
    return cameraTableEntry(kFilmGateNames, m_filmGateDrawMode);
}

// The settings lock is tested here because setCameraType does not test it.
void CameraData::setCameraTypeName(const std::string& name)
{
    if (m_isSettingsLocked)
        return;
    setCameraType(cameraNameIndex(kProjectionNames, name, PERSPECTIVE));
}

// The new mode shows its effect at the next orbit, when keepUpright looks at it.
void CameraData::setCameraModeName(const std::string& name)
{
    if (m_isSettingsLocked)
        return;
    m_cameraMode = cameraNameIndex(kCameraModeNames, name, FREE);
}

// One older word for a visible gate is not in the table and is mapped to LINE first;
// loadFromXMLElement accepts it in the same way.
void CameraData::setFilmGateDrawModeName(const std::string& name)
{
    if (m_isSettingsLocked)
        return;
    setFilmGateDrawMode(name == kFilmGateLegacyOn ? LINE : cameraNameIndex(kFilmGateNames, name, NONE));
}

// Each projection has its own viewport camera class, so a change of type has to replace the
// registered object. The old one is removed first, because attachViewportCamera returns early
// while one exists, and the type is stored before attaching, because it selects the class. The
// input pointer survives the removal.
void CameraData::setCameraType(int type)
{
    if (type == m_cameraType)
        return;
    unregisterViewportCamera();
    m_cameraType = type;
    if (m_viewportInput)
        attachViewportCamera(m_viewportInput);
}

// ---------------------------------------------------------- lens and film back

float CameraData::readAtViewedFrame(const ExprParser::ValuePtr& handle) const
{
    // The scope has to be a named object: a temporary would be destroyed at the end of its own
    // statement, before the handle is read.
    const CameraEvaluationScope viewedFrame;
    return handle.getType()->getReal(handle);
}

// Goes through the handle, so a source placed in it counts, whereas getVPFocalLength is the plain
// accessor the handle is bound to by default.
float CameraData::getFocalLength() const
{
    return readAtViewedFrame(m_focalLengthValue);
}

// Tests no settings lock, which lets loading store a lens into a locked camera. The frustum's own
// parameter is not written here, just marked as out of date. Relaxed order is enough because no
// other data is published through this value.
void CameraData::setVPFocalLength(float value)
{
    m_focalLength.store(value, std::memory_order_relaxed);
    m_frustumGeometry.setDirty();
}

// The vertical angle in degrees, from half the film height over the focal length. Apertures are in
// inches and the focal length in millimetres: with aperture Y 1, overscan 1 and focal length 12.7,
// h is 12.7, its ratio is 1, and the angle is 2 * 45 = 90.
float CameraData::getVPFieldOfView() const
{
    const double focalLength = readAtViewedFrame(m_focalLengthValue);
    double h = static_cast<double>(getApertureY()) * m_overscanRatio * kHalfInchInMillimetres;
    // A perspective picture wider than its viewport opens the vertical angle by the ratio of the
    // two. In the example above, a picture ratio of 2 in a square viewport doubles h to 25.4, and
    // the angle becomes about 126.9 degrees.
    if (m_viewportCamera && m_cameraType == PERSPECTIVE) {
        const float p = getPictureRatio() * m_overscanRatio;
        const double a = m_viewportCamera->getAspectRatio();
        if (p > a)
            h *= p / a;
    }
    return static_cast<float>(2.0 * std::atan(h / focalLength) * kDegreesPerRadian);
}

void CameraData::setVPFieldOfView(float degrees)
{
    const double h = static_cast<double>(getApertureX()) * m_overscanRatio * kHalfInchInMillimetres;
    setVPFocalLength(static_cast<float>(h / std::tan(degrees * kRadiansPerDegree * 0.5)));
}

// The common path for the lens values that live in the frustum geometry. The change object is made
// before the write and lasts to the end of the method, so the dirty mark is covered by it as well.
void CameraData::setFrustumParam(FrustumParam param, float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    requireCameraLock("a camera's lens");
    *m_frustumGeometry.getParamPtr(param) = value;
    m_frustumGeometry.setDirty();
}

// The focal length does not go through setFrustumParam, because its edited value is the atomic and
// not the frustum parameter. Without a World there is no cursor to move and the value is just
// stored.
void CameraData::setFocalLength(float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    requireCameraLock("a camera's lens");
    // The lens is edited at the frame the user looks at.
    if (World* world = World::getInstance())
        world->getSimulationCursor() = world->getPlaybackCursor();
    setVPFocalLength(value);
}

void CameraData::setApertureX(float value)
{
    setFrustumParam(APERTURE_X, value);
}

void CameraData::setApertureY(float value)
{
    setFrustumParam(APERTURE_Y, value);
}

void CameraData::setFrontCutPlane(float value)
{
    setFrustumParam(FRONT_CUT_PLANE, value);
}

void CameraData::setBackCutPlane(float value)
{
    setFrustumParam(BACK_CUT_PLANE, value);
}

void CameraData::setSqueezeRatio(float value)
{
    // The view volume is as wide as the squeeze makes it, so the shape is
    // marked changed like the other lens values; otherwise the frustum
    // drawn would keep its old width.
    setFrustumParam(SQUEEZE_RATIO, value);
}

void CameraData::setPictureRatio(float ratio)
{
    if (m_isSettingsLocked)
        return;
    setApertureX(getApertureX() * ratio / getPictureRatio());
}

// Overscan is held by the node and not by the frustum geometry, so the frustum shape needs no
// dirty mark.
void CameraData::setOverscanRatio(float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    requireCameraLock("a camera's lens");
    m_overscanRatio = value;
}

// Changes the distance alone: the camera stays put and its centre-of-interest point slides along
// the line of sight. dolly does the opposite and keeps the point.
void CameraData::setCentreOfInterest(float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    requireCameraLock("a camera's centre of interest");
    m_centreOfInterest = value;
    // The change may have no handle, or a handle without a renderer; then there is no tool to
    // refresh.
    if (change.getHandle() && change.getHandle()->renderer)
        change.getHandle()->refreshCurrentTool();
}

void CameraData::setCameraMode(int mode)
{
    if (m_isSettingsLocked)
        return;
    m_cameraMode = mode;
}

void CameraData::setFilmGateDrawMode(int mode)
{
    DisplayDataChange change;
    requireCameraLock("a camera's film gate");
    m_filmGateDrawMode = mode;
}

// The movie is opened before the viewport camera gets the plane, and on switching off the plane is
// taken away before the movie closes, so the viewport camera is not left with a closed one. An
// unchanged value must not return early: attachViewportCamera passes the current flag to equip a
// new viewport camera.
void CameraData::setIsVideoPlaneEnabled(bool enabled)
{
    DisplayDataChange change;
    requireCameraLock("a camera's video plane");
    m_isVideoPlaneEnabled = enabled;
    if (enabled)
        m_videoPlane.openMovieWithOwnTiming();
    if (m_viewportCamera)
        m_viewportCamera->setVideoPlane(enabled ? &m_videoPlane : nullptr);
    if (!enabled)
        m_videoPlane.closeMovie();
}

// ---------------------------------------------------------- frustum and visibility

bool CameraData::isFrustumVisible() const
{
    // The frustum lives in the node's compound: without it, it is gone.
    if (m_frustumRenderObject && getRenderObject())
        return m_frustumRenderObject->isVisible();
    return m_isFrustumVisible;
}

void CameraData::setFrustumVisible(bool visible)
{
    if (m_frustumRenderObject && getRenderObject())
        m_frustumRenderObject->setVisible(visible);
    // Kept even when a render object took the value, because createRenderObject gives the flag to
    // the next frustum it makes.
    m_isFrustumVisible = visible;
}

void CameraData::setVisibility(bool visible)
{
    TransformNode::setVisibility(visible);
    setFrustumVisible(visible);
}

// ---------------------------------------------------------- viewport camera

void CameraData::attachViewportCamera(Input* input)
{
    // A registered viewport camera stays with the input that holds it, so
    // detaching (and the destructor) still reach that input.
    if (m_viewportCamera)
        return;
    // Stored even when null; makeNameUnique then leaves names as they are, having no cameras to
    // compare with.
    m_viewportInput = input;
    if (!input)
        return;
    std::string name = getName();
    makeNameUnique(name);
    ObjectNode::setName(name);
    // Camera keeps the addresses of these flags and reads them whenever it draws or orbits, so
    // they need static storage; plain locals would be gone when this method returns.
    static constexpr bool kYUp = kViewportCameraYUp;
    static constexpr bool kOrthoLock = kViewportCameraOrthoLock;
    std::unique_ptr<Camera> camera;
    if (m_cameraType == ORTHOGONAL)
        camera = std::make_unique<QXCamera::Orthogonal>(&kYUp, &kOrthoLock);
    else
        camera = std::make_unique<QXCamera::CentralProjection>(&kYUp, &kOrthoLock);
    // Has to come before registration: a viewport camera showing a scene camera answers getName
    // with that camera's name, which was made unique above.
    camera->setSceneCamera(this);
    // Taken before the move below, which leaves the unique_ptr empty.
    Camera* made = camera.get();
    // A refused registration destroys the camera: only a registered one is
    // kept, so no pointer is left to a camera that is gone.
    input->registerCamera(std::move(camera));
    m_viewportCamera = made;
    // Goes through the setter to open the movie if needed and to hand the plane to the new
    // viewport camera. After loading, this is where an enabled video plane gets its movie.
    setIsVideoPlaneEnabled(m_isVideoPlaneEnabled);
}

// The member is cleared before the input removes the camera, so code reached during the removal
// finds no viewport camera here. The input pointer is kept, which lets setCameraType attach again.
void CameraData::detachViewportCamera()
{
    if (!m_viewportInput)
        return;
    Camera* camera = m_viewportCamera;
    m_viewportCamera = nullptr;
    if (camera)
        m_viewportInput->removeCamera(camera);
}

void CameraData::unregisterViewportCamera()
{
    if (m_viewportCamera)
        detachViewportCamera();
}

// Compares with all names the input holds. A camera that is registered would collide with its own
// name, which is why setName builds its list itself in that case.
void CameraData::makeNameUnique(std::string& name)
{
    if (!m_viewportInput)
        return;
    std::vector<std::string> names;
    m_viewportInput->getCameraNames(names);
    ::makeUniqueName(names, name);
}

void CameraData::setName(const std::string& name)
{
    std::string unique = name;
    if (!m_viewportCamera) {
        makeNameUnique(unique);
        ObjectNode::setName(unique);
        return;
    }
    // The viewport camera is held under the new name rather than made
    // again: the viewports showing this camera keep showing it. Its own
    // name does not count as taken.
    const std::string old = getName();
    // The input can be used without a test here: attachViewportCamera makes a viewport camera only
    // after it has stored an input that is not null.
    std::vector<std::string> names;
    m_viewportInput->getCameraNames(names);
    // With "A" and "B" registered, setting "B" on the camera already called "B" leaves the name
    // free, whereas "A" still counts as taken.
    std::erase(names, old);
    ::makeUniqueName(names, unique);
    // The input looks the camera up by its old name, which was copied earlier; the node takes the
    // new name after that.
    m_viewportInput->renameCamera(old, unique);
    ObjectNode::setName(unique);
}

// ---------------------------------------------------------- scripts and properties

ExprParser::ValuePtr CameraData::getSymbol(const std::string& name)
{
    // The two animatable names are answered before the base class is asked, so they win over
    // whatever it would find under them.
    if (name == kAnimatableValueNames[0])
        return ExprParser::ValuePtr::proxy(m_focalLengthValue);
    if (name == kAnimatableValueNames[1])
        return ExprParser::ValuePtr::proxy(m_fieldOfViewValue);
    return TransformNode::getSymbol(name);
}

// Gives out the address of the member itself, so a caller can replace its source. The pointer is
// valid as long as the node lives.
ExprParser::ValuePtr* CameraData::getChannelValuePtr(const std::string& name)
{
    if (name == kAnimatableValueNames[0])
        return &m_focalLengthValue;
    if (name == kAnimatableValueNames[1])
        return &m_fieldOfViewValue;
    return TransformNode::getChannelValuePtr(name);
}

PropertyIterator CameraData::getChildIterator(int token)
{
    // The token is looked up on the first call and kept. A switched-off video plane yields an
    // empty iterator, so its properties are not listed.
    static const int kVideoPlaneToken = XMLNames::getToken(VideoPlaneData::kElementName);
    if (token == kVideoPlaneToken)
        return m_isVideoPlaneEnabled ? PropertyIterator(static_cast<PropertySource*>(&m_videoPlane))
                                     : PropertyIterator();
    return TransformNode::getChildIterator(token);
}

int CameraData::getTypeToken(int)
{
    static const int kCameraToken = XMLNames::getToken(kElementName);
    return kCameraToken;
}

// ---------------------------------------------------------- render objects

Renderable* CameraData::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    // The cast gives null when the handle's input is of another kind, and the node then gets no
    // viewport camera. On later calls a registered one is kept whatever input comes in.
    attachViewportCamera(dynamic_cast<Input*>(handle->getInput()));
    Renderable* body = nullptr;
    // A buffered node hands over its buffer index, any other the address of its matrix at the
    // current buffer position.
    if (isBuffered())
        body = handle->createRenderObjectForGeometry(&m_bodyGeometry, getBufferIndex(), this, std::string());
    else
        body = handle->createRenderObject(&m_bodyGeometry, &getTMForBuffer(FrameBufferPositions::getCurrent()), this,
                                          std::string());
    if (body) {
        body->setDrawModeFlag(RenderGlobals::Wireframe, true);
        body->setDrawModeFlag(RenderGlobals::Unlit, true);
    }
    Renderable* compound = handle->createCompoundRenderable(body);
    if (m_viewportCamera)
        m_viewportCamera->setSceneCamera(this);
    // Static, so that its address stays valid however long the frustum's render object uses it.
    // The frustum hangs in the node's compound and needs no placement of its own.
    static const QX::Matrix4 kOwnFrame;
    m_frustumRenderObject = handle->createRenderObject(&m_frustumGeometry, &kOwnFrame, nullptr, std::string());
    if (m_frustumRenderObject)
        m_frustumRenderObject->setVisible(m_isFrustumVisible);
    if (!compound) {
        // Nothing can hold the frustum; the body alone is drawn.
        m_frustumRenderObject = nullptr;
        // With the pointer cleared, isFrustumVisible and setFrustumVisible fall back to the stored
        // flag.
        return body;
    }
    if (m_frustumRenderObject)
        compound->addRenderable(m_frustumRenderObject);
    return compound;
}

// An animated focal length changes from frame to frame without any setter being called, so the
// frustum's copy is fetched again here and the shape marked changed each time.
void CameraData::prepareRenderObject()
{
    const float focalLength = readAtViewedFrame(m_focalLengthValue);
    *m_frustumGeometry.getParamPtr(FOCAL_LENGTH) = focalLength;
    m_frustumGeometry.setDirty();
}

// ---------------------------------------------------------- reset and the element

void CameraData::reset()
{
    // First of all, because the viewport camera may point at the video plane reset below. It also
    // lets the type change without replacing anything, and setName take its short path. Reset does
    // not register a new one.
    unregisterViewportCamera();
    resetBodyGeometry();
    setFrustumDefaults();
    // Plain assignments from here on: the setters would return without effect on a locked camera,
    // and the lock is released near the end.
    m_centreOfInterest = kDefaultCentreOfInterest;
    m_fStop = kDefaultFStop;
    m_focusDistance = kDefaultFocusDistance;
    m_shutterAngle = kDefaultShutterAngle;
    m_overscanRatio = kDefaultOverscanRatio;
    m_filmGateDrawMode = kResetFilmGateDrawMode;
    m_cameraType = PERSPECTIVE;
    m_cameraMode = FREE;
    m_isVideoPlaneEnabled = false;
    m_videoPlane.reset();
    TransformNode::reset();
    // The input is still known, so the default name is made unique among the cameras registered
    // there.
    setName(kDefaultName);
    m_frustumGeometry.setDirty();
    m_isSettingsLocked = false;
    m_isFrustumVisible = false;
    // Also reaches an existing render object, which the flag alone would leave visible.
    setFrustumVisible(false);
}

AdvXMLParser::Element& CameraData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kElementName);
    // The base node's data goes into the camera's own element, where loadFromXMLElement passes the
    // same element to the base class.
    TransformNode::saveToXMLElement(element);
    element.addAttribute("type").setValue(getCameraTypeName());
    element.addAttribute("mode").setValue(getCameraModeName());
    // Each number written with writeCameraFloat is read back by the same name through the lens
    // table in loadFromXMLElement; a new one has to be added in both places.
    writeCameraFloat(element, "apertureX", getApertureX());
    writeCameraFloat(element, "apertureY", getApertureY());
    writeCameraFloat(element, "squeezeRatio", getSqueezeRatio());
    writeCameraFloat(element, "overscan", m_overscanRatio);
    // Writes the plain value; getFocalLength would instead read through the handle at the viewed
    // frame.
    writeCameraFloat(element, "focalLength", getVPFocalLength());
    writeCameraFloat(element, "centreOfInterest", m_centreOfInterest);
    writeCameraFloat(element, "frontCutPlane", getFrontCutPlane());
    writeCameraFloat(element, "backCutPlane", getBackCutPlane());
    element.addAttribute("filmGate").setValue(getFilmGateDrawModeName());
    element.addAttribute("videoPlaneEnabled").setBoolValue(m_isVideoPlaneEnabled);
    element.addAttribute("settingsLocked").setBoolValue(m_isSettingsLocked);
    element.addAttribute("frustumVisible").setBoolValue(isFrustumVisible());
    m_videoPlane.saveToXML(element);
    writeCameraFloat(element, "focusDistance", m_focusDistance);
    writeCameraFloat(element, "fStop", m_fStop);
    writeCameraFloat(element, "shutterAngle", m_shutterAngle);
    return element;
}

void CameraData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // Gives every value its default before reading and unregisters the viewport camera, so this
    // camera's former name does not count as taken below.
    reset();
    {
        // The node's channels are found by its full name, so the name is
        // made unique before the animation is read: a name another camera
        // holds would read into that camera's channels.
        AdvXMLParser::Attribute& nameAttribute = element.getAttribute("name");
        std::string unique = nameAttribute.getValue();
        makeNameUnique(unique);
        std::unique_ptr<CameraAttributeSwap> renamed;
        // A null attribute must not be written to, and an unchanged name needs no swap. The swap
        // ends with this block, so the element keeps the name it came with while the node keeps
        // the unique one.
        if (!AdvXMLParser::XMLNode::isNull(nameAttribute) && unique != nameAttribute.getValue())
            renamed = std::make_unique<CameraAttributeSwap>(nameAttribute, unique);
        TransformNode::loadFromXMLElement(element);
    }
    const AdvXMLParser::Element& body = element.getElement("Geometry");
    if (!AdvXMLParser::XMLNode::isNull(body))
        m_bodyGeometry.loadFromXML(body);
    // Assigned directly, as reset has left no viewport camera to replace; the next
    // attachViewportCamera picks its class by this type.
    m_cameraType = cameraNameIndex(kProjectionNames, element.getAttribute("type").getValue(), PERSPECTIVE);
    m_cameraMode = cameraNameIndex(kCameraModeNames, element.getAttribute("mode").getValue(), FREE);
    // Absent lens values keep their reset values: 0 would make the frustum
    // infinite and the field of view and picture ratio meaningless.
    float focalLength = getVPFocalLength();
    // Pairs each attribute with the place its value goes to. The focal length uses a local, since
    // an atomic cannot be filled through a float pointer.
    const struct {
        const char* name;
        float* value;
    } lens[] = {
        {"apertureX", m_frustumGeometry.getParamPtr(APERTURE_X)},
        {"apertureY", m_frustumGeometry.getParamPtr(APERTURE_Y)},
        {"focalLength", &focalLength},
        {"centreOfInterest", &m_centreOfInterest},
        {"squeezeRatio", m_frustumGeometry.getParamPtr(SQUEEZE_RATIO)},
        {"frontCutPlane", m_frustumGeometry.getParamPtr(FRONT_CUT_PLANE)},
        {"backCutPlane", m_frustumGeometry.getParamPtr(BACK_CUT_PLANE)},
        {"overscan", &m_overscanRatio},
        {"focusDistance", &m_focusDistance},
        {"fStop", &m_fStop},
        {"shutterAngle", &m_shutterAngle},
    };
    // Just the flag is set here. The movie is opened when attachViewportCamera passes the flag to
    // setIsVideoPlaneEnabled.
    m_isVideoPlaneEnabled = element.getAttribute("videoPlaneEnabled").getBoolValue();
    const AdvXMLParser::Element& videoPlane = element.getElement(VideoPlaneData::kElementName);
    if (!AdvXMLParser::XMLNode::isNull(videoPlane))
        m_videoPlane.loadFromXML(videoPlane);
    const AdvXMLParser::Attribute& locked = element.getAttribute("settingsLocked");
    // An element without the attribute takes its lock from getAddToFrameBuffer, asked after the
    // base node has been read.
    m_isSettingsLocked = AdvXMLParser::XMLNode::isNull(locked) ? getAddToFrameBuffer() : locked.getBoolValue();
    // The lock may be on by now, so the values are written through the pointers; the setters would
    // drop them.
    for (const auto& value : lens)
        if (hasCameraFloat(element, value.name))
            *value.value = readCameraFloat(element, value.name);
    setVPFocalLength(focalLength);
    const AdvXMLParser::Attribute& gate = element.getAttribute("filmGate");
    // An absent gate keeps the mode set by reset, while a word that is not in the table gives
    // NONE.
    if (!AdvXMLParser::XMLNode::isNull(gate)) {
        const std::string text = gate.getValue();
        m_filmGateDrawMode = text == kFilmGateLegacyOn ? LINE : cameraNameIndex(kFilmGateNames, text, NONE);
    }
    setFrustumVisible(element.getAttribute("frustumVisible").getBoolValue());
    m_frustumGeometry.setDirty();
}

// ---------------------------------------------------------- navigation

QX::Matrix4 CameraData::getViewedTransform()
{
    QX::Matrix4 transform;
    // Reads the same frame that setViewedTransform writes; the navigation below relies on the two
    // matching.
    getTM(transform, WorldFrame, FrameBufferPositions::getViewed());
    return transform;
}

void CameraData::setViewedTransform(const QX::Matrix4& transform)
{
    setWorldTransform(WorldFrame, transform, FrameBufferPositions::getViewed());
}

const QX::Vector4& CameraData::getCentreOfInterestPoint()
{
    // The point lies the centre-of-interest distance ahead: an unturned camera at (0, 0, 10) with
    // distance 4 looks at (0, 0, 6). The returned reference is to a member that the next call
    // overwrites, so a caller that needs the old point copies it.
    const QX::Matrix4 transform = getViewedTransform();
    m_centreOfInterestPoint = matrixRow(transform, 3) - matrixRow(transform, 2) * m_centreOfInterest;
    return m_centreOfInterestPoint;
}

// The inverse of getCentreOfInterestPoint: it moves the camera without turning it, until the point
// lies at the current distance. For point (0, 0, 6) and distance 4, an unturned camera goes to (0,
// 0, 10).
void CameraData::setCentreOfInterestPoint(const QX::Vector4& point)
{
    if (m_isSettingsLocked)
        return;
    QX::Matrix4 transform = getViewedTransform();
    setMatrixRow(transform, 3, point + matrixRow(transform, 2) * m_centreOfInterest);
    transform(3, 3) = 1.0f;
    setViewedTransform(transform);
}

QX::Vector4 CameraData::getUpVector()
{
    return matrixRow(getViewedTransform(), 1);
}

const QX::Matrix4& CameraData::getViewMatrix()
{
    // The inverse of the world transform. invertRigid suits a transform made of a rotation and a
    // translation, without scale. The result is a member, overwritten by the next call.
    m_viewMatrix = getViewedTransform();
    m_viewMatrix.invertRigid();
    return m_viewMatrix;
}

void CameraData::dolly(float amount)
{
    if (m_isSettingsLocked)
        return;
    // Copied before the distance changes; computed afterwards, the point would already have moved.
    const QX::Vector4 point = getCentreOfInterestPoint();
    // The step is the height of the view at the centre of interest times the amount. Without a
    // viewport camera it comes from the lens: distance 100, aperture Y 1 and focal length 25.4
    // give a height of 100, so an amount of 0.1 moves the camera from 100 to 110.
    const float step = m_viewportCamera
                           ? m_viewportCamera->getViewSizeAtDepth(m_centreOfInterest)
                           : static_cast<float>(std::fabs(m_centreOfInterest * getApertureY() * kMillimetresPerInch
                                                          / getFocalLength()));
    m_centreOfInterest += step * amount;
    // Keeps a strong inward dolly from carrying the camera through the point.
    if (m_centreOfInterest < kMinimumCentreOfInterest)
        m_centreOfInterest = kMinimumCentreOfInterest;
    // Turns the new distance into a move of the camera. Without this call the point would shift
    // and the camera stay.
    setCentreOfInterestPoint(point);
}

void CameraData::orbitAroundUpAxis(float angle)
{
    if (m_isSettingsLocked)
        return;
    // The up vector from before the turn, which keepUpright needs as its reference.
    const QX::Vector4 up = getUpVector();
    QX::Matrix4 transform = getViewedTransform();
    // The axis runs through the centre of interest, so the distance to it does not change.
    transform.rotateAbout(up, getCentreOfInterestPoint(), -angle);
    setViewedTransform(transform);
    // Called after the write, because keepUpright reads the viewed transform again.
    keepUpright(up);
}

void CameraData::orbitAroundSideAxis(float angle)
{
    if (m_isSettingsLocked)
        return;
    const QX::Vector4 up = getUpVector();
    QX::Matrix4 transform = getViewedTransform();
    // Turning about the side axis leaves the old and new up vectors with a dot product equal to
    // the cosine of the step: 60 degrees gives 0.5. A step that falls under the minimum is dropped
    // whole, before anything is written.
    transform.rotateAbout(matrixRow(transform, 0), getCentreOfInterestPoint(), -angle);
    // Over the pole the camera would stand on its head.
    if (matrixRow(transform, 1).dot(up) < kMinimumUpAlignment)
        return;
    setViewedTransform(transform);
    keepUpright(up);
}

// Moves against the displacement: (1, 0, 0) takes a camera from (0, 0, 10) to (-1, 0, 10). The
// centre of interest moves along, since it is derived from the transform and the distance is
// unchanged.
void CameraData::track(const QX::Vector4& displacement)
{
    if (m_isSettingsLocked)
        return;
    QX::Matrix4 transform = getViewedTransform();
    for (int c = 0; c < 3; ++c)
        transform(3, c) -= displacement[c];
    setViewedTransform(transform);
}

void CameraData::resetTransform()
{
    if (m_isSettingsLocked)
        return;
    setViewedTransform(QX::Matrix4());
    m_centreOfInterest = kDefaultCentreOfInterest;
}

// Outside FREE mode, removes the roll an orbit brought in. The viewing axis z is kept; the side
// axis becomes the old up crossed with z, and the new up is z crossed with that side.
void CameraData::keepUpright(const QX::Vector4& previousUp)
{
    if (m_cameraMode == FREE)
        return;
    QX::Matrix4 transform = getViewedTransform();
    const QX::Vector4 z = matrixRow(transform, 2);
    const QX::Vector4 x = QX::Vector4::cross(previousUp, z);
    setMatrixRow(transform, 0, x);
    setMatrixRow(transform, 1, QX::Vector4::cross(z, x));
    // The cross products shorten when the old up is not square to z. With up (0, 1, 0) and z (0,
    // 0.6, 0.8) the side is (0.8, 0, 0) and the new up (0, 0.64, -0.48), both of length 0.8, so
    // they are brought back to unit length here.
    transform.orthonormalizeIfNeeded(kUprightOrthonormalTolerance);
    setViewedTransform(transform);
}


} // namespace QXData
