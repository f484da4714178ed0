/*
 * Implements a locator node: a transform with a parametric shape and a material that its render
 * object reads in place. The shape, material and transform setters take the renderer's lock before
 * they write. If a frame buffer position is current when the render object is created, the locator
 * also takes a transform slot and a colour slot, and playback brings the colour back through
 * onFrameBufferMoved. Construction joins the World's playback cursor; destruction leaves it,
 * removes the render object and returns the colour slot, checking first that the World still owns
 * what was joined.
 */
#include "render/utility/HelperGraphic.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "render/primitives/Sensor.h"
#include "render/renderer/RenderObject.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <array>

namespace {

using LocatorKind = Primitives::Sensor::DisplayKind;

// Pairs the name used by setType and the stored form with the code written to the shape. Renaming
// an entry breaks the match with names already stored, and the array size has to grow with a new
// entry.
constexpr std::array<HelperGraphic::GraphicType, 11> kLocatorGraphicTypes = {{
    {"Disk Locator", LocatorKind::ScreenLocator},
    {"Ball Locator", LocatorKind::Ball},
    {"Cross Locator", LocatorKind::Cross},
    {"Cube Locator", LocatorKind::Cube},
    {"Line", LocatorKind::Line},
    {"Stippled Line", LocatorKind::StippledLine},
    {"Arrow", LocatorKind::Arrow},
    {"Spiral Arrow", LocatorKind::Spiral},
    {"Axis", LocatorKind::Axes},
    {"Plane", LocatorKind::Plane},
    {"Box", HelperGraphic::kBoxCode},
}};

// The shape's parameters: size, type code, line axis.
constexpr int kSizeParam = 0;
// The parameters share one vector of floats, so the type code and axis index are cast to float
// when written.
constexpr int kTypeParam = 1;
constexpr int kAxisParam = 2;

// Shared by loading and saving, so the two sides cannot drift apart.
constexpr const char* kLocatorTypeAttribute = "graphicType";
constexpr const char* kLocatorSizeAttribute = "scale";
constexpr const char* kLocatorAxisAttribute = "lineAxis";
constexpr const char* kLocatorMaterialElement = "Material";
constexpr const char* kLocatorColourRefusedText = "A locator keeps its colour: ";

// Asks for the World on each call instead of keeping a pointer, since a locator may exist before
// or after it. The result is null without one.
Renderer* locatorWorldRenderer()
{
    World* world = World::getInstance();
    return world ? world->getRenderer().renderer : nullptr;
}

// Each setter below takes the lock for its write itself; this keeps it so.
void requireLocatorLock(const char* state)
{
    RendererLock::requireHeld(locatorWorldRenderer(), state);
}

} // namespace

std::span<const HelperGraphic::GraphicType> HelperGraphic::getGraphicTypes()
{
    return kLocatorGraphicTypes;
}

// The name and the code in the vector must belong to the same table entry; here both are the ball.
HelperGraphic::HelperGraphic()
    : m_type("Ball Locator"),
      m_shape(Geometry::Sensor,
              QX::Vector3(1.0f, static_cast<float>(LocatorKind::Ball), static_cast<float>(kDefaultLineAxis)))
{
    listenToPlayback();
}

HelperGraphic::HelperGraphic(const HelperGraphic& other)
    : TransformNode(other),
      LoadableFromXML(other),
      HasBufferedVector(other),
      FrameBufferPlaybackEventListener(other),
      HelperGraphicInterface(other),
      m_size(other.m_size),
      m_material(other.m_material),
      m_type(other.m_type),
      m_shape(other.m_shape),
      m_fsmVisibility(other.m_fsmVisibility),
      m_lineAxis(other.m_lineAxis)
{
    // The cursor knows listeners by address, so copying the listener base does not enrol the copy;
    // it has to join by itself.
    listenToPlayback();
}

// The render object points at m_shape and m_material, so it must go in this body, before the
// members are destroyed.
HelperGraphic::~HelperGraphic()
{
    stopListening();
    discardRenderObject();
    releaseColourSlot();
}

// Remembers which cursor was joined so that stopListening can later tell whether the World still
// has that one. Without a World there is nothing to join.
void HelperGraphic::listenToPlayback()
{
    World* world = World::getInstance();
    if (!world)
        return;
    m_playbackCursor = &world->getPlaybackCursor();
    m_playbackCursor->addPlaybackListener(this);
}

