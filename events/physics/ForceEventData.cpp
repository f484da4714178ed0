/*
 * Implements a timeline event that pushes its named bodies once, on its start frame, along an
 * arrow shown in the scene. The force has no field of its own: it is the first rotation row of the
 * event's transform, and the row's length is the magnitude, so tools, files and property access
 * all edit a matrix. For a run, incarnate resolves the names and builds a ForceApplier, then
 * update fires it when the start frame comes. A fired flag blocks a second push until incarnate is
 * called again.
 */
#include "events/physics/ForceEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/BodyObjects.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/MatrixWithProperties.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <array>
#include <cmath>

namespace QXData {

namespace {

using F = ForceEventData;
using FrameBinding = ExprParser::ReadWriteMethodType<F, int, &F::getFrameNumber, int, &F::setFrameNumber>;
using AccelerationBinding =
    ExprParser::ReadWriteMethodType<F, float, &F::getRelativeAcceleration, float, &F::setRelativeAcceleration>;

// The arrow's shaft and head, a fiftieth of a unit arrow.
constexpr std::array<double, 4> kArrowSizes = {1.0 / 50, 1.0 / 50, 0.1 / 50, 0.07 / 50};
const QX::Vector3 kDefaultDirection(0.0f, 0.0f, -1.0f);

// The unnamed int is dropped because the event occupies a single frame and its constructor takes
// just the start.
std::unique_ptr<TriggeredEventData> createForTimeline(const std::string& name, int startFrame, int, int priority)
{
    return std::make_unique<ForceEventData>(name, startFrame, priority);
}

QX::Vector3 firstRow(const QX::Matrix4& m)
{
    return QX::Vector3(m(0, 0), m(0, 1), m(0, 2));
}

// Normalising first makes the magnitude replace the old length instead of multiplying it: a row of
// length 4 set to 10 goes to 1, then to 10.
void setMagnitudeOf(QX::Matrix4& m, float magnitude)
{
    m.normaliseRotation();
    m.scaleRotation(magnitude);
}

} // namespace

ForceEventData::ForceEventData(const std::string& name) : SingleFrameObjectEventData(name)
{
    // The direction has to be in place before the magnitude, which only stretches the rows that
    // are already there. Choosing the objects comes last and may also move the arrow to the chosen
    // body.
    setForce(kDefaultDirection);
    setForceMagnitude(kDefaultMagnitude);
    chooseDefaultObjects();
}

ForceEventData::ForceEventData(const std::string& name, int startFrame, int priority)
    : SingleFrameObjectEventData(name, startFrame, priority)
{
    setForce(kDefaultDirection);
    setForceMagnitude(kDefaultMagnitude);
    chooseDefaultObjects();
}

// The run-time applier is not carried over, since its transform pointer refers to the other event.
// A copy needs its own incarnate before update can push anything.
ForceEventData::ForceEventData(const ForceEventData& other)
    : SingleFrameObjectEventData(other), m_relativeAcceleration(other.m_relativeAcceleration)
{
}

ForceEventData::~ForceEventData() = default;

std::unique_ptr<ObjectNode> ForceEventData::clone()
{
    return std::make_unique<ForceEventData>(*this);
}

const Geometry& ForceEventData::getArrowGeometry()
{
    // Shared by every force event for the rest of the run.
    static const Geometry* const kArrow = new Geometry(Geometry::Arrow, std::span<const double>(kArrowSizes));
    return *kArrow;
}

QX::Vector3 ForceEventData::getForce()
{
    return firstRow(getLocalTMRef());
}

void ForceEventData::setForce(const QX::Vector3& force)
{
    QX::Matrix4& m = getLocalTMRef();
    QX::Vector3 unit = force;
    unit.normalize();
    for (int c = 0; c < 3; ++c)
        m(0, c) = unit[c];
    // Orthonormalising brings the rows to unit length, so the force's length must be applied after
    // it or it would be lost. A force of (0, 0, -5) goes in as (0, 0, -1) and is then scaled by 5.
    m.orthonormalizeFromY();
    m.scaleRotation(force.calcNorm());
    markSceneModified();
}

float ForceEventData::getForceMagnitude()
{
    return firstRow(getLocalTMRef()).calcNorm();
}

void ForceEventData::setForceMagnitude(float magnitude)
{
    setMagnitudeOf(getLocalTMRef(), magnitude);
}

// A run in progress keeps the value that incarnate copied into the applier; a new value counts
// from the next incarnate.
void ForceEventData::setRelativeAcceleration(float value)
{
    m_relativeAcceleration = value;
    markSceneModified();
}

void ForceEventData::moveBy(const QX::Vector3& delta)
{
    QX::Matrix4& m = getCurrentTMRef();
    for (int c = 0; c < 3; ++c)
        m(3, c) += delta[c];
    setDirtyRecursive();
}

void ForceEventData::orient(const QX::Vector3& direction, const QX::Vector3& up, float angle)
{
    getCurrentTMRef().lookAt(direction, up, angle);
    setDirtyRecursive();
}

void ForceEventData::scaleBy(const QX::Vector3& factors)
{
    QX::Matrix4& m = getCurrentTMRef();
    // Only the first factor is used, because one length stands for the whole force. Its absolute
    // value keeps a negative drag from reversing the arrow: a factor of -2 turns magnitude 3 into
    // 6, subject to the cap below.
    m.scaleRotation(std::fabs(factors[0]));
    if (firstRow(m).calcNorm() > kMaxToolMagnitude)
        setMagnitudeOf(m, kMaxToolMagnitude);
    setDirtyRecursive();
}

// The first component becomes the new magnitude and the rest are ignored. Unlike scaleBy, this
// applies no upper limit.
void ForceEventData::setSize(const QX::Vector4& size)
{
    setMagnitudeOf(getCurrentTMRef(), size[0]);
    setDirtyRecursive();
}

// Reports the magnitude on all three axes, so passing the result back to setSize keeps the force's
// length.
void ForceEventData::getSize(QX::Vector4& size)
{
    const float magnitude = firstRow(getCurrentTMRef()).calcNorm();
    size = QX::Vector4(magnitude, magnitude, magnitude, 0.0f);
}

Renderable* ForceEventData::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    return handle->createRenderObject(&getArrowGeometry(), &getLocalTMRef(), this, "force");
}

