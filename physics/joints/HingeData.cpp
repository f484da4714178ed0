/*
 * Builds a hinge joint from the shared RelationshipData state and two frames: a primary
 * HingeConstraint with the limit, flag and initial angle, and a secondary one placed below the
 * joint. The current angle has no field; it is computed from the joint's transform against the
 * hinge frame, and setting it rewrites the joint's rotation. The constructors make the frames
 * because cloning, resetting, saving and loading all rely on the primary one being there.
 */
#include "physics/joints/HingeData.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "physics/joints/DefaultEffectorMaker.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeSecondaryConstraint.h"
#include "physics/joints/JointSceneAccess.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

namespace QXData {

namespace {

// The degree past the six coordinates that a hinge also reports free.
constexpr int kExtraFreeDegree = 6;
// Inclusive bound: the angles are degrees 0, 1 and 2.
constexpr int kLastAngularDegree = 2;
// Euler order code of the static X, Y, Z sequence.
constexpr int kHingeDataEulerOrder = 0;
// A stored rotation further than this from orthonormal is rebuilt on load.
constexpr float kLoadOrthonormalTolerance = 1e-4f;

using CurrentAngleBinding = ExprParser::ReadWriteMethodType<HingeData, float, &HingeData::getUserCurrentAngle, float,
                                                            &HingeData::setUserCurrentAngle>;

} // namespace

HingeData::HingeData()
{
    clearDofRecords();
    for (int degree = 0; degree <= kLastAngularDegree; ++degree)
        addDofRecord(degree);
    makeFrames("");
}

HingeData::HingeData(const HingeData& other) : RelationshipData(other)
{
    // A copied joint starts with an empty degree list, so the three angles are added again here.
    for (int degree = 0; degree <= kLastAngularDegree; ++degree)
        addDofRecord(degree);
    makeFrames(getName());
    getHingeFrame()->getLimit() = other.getHingeFrame()->getLimit();
    // Set again after the limit is assigned, so that later limit edits apply runtime limits on
    // this joint and not on the source.
    getHingeFrame()->setOwner(this);
}

void HingeData::makeFrames(const std::string& prefix)
{
    auto primary = std::make_unique<HingeConstraint>();
    primary->setName(prefix + kPrimaryFrameSuffix);
    primary->setOwner(this);
    primary->setVisibility(false);
    setPrimaryFrame(std::move(primary));
    auto secondary = std::make_unique<HingeSecondaryConstraint>();
    secondary->setName(prefix + kSecondaryFrameSuffix);
    secondary->setOwner(this);
    // Must come before the move below, after which the local pointer is empty and get() would
    // return null.
    addChild(secondary.get(), false);
    secondary->setVisibility(false);
    setSecondaryFrame(std::move(secondary));
}

// The cast is unchecked and relies on makeFrames having installed a HingeConstraint as the primary
// frame. Putting another kind there would break the callers.
HingeConstraint* HingeData::getHingeFrame() const
{
    return static_cast<HingeConstraint*>(getPrimaryFrame());
}

void HingeData::createDefaultEffector()
{
    if (DefaultEffectorMaker* maker = DefaultEffectorMaker::getInstance())
        maker->makeDefaultEffector(*this);
}

bool HingeData::isDofFree(int degree)
{
    // This test comes first, so even a severed hinge has nothing free without a buffered
    // transform. With one, an unsevered hinge answers true for 0, 1, 2 and 6 and false for 3, 4
    // and 5.
    if (!isBuffered())
        return false;
    if (isSevered())
        return true;
    return (degree >= 0 && degree <= kLastAngularDegree) || degree == kExtraFreeDegree;
}

std::unique_ptr<ObjectNode> HingeData::clone()
{
    // The default constructor already supplies frames and the degree list, so only their contents
    // have to be carried over.
    auto copy = std::make_unique<HingeData>();
    copyCloneStateInto(*copy);
    copy->getHingeFrame()->getLimit() = getHingeFrame()->getLimit();
    copy->getHingeFrame()->setOwner(copy.get());
    // Going through the setter also updates the visibility of the copy's frame and fires the
    // frame-buffer event.
    copy->getHingeFrame()->setIsEnabled(getHingeFrame()->isEnabled());
    // The copy's hinge frame is recorded where the source's is.
    if (FrameBuffer* buffer = getHingeFrame()->getFrameBuffer())
        copy->getHingeFrame()->bindToFrameBuffer(&buffer->getRecordIterator());
    return copy;
}

const Geometry& HingeData::getGeometry()
{
    static Geometry shape(Geometry::Hinge);
    return styleDisplayGeometry(shape);
}

int HingeData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("Hinge");
    return kToken;
}