// The stored pointer is only compared until it matches the live World's cursor, so one left from
// an earlier World is dropped without being followed. Clearing it makes a second call do nothing.
void HelperGraphic::stopListening()
{
    World* world = World::getInstance();
    // A World that went first took its cursor and listeners with it.
    if (m_playbackCursor && world && &world->getPlaybackCursor() == m_playbackCursor)
        m_playbackCursor->removePlaybackListener(this);
    m_playbackCursor = nullptr;
}

// An index has meaning only in the buffer that issued it, so it is handed back only if the World
// still has that buffer. The fields are reset either way, and a repeated call finds nothing to
// release.
void HelperGraphic::releaseColourSlot()
{
    World* world = World::getInstance();
    if (m_bufferedColourIndex != kColourNotRegistered && world && &world->getFrameBuffer() == m_colourBuffer)
        m_colourBuffer->unregisterVector(m_bufferedColourIndex);
    m_bufferedColourIndex = kColourNotRegistered;
    m_colourBuffer = nullptr;
}

void HelperGraphic::discardRenderObject()
{
    Renderable* object = getRenderObject();
    if (!object)
        return;
    // The drawing reads this locator's shape and material: it must not
    // outlive them in the compound that holds it.
    const RendererLock lock(locatorWorldRenderer());
    requireLocatorLock("a locator's render object");
    // The node forgets the object first, so getRenderObject cannot hand out something about to be
    // deleted.
    setRenderObject(nullptr);
    Renderable* container = object->getContainer();
    if (!container)
        return;
    // A compound lets its member go; a list takes the entry out.
    container->removeRenderable(object);
    // If the object still names this container, the removal did not cut the link, so it is cut
    // here before the delete.
    if (object->getContainer() == container)
        object->detachFromContainer();
    delete object;
}

// --- Script type ---------------------------------------------------------------

void HelperGraphic::registerBindings()
{
    using namespace ExprParser;
    using C = HelperGraphic;
    // Fetches this class's symbol table with TransformNode as its base. Each binding pairs a
    // script name with a getter and a setter passed as template arguments, so a wrong signature
    // fails to compile.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<HelperGraphic>(), getStaticTypeName<TransformNode>());
    // Writing this scales the axes of the current transform; m_size, the shape's own size, stays
    // as it is.
    addBinding(table, "scale", ReadWriteMethodType<C, float, &C::getFSMScale, float, &C::setFSMScale>::instance());
    addBinding(table, "type",
               ReadWriteMethodType<C, const std::string&, &C::getType, const std::string&, &C::setType>::instance());
    addBinding(table, "Color",
               ReadWriteMethodType<C, QX::Vector3, &C::getColour, const QX::Vector3&, &C::setColour>::instance());
    addBinding(table, "alpha", ReadWriteMethodType<C, float, &C::getFSMAlpha, float, &C::setFSMAlpha>::instance());
    addBinding(table, "lineAxis",
               ReadWriteMethodType<C, std::string, &C::getLineAxisName, const std::string&,
                                   &C::setLineAxisName>::instance());
    addBinding(table, "visible",
               ReadWriteMethodType<C, bool, &C::getFSMVisibility, bool, &C::setFSMVisibility>::instance());
    addBinding(table, "Position",
               ReadWriteMethodType<C, QX::Vector3, &C::getPosition, const QX::Vector3&, &C::setPosition>::instance());
    // The names from here to Vector are different forms of the one rotation in the current
    // transform, so writing one changes what the others read.
    addBinding(table, "OrientationTS",
               ReadWriteMethodType<C, QX::Vector3, &C::getOrientationTS, const QX::Vector3&,
                                   &C::setOrientationTS>::instance());
    addBinding(table, "OrientationTSA",
               ReadWriteMethodType<C, QX::Vector3, &C::getOrientationTSA, const QX::Vector3&,
                                   &C::setOrientationTSA>::instance());
    // Mind the names: OrientationE goes to the SE methods with shoulder angles, while Orientation
    // below goes to the E methods.
    addBinding(table, "OrientationE",
               ReadWriteMethodType<C, QX::Vector3, &C::getOrientationSE, const QX::Vector3&,
                                   &C::setOrientationSE>::instance());
    addBinding(table, "Orientation",
               ReadWriteMethodType<C, QX::Vector3, &C::getOrientationE, const QX::Vector3&,
                                   &C::setOrientationE>::instance());
    addBinding(table, "Quaternion",
               ReadWriteMethodType<C, QX::Vector4, &C::getOrientationQuat, const QX::Vector4&,
                                   &C::setOrientationQuat>::instance());
    addBinding(table, "Vector",
               ReadWriteMethodType<C, QX::Vector3, &C::getOrientationXVector, const QX::Vector3&,
                                   &C::setOrientationXVector>::instance());
    // The base stays TransformNode, as recorded above.
    ClassFactory<SymbolSource>::getInstance().registerClass<HelperGraphic>(std::string(), false);
}