// The proxies are bound to this event, so a write through them runs the setter, including its
// marking of the scene as modified. Tokens not handled here go to the base class.
ExprParser::ValuePtr ForceEventData::getPropertyValue(int token)
{
    static const int kFrameToken = XMLNames::getToken("frameNumber");
    static const int kAccelerationToken = XMLNames::getToken("relativeAcceleration");
    if (token == kFrameToken)
        return ExprParser::proxyOf(FrameBinding::instance(), this);
    if (token == kAccelerationToken)
        return ExprParser::proxyOf(AccelerationBinding::instance(), this);
    return SingleFrameObjectEventData::getPropertyValue(token);
}

PropertyIterator ForceEventData::getChildIterator(int token)
{
    // The same name is an element in loadFromXMLElement, but there it carries only x, y and z;
    // here it opens the whole current transform.
    static const int kForceVectorToken = XMLNames::getToken("ForceVector");
    if (token == kForceVectorToken) {
        // The matrix type adds no state (it says so with a static_assert), so
        // the transform itself is edited.
        return static_cast<MatrixWithProperties&>(getCurrentTMRef()).getPropertyIterator();
    }
    return SingleFrameObjectEventData::getChildIterator(token);
}

AdvXMLParser::Element& ForceEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    SingleFrameObjectEventData::saveToXMLElement(element);
    // The two attribute names must stay the same as those read in loadFromXMLElement, or the value
    // is lost between saving and loading.
    writeFloatAttribute(element, m_relativeAcceleration, "brelativeAcceleration", "relativeAcceleration");
    return element;
}

void ForceEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    SingleFrameObjectEventData::loadFromXMLElement(element);
    m_relativeAcceleration = readFloatAttribute(element, "brelativeAcceleration", "relativeAcceleration");
    // Older files keep the force, the frame and the bodies apart.
    const AdvXMLParser::Element& force = element.getElement("ForceVector");
    // A missing child comes back as a null element, not as an error. When the element is present,
    // its force overwrites the rotation after the base class has loaded, so this must stay behind
    // the base call.
    if (!AdvXMLParser::XMLNode::isNull(force)) {
        setForce(QX::Vector3(force.getAttribute("x").getFloatValue(), force.getAttribute("y").getFloatValue(),
                             force.getAttribute("z").getFloatValue()));
    }
    loadSeparateFrameAndBodies(element);
}