float HingeData::getCurrentAngle()
{
    FrameBufferIterator* display = FrameBufferPositions::getViewed();
    QX::Matrix4 relative = getTMForBuffer(display);
    QX::Matrix4 framed = getHingeFrame()->getTMForBuffer(display);
    framed = framed * getScenePoseTM();
    // Takes the framed hinge transform out of the joint's own, leaving the turn between them. When
    // the two are equal the remainder is the identity and the angle is 0.
    relative.multiplyInverse(framed);
    return relative.getRotation().toEulers(kHingeDataEulerOrder)[0];
}

void HingeData::setCurrentAngle(float radians)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    FrameBufferIterator* display = FrameBufferPositions::getViewed();
    // Moves the current position onto the viewed one, so that the edit lands in the frame
    // getCurrentAngle reads from. Nothing is moved when either is missing or both are the same.
    if (current && display && current != display)
        *current = *display;
    QX::Matrix4 turned;
    turned.setRotationEulers(kHingeDataEulerOrder, QX::Vector3(radians, 0.0f, 0.0f));
    const QX::Matrix4 framed = getHingeFrame()->getTMForBuffer(current) * getScenePoseTM();
    // Combines the X turn with the framed hinge transform to get the target orientation. Only the
    // rotation of the result is used below, not its translation.
    turned.multiplyOrthonormalized(framed);
    // Only the edited frame turns: the joint's own transform is what the
    // angle is measured against, so moving it too would read back 0.
    getTMForBufferRef(current).setRotationEulers(kHingeDataEulerOrder,
                                                 turned.getRotation().toEulers(kHingeDataEulerOrder));
    setDirtyRecursive();
    JointSceneAccess::requestRedraw();
}

float HingeData::getUserCurrentAngle()
{
    return JointSceneAccess::toUserAngle(getCurrentAngle());
}

void HingeData::setUserCurrentAngle(float value)
{
    setCurrentAngle(JointSceneAccess::fromUserAngle(value));
}

float HingeData::getCurrentDofValue(int degree)
{
    return degree == 0 ? getCurrentAngle() : 0.0f;
}

void HingeData::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<HingeData>());
    addBinding(table, "currentAngle", CurrentAngleBinding::instance());
}

ExprParser::ValuePtr HingeData::getPropertyValue(int token)
{
    static const int kCurrentAngleToken = XMLNames::getToken("currentAngle");
    ExprParser::ValuePtr handle;
    if (token == kCurrentAngleToken)
        return CurrentAngleBinding::instance()->bind(handle, this);
    return RelationshipData::getPropertyValue(token);
}

void HingeData::reset()
{
    RelationshipData::reset();
    getHingeFrame()->reset();
}

AdvXMLParser::Element& HingeData::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("Hinge"));
    // The frame writes into the joint's own element, not a child of it, which is why loading hands
    // the same element to both.
    getHingeFrame()->saveToXMLElement(own);
    writeIsRenderedRule(own);
    return own;
}

void HingeData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    RelationshipData::loadFromXMLElement(element);
    getHingeFrame()->loadFromXMLElement(element);
    QX::Matrix4& rotation = getTMForBufferRef(FrameBufferPositions::getCurrent());
    // A rotation within the tolerance stays exactly as loaded. A larger error would distort the
    // Euler angles that getCurrentAngle takes from the transform.
    if (!QX::isOrthonormalRotation(rotation.getRotation(), kLoadOrthonormalTolerance))
        rotation.orthonormalizeFromY();
    // The constructor named the frames with an empty prefix, so they are named after the joint
    // once it is loaded.
    nameFramesAfterJoint();
}

} // namespace QXData