// Takes material, shape settings and both transforms from another locator; a null source, a
// different type or the locator itself changes nothing. The lock spans the whole copy, so whoever
// else takes it sees all of the copy or none. The setters called inside lock again, so the lock
// must allow nesting on one thread.
void HelperGraphic::copyFrom(SymbolSource* other)
{
    auto* source = dynamic_cast<HelperGraphic*>(other);
    if (!source || source == this)
        return;
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's material");
    m_material = source->m_material;
    setSize(source->m_size);
    setType(source->m_type);
    setLineAxis(source->m_lineAxis);
    getLocalTMRef() = source->getLocalTM();
    getCurrentTMRef() = source->getCurrentTM();
    setAddToFrameBuffer(source->getAddToFrameBuffer());
    markRenderObjectDirty();
}

PropertyIterator HelperGraphic::getAsType(int)
{
    return PropertyIterator();
}

// --- Drawing -------------------------------------------------------------------

Renderable* HelperGraphic::createRenderObject(RendererHandle& handle, Renderable* parent)
{
    // Slots are taken only while a buffer position is current. The two checks on the indices keep
    // a second call from registering again.
    if (FrameBufferIterator* current = FrameBufferPositions::getCurrent(); current && current->getFrameBuffer()) {
        if (getBufferIndex() == -1)
            bindToFrameBuffer(current);
        if (m_bufferedColourIndex == kColourNotRegistered) {
            m_bufferedColourIndex = current->registerVector(this);
            m_colourBuffer = current->getFrameBuffer();
        }
    }
    if (!handle.renderer)
        return nullptr;
    // With a buffer index the render object is made for that slot; without one it gets the address
    // of the local transform.
    Renderable* object = getBufferIndex() != -1
                             ? handle.createRenderObjectForGeometry(&m_shape, getBufferIndex(), this, getName())
                             : handle.createRenderObject(&m_shape, &getLocalTMRef(), this, getName());
    if (!object)
        return nullptr;
    // Hands over the addresses of the members, so later edits reach the drawing without a new
    // object. This is why discardRenderObject must run before they go.
    if (auto* drawn = dynamic_cast<RenderObject*>(object)) {
        drawn->setGeometry(&m_shape);
        drawn->setMaterial(&m_material);
    }
    object->setVisible(getVisibility());
    setRenderObject(object);
    if (parent)
        parent->addRenderable(object);
    // Has to follow setRenderObject, because it does nothing to the drawing until the node has
    // one. It applies a script visibility that was set before the object existed.
    setFSMVisibility(m_fsmVisibility);
    return object;
}

void HelperGraphic::setVisibility(bool visible)
{
    ObjectNode::setVisibility(visible);
    markRenderObjectDirty();
}

// --- Shape and material ----------------------------------------------------------

void HelperGraphic::setSize(float size)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's shape");
    // The size is held twice, here for saving and copying and in the shape for drawing, so both
    // change under one lock.
    m_size = size;
    *m_shape.getParamPtr(kSizeParam) = size;
    markRenderObjectDirty();
}

// Names match exactly, including case. A name outside the table is still kept in m_type, while the
// shape stays with its former code.
void HelperGraphic::setType(const std::string& name)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's shape");
    m_type = name;
    for (const GraphicType& type : kLocatorGraphicTypes)
        if (name == type.name)
            *m_shape.getParamPtr(kTypeParam) = static_cast<float>(type.code);
    markRenderObjectDirty();
}