// Changes the translation only and marks nothing dirty; a caller that needs the node refreshed
// does that itself, as setDependentSelection does.
void ForceEventData::setArrowPosition(const QX::Vector3& position)
{
    QX::Matrix4& m = getCurrentTMRef();
    for (int c = 0; c < 3; ++c)
        m(3, c) = position[c];
}

void ForceEventData::chooseDefaultObjects()
{
    // Clearing first means that each early return below leaves an empty list, not the previous
    // names.
    setObjectNames({});
    World* world = World::getInstance();
    if (!world)
        return;
    MetaBodyData* body = nullptr;
    // With a character, the body of the default name is preferred and the root joint's first body
    // is the fallback. Without one, the first character in the scene's map supplies its root's
    // body.
    if (m_character) {
        body = m_character->findMetaBody(kDefaultBodyName);
        if (!body && m_character->getRoot())
            body = m_character->getRoot()->getMetaBody1();
    } else {
        const auto& characters = world->getScene().getCharacters();
        if (!characters.empty() && characters.begin()->second->getRoot())
            body = characters.begin()->second->getRoot()->getMetaBody1();
    }
    if (!body)
        return;
    addObjectName(body->getName());
    setArrowPosition(ForceApplier::positionOf(*body));
}

// Prepares a run and rearms the event. Names are resolved here once, so later changes to the list
// wait for the next incarnate, while the transform is held by pointer and edits to it still reach
// the push.
void ForceEventData::incarnate()
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    setDrawModeFlag(kWaitingDrawFlag, true);
    if (position)
        setBufferedDrawModeFlag(kWaitingDrawFlag, true, *position);
    m_fired = false;
    m_applier = std::make_unique<ForceApplier>();
    m_applier->m_transform = &getCurrentTMRef();
    m_applier->m_bodies = BodyObjects::resolveBodies(m_objectNames);
    m_applier->m_relativeAcceleration = m_relativeAcceleration;
}

// Both tests need the exact frame. With start frame 30, update(30) pushes, a second update(30)
// does nothing, and update(30 + kRedrawDelay) sets the waiting flag again on the event but not in
// the frame buffer. If frame 30 is never passed in, no push happens.
void ForceEventData::update(int frame)
{
    if (frame == m_startFrame && !m_fired && m_isEnabled && m_applier) {
        FrameBufferIterator* position = FrameBufferPositions::getCurrent();
        if (position)
            setBufferedDrawModeFlag(kWaitingDrawFlag, false, *position);
        setDrawModeFlag(kWaitingDrawFlag, false);
        m_applier->apply(position);
        m_fired = true;
    }
    if (frame == m_startFrame + kRedrawDelay && m_fired)
        setDrawModeFlag(kWaitingDrawFlag, true);
}

void ForceEventData::setDependentSelection(SelectionEventSource* selection)
{
    const std::vector<std::string> names = BodyObjects::selectedNames(selection);
    // An empty selection keeps the names the event already has.
    if (!names.empty())
        setObjectNames(names);
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    if (!position)
        return;
    // The position is shared and goToFrame below moves it, so the guard restores it on return. The
    // flag for the current frame must be written before that move.
    FrameBufferIteratorGuard keep(*position);
    setBufferedDrawModeFlag(kWaitingDrawFlag, true, *position);
    position->goToFrame(m_startFrame + 1);
    setBufferedDrawModeFlag(kWaitingDrawFlag, false, *position);
    setDrawModeFlag(kWaitingDrawFlag, false);
    // Uses the same centre that the applier computes when it fires, so the arrow previews where it
    // will stand. If no name resolves to a body, this is the origin.
    setArrowPosition(ForceApplier::centreOf(BodyObjects::resolveBodies(m_objectNames)));
    setDirtyRecursive();
}

// Two registrations serve two routes: the element name creates events read from files, and the
// FORCE kind creates those made on the timeline.
void ForceEventData::registerKind()
{
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(kElementName, &createForFile<ForceEventData>,
                                                                         true);
    TriggeredEventFactory::registerKindCreator(FORCE, &createForTimeline);
}

// The token comes from the element name used in registerKind; the argument plays no part.
int ForceEventData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