void HelperGraphic::setLineAxis(int index)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's shape");
    m_lineAxis = index;
    *m_shape.getParamPtr(kAxisParam) = static_cast<float>(index);
    markRenderObjectDirty();
}

// An index without a name gives an empty string, as a std::string must not be built from a null
// pointer.
std::string HelperGraphic::getLineAxisName() const
{
    const char* name = RenderGlobals::axisIndexToName(m_lineAxis);
    return name ? name : std::string();
}

void HelperGraphic::setLineAxisName(const std::string& name)
{
    setLineAxis(RenderGlobals::axisNameToIndex(name.c_str()));
}

QX::Vector3 HelperGraphic::getColour() const
{
    return QX::Vector3(m_material.colour.red, m_material.colour.green, m_material.colour.blue);
}

// Writes red, green and blue only, so the alpha from setFSMAlpha stays. Playback also comes
// through here, from onFrameBufferMoved.
void HelperGraphic::setColour(const QX::Vector3& colour)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's material");
    m_material.colour.red = colour[0];
    m_material.colour.green = colour[1];
    m_material.colour.blue = colour[2];
    markRenderObjectDirty();
}

void HelperGraphic::setFSMAlpha(float alpha)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's material");
    m_material.colour.alpha = alpha;
}

// Keeps the value even without a render object, so that createRenderObject can apply it later.
void HelperGraphic::setFSMVisibility(bool visible)
{
    m_fsmVisibility = visible;
    Renderable* object = getRenderObject();
    if (!object)
        return;
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's visibility");
    // With a current buffer position the flag is passed on for that position as well as set on the
    // object itself.
    if (FrameBufferIterator* current = FrameBufferPositions::getCurrent())
        object->setBufferedDrawModeFlag(RenderGlobals::Shown, visible, *current);
    object->setDrawModeFlag(RenderGlobals::Shown, visible);
    object->setDirty();
}

void HelperGraphic::setFSMScale(float scale)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    m_fsmScale = scale;
    QX::Matrix4& matrix = getCurrentTMRef();
    // Normalising first makes the scale absolute: 2 followed by 3 gives 3, not 6.
    matrix.normaliseRotation();
    matrix.scaleRotation(scale);
    markRenderObjectDirty();
}

// --- Position and orientation ------------------------------------------------------

QX::Vector3 HelperGraphic::getPosition()
{
    const QX::Matrix4& matrix = getCurrentTMRef();
    // The translation is in row 3, and the axes are rows: row 0 is X, as getOrientationXVector
    // reads it.
    return QX::Vector3(matrix(3, 0), matrix(3, 1), matrix(3, 2));
}

// Changes row 3 of the current transform, not the local one, and leaves the rotation rows alone.
void HelperGraphic::setPosition(const QX::Vector3& position)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    QX::Matrix4& matrix = getCurrentTMRef();
    for (int c = 0; c < 3; ++c)
        matrix(3, c) = position[c];
    markRenderObjectDirty();
}

// This and the orientation methods below keep no angles of their own: the getters derive their
// form from the current matrix and the setters write theirs into it. Angles read back may
// therefore differ from those written and still describe the same rotation.
QX::Vector3 HelperGraphic::getOrientationTS()
{
    return getCurrentTMRef().getRotation().toTS();
}

void HelperGraphic::setOrientationTS(const QX::Vector3& ts)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    getCurrentTMRef().setRotationTS(ts);
    markRenderObjectDirty();
}

QX::Vector3 HelperGraphic::getOrientationTSA()
{
    return getCurrentTMRef().getRotation().toTSA();
}

void HelperGraphic::setOrientationTSA(const QX::Vector3& tsa)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    getCurrentTMRef().setRotationTSA(tsa);
    markRenderObjectDirty();
}

QX::Vector3 HelperGraphic::getOrientationSE()
{
    // The angles come back through this argument, not as a return value.
    QX::Vector3 angles(0.0f, 0.0f, 0.0f);
    getCurrentTMRef().getRotation().toShoulderEulers(angles);
    return angles;
}

void HelperGraphic::setOrientationSE(const QX::Vector3& angles)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    getCurrentTMRef().setRotationShoulderEulers(angles);
    markRenderObjectDirty();
}

QX::Vector3 HelperGraphic::getOrientationE()
{
    // Must be the order that setOrientationE uses: the same three angles applied in another order
    // give a different rotation.
    return getCurrentTMRef().getRotation().toEulers(kDefaultEulerOrder);
}

void HelperGraphic::setOrientationE(const QX::Vector3& angles)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    getCurrentTMRef().setRotationEulers(kDefaultEulerOrder, angles);
    markRenderObjectDirty();
}

QX::Vector4 HelperGraphic::getOrientationQuat()
{
    return getCurrentTMRef().getRotationQuaternion();
}

void HelperGraphic::setOrientationQuat(const QX::Vector4& quat)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    getCurrentTMRef().setRotationQuat(quat);
    markRenderObjectDirty();
}

QX::Vector3 HelperGraphic::getOrientationXVector()
{
    const QX::Matrix4& matrix = getCurrentTMRef();
    return QX::Vector3(matrix(0, 0), matrix(0, 1), matrix(0, 2));
}

// Puts the vector in row 0 and lets frameFromXAxis build the other axes around it.
void HelperGraphic::setOrientationXVector(const QX::Vector3& axis)
{
    const RendererLock drawing(locatorWorldRenderer());
    requireLocatorLock("a locator's transform");
    QX::Matrix4& matrix = getCurrentTMRef();
    // A vector of almost no length has no direction to build a frame from. The whole matrix, row 3
    // included, is then replaced by a default one.
    if (axis.calcNorm() > kMinimumAxisLength) {
        for (int c = 0; c < 3; ++c)
            matrix(0, c) = axis[c];
        matrix.frameFromXAxis();
    } else {
        matrix = QX::Matrix4();
    }
    markRenderObjectDirty();
}

// --- Stored form -------------------------------------------------------------------

void HelperGraphic::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    m_type = element.getAttribute(kLocatorTypeAttribute).getValue();
    m_size = element.getAttribute(kLocatorSizeAttribute).getFloatValue();
    // The axis is stored by name, not index, so loading and saving both convert through
    // RenderGlobals.
    m_lineAxis = RenderGlobals::axisNameToIndex(element.getAttribute(kLocatorAxisAttribute).getValue().c_str());
    // An element without a material keeps the one the locator has.
    const AdvXMLParser::Element& material = element.getElement(kLocatorMaterialElement);
    // A colour no edit makes keeps the locator's and is named in the Output
    // pane; the scene still opens.
    if (!AdvXMLParser::XMLNode::isNull(material)) {
        // Gathers the refused values during the load, so each can be printed on its own line
        // afterwards.
        StoredNumbers numbers;
        m_material.loadFromXML(material, true, numbers);
        for (const InvalidXMLException& value : numbers.refused())
            printConsoleLine(std::string(kLocatorColourRefusedText) + value.what());
    }
    // The fields already hold these values; the setters run to copy them into the shape's
    // parameters and mark the render object dirty. Assigning m_type to itself in setType is fine
    // for a std::string.
    setType(m_type);
    setSize(m_size);
    setLineAxis(m_lineAxis);
}

AdvXMLParser::Element& HelperGraphic::saveToXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::saveToXMLElement(element);
    element.addAttribute(kLocatorTypeAttribute).setValue(m_type);
    element.addAttribute(kLocatorSizeAttribute).setFloatValue(m_size);
    element.addAttribute(kLocatorAxisAttribute).setValue(getLineAxisName());
    m_material.saveToXML(element.getOrAddElement(kLocatorMaterialElement));
    return element;
}

// --- Frame buffer ------------------------------------------------------------------

void HelperGraphic::fillTM(QX::Matrix4& matrix)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // Without a position, or on the last frame, the caller's matrix is left as it came.
    if (!current || current->isAtLastFrame())
        return;
    // The buffer fills a new frame before the position moves onto it, so the
    // frame it continues from is the one the position still stands on.
    matrix = getTMForBuffer(current);
}

// Restores the colour recorded in this locator's slot for the frame moved to. No slot, a null
// iterator or the last frame leaves the colour alone. Going through setColour brings the lock and
// the dirty mark with it.
void HelperGraphic::onFrameBufferMoved(FrameBufferIterator* iterator)
{
    if (m_bufferedColourIndex == kColourNotRegistered || !iterator || iterator->isAtLastFrame())
        return;
    setColour(iterator->getBufferedVector3(m_bufferedColourIndex));
}
