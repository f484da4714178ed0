/*
 * Implements a joint with up to six free coordinates, three twist-swing angles and three
 * positions. It holds a primary, a secondary and a drive frame. Its shown angles are the rotation
 * between two products, secondary frame times joint transform and primary frame times scene pose,
 * and the angle setter solves the same equation for the joint transform. The limits live in the
 * primary frame. linkFrames ties the frames together and runs again after they are copied, reset
 * or loaded. The bindings offer these values to scripts and to the property grid.
 */
#include "physics/joints/SkeletalJointData.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/core/xml/Element.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "physics/joints/DefaultEffectorMaker.h"
#include "physics/joints/DriveFrame.h"
#include "physics/joints/JointSceneAccess.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/TransformMatrixElement.h"

#include <cmath>
#include <iostream>

namespace QXData {

namespace {

// Degrees 0 to 2 are twist, swing1 and swing2, and 3 to 5 are the positions. kDegreeBits follows
// this order, so the two must change together.
constexpr int kCoordinateCount = 6;
// The degree past the six coordinates: free while any angle is.
constexpr int kAnyAngleDegree = 6;
// Euler order code of the static X, Y, Z sequence.
constexpr int kStaticXyz = 0;
// The fixed-set bit of each degree 0 .. 5.
constexpr unsigned kDegreeBits[kCoordinateCount] = {
    RelationshipData::CoordsTwist, RelationshipData::CoordsSwing1, RelationshipData::CoordsSwing2,
    RelationshipData::CoordsPos0,  RelationshipData::CoordsPos1,   RelationshipData::CoordsPos2,
};

// A virtual muscle's secondary frame closer than this to the identity
// writes no offset.
constexpr float kOffsetTolerance = 1e-6f;

// Compares each of the 16 elements on its own, so a small shift counts as much as a small turn:
// with a tolerance of 1e-6, a translation of 0.001 along one axis is enough to fail.
bool isIdentityWithin(const QX::Matrix4& matrix, float tolerance)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float identity = r == c ? 1.0f : 0.0f;
            if (std::fabs(matrix(r, c) - identity) > tolerance)
                return false;
        }
    }
    return true;
}

template <auto Getter, auto Setter>
using RealBinding = ExprParser::ReadWriteMethodType<SkeletalJointData, float, Getter, float, Setter>;
using FixedCoordsBinding =
    ExprParser::ReadWriteMethodType<SkeletalJointData, std::string, &SkeletalJointData::getFixedCoordsName,
                                    const std::string&, &SkeletalJointData::setFixedCoordsName>;

} // namespace

SkeletalJointData::SkeletalJointData()
{
    // The frames are made here and handed to the joint, so the other methods use them without a
    // null check. Each must be set before linkFrames and hideFrames, which reach all three.
    rebuildDofList();
    auto primary = std::make_unique<PrimaryTwistAndSwingConstraint>();
    primary->setName(getName() + kPrimaryFrameSuffix);
    setPrimaryFrame(std::move(primary));
    auto secondary = std::make_unique<SecondaryTwistAndSwingConstraint>();
    secondary->setName(getName() + kSecondaryFrameSuffix);
    setSecondaryFrame(std::move(secondary));
    auto drive = std::make_unique<DriveFrame>();
    drive->setName(kDriveFrameSuffix);
    setDriveFrame(std::move(drive));
    linkFrames();
    hideFrames();
}

SkeletalJointData::SkeletalJointData(const SkeletalJointData& other)
    : RelationshipData(other), m_fixedCoords(other.m_fixedCoords)
{
    // The frames are copied as new objects, so the two joints do not share limits or offsets. The
    // casts rely on the concrete frame types the constructors install.
    rebuildDofList();
    setPrimaryFrame(std::make_unique<PrimaryTwistAndSwingConstraint>(
        static_cast<const PrimaryTwistAndSwingConstraint&>(*other.getPrimaryFrame())));
    setSecondaryFrame(std::make_unique<SecondaryTwistAndSwingConstraint>(
        static_cast<const SecondaryTwistAndSwingConstraint&>(*other.getSecondaryFrame())));
    setDriveFrame(std::make_unique<DriveFrame>(static_cast<const DriveFrame&>(*other.getDriveFrame())));
    // Needed after the copy: the copied secondary frame still points at the source's primary frame
    // until this links it to the new one.
    linkFrames();
    hideFrames();
}

// Hangs the secondary frame under the joint and the drive frame under the primary one, and tells
// the secondary frame its primary. The joint already holds the frames; the links only place them
// in the node tree.
void SkeletalJointData::linkFrames()
{
    getPrimaryFrame()->setOwner(this);
    getSecondaryFrame()->setPrimaryFrame(getPrimaryFrame());
    addChild(getSecondaryFrame(), false);
    getPrimaryFrame()->addChild(getDriveFrame(), false);
}

void SkeletalJointData::hideFrames()
{
    getPrimaryFrame()->setVisibility(false);
    getSecondaryFrame()->setVisibility(false);
    getDriveFrame()->setVisibility(false);
}

// The degree indexes kDegreeBits unchecked, so callers must keep it within 0 to 5, as getNumDofs
// and isDofFree do.
bool SkeletalJointData::isCoordinateFree(int degree) const
{
    return (m_fixedCoords.getBits() & kDegreeBits[degree]) == 0;
}

// Counts the clear bits of the fixed set: with the three positions fixed and the three angles
// free, the result is 3.
int SkeletalJointData::getNumDofs() const
{
    int free = 0;
    for (int degree = 0; degree < kCoordinateCount; ++degree)
        free += isCoordinateFree(degree) ? 1 : 0;
    return free;
}

bool SkeletalJointData::isDofFree(int degree)
{
    // A severed joint in a buffered scene holds nothing back, so this answers true for any degree,
    // even one outside the known range.
    if (isBuffered() && isSevered())
        return true;
    if (degree >= 0 && degree < kCoordinateCount)
        return isCoordinateFree(degree);
    // The extra degree is fixed only when all the angular bits are set: with twist fixed and the
    // swings free, the masked bits differ from CoordsAngular and it counts as free.
    if (degree == kAnyAngleDegree)
        return (m_fixedCoords.getBits() & CoordsAngular) != CoordsAngular;
    return false;
}

// Measures the joint's transform at the current frame buffer position against the primary frame
// times the scene pose. The secondary frame takes no part here, unlike in getCurrentTSA.
float SkeletalJointData::getCurrentDofValue(int degree)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    QX::Matrix4 relative = getTMForBuffer(current);
    relative.multiplyInverse(getPrimaryFrame()->getTMForBuffer(current) * getScenePoseTM());
    const QX::Vector3 angles = relative.getRotation().toTSA();
    // All the angles are refreshed whichever degree was asked for. A degree outside the array,
    // such as a position, returns 0.
    for (int i = 0; i < static_cast<int>(m_currentAngles.size()); ++i)
        m_currentAngles[i] = angles[i];
    return degree >= 0 && degree < static_cast<int>(m_currentAngles.size()) ? m_currentAngles[degree] : 0.0f;
}

QX::Vector3 SkeletalJointData::getCurrentTSA()
{
    FrameBufferIterator* display = FrameBufferPositions::getViewed();
    // The pose read is the one shown, as for the hinge: after a run the
    // simulation cursor stays on the last recorded frame while the user
    // moves the shown one.
    QX::Matrix4 relative = getSecondaryFrame()->getTMForBuffer(display) * getTMForBuffer(display);
    // Multiplying by the inverse leaves the rotation from the reference to the joint. With both
    // frames at identity and the joint at its scene pose, the product is the identity and the
    // three angles are 0.
    relative.multiplyInverse(getPrimaryFrame()->getTMForBuffer(display) * getScenePoseTM());
    return relative.getRotation().toTSA();
}

void SkeletalJointData::setCurrentTSAComponent(int component, float radians)
{
    // The other two angles are read back first and kept, so setting the twist does not reset the
    // swings. The component must be 0, 1 or 2.
    QX::Vector3 angles = getCurrentTSA();
    angles[component] = radians;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    FrameBufferIterator* display = FrameBufferPositions::getViewed();
    // The angles come from the shown frame but the writes below go to the current one, so the
    // current position is moved onto the shown one first. Without this the edit would mix two
    // frames.
    if (current && display && current != display)
        *current = *display;
    QX::Matrix4 turned;
    turned.setRotationTSA(angles);
    // Rebuilds the left side of the equation in getCurrentTSA: the wanted rotation times the
    // primary frame times the scene pose equals the secondary frame times the joint.
    turned.multiplyOrthonormalized(getPrimaryFrame()->getTMForBuffer(current) * getScenePoseTM());
    QX::Matrix4 secondaryInverse = getSecondaryFrame()->getTMForBuffer(current);
    secondaryInverse.rigidInverse();
    // Multiplying by the secondary frame's inverse from the left leaves the joint's transform
    // alone. Only its rotation is used below.
    turned = secondaryInverse * turned;
    // As for the hinge, only the edited frame turns: the joint's own
    // transform is what the angles are measured against.
    getTMForBufferRef(current).setRotationEulers(kStaticXyz, turned.getRotation().toEulers(kStaticXyz));
    // Transforms worked out from the old pose below this joint are stale now.
    setDirtyRecursive();
    JointSceneAccess::requestRedraw();
}

// The user accessors only convert; the radian accessors do the work. With degrees as the user's
// unit, a twist of 1.571 radians reads as about 90.
float SkeletalJointData::getUserCurrentTwist()
{
    return JointSceneAccess::toUserAngle(getCurrentTwist());
}

float SkeletalJointData::getUserCurrentSwing1()
{
    return JointSceneAccess::toUserAngle(getCurrentSwing1());
}

float SkeletalJointData::getUserCurrentSwing2()
{
    return JointSceneAccess::toUserAngle(getCurrentSwing2());
}

void SkeletalJointData::setUserCurrentTwist(float value)
{
    setCurrentTwist(JointSceneAccess::fromUserAngle(value));
}

void SkeletalJointData::setUserCurrentSwing1(float value)
{
    setCurrentSwing1(JointSceneAccess::fromUserAngle(value));
}

void SkeletalJointData::setUserCurrentSwing2(float value)
{
    setCurrentSwing2(JointSceneAccess::fromUserAngle(value));
}

// The size accessors go straight to the primary frame's limits. Degree 3 is the radius, which is a
// length and not an angle.
float SkeletalJointData::getHardLimitSize(int degree)
{
    return getPrimaryFrame()->getHardLimits().getSize(degree);
}

void SkeletalJointData::setHardLimitSize(int degree, float value)
{
    getPrimaryFrame()->getHardLimits().setSize(degree, value);
}

float SkeletalJointData::getSoftLimitSize(int degree)
{
    return getPrimaryFrame()->getSoftLimits().getSize(degree);
}

void SkeletalJointData::setSoftLimitSize(int degree, float value)
{
    getPrimaryFrame()->getSoftLimits().setSize(degree, value);
}

// Taking the accessor as a template argument gives each angle its own converting function, which
// can then serve as a binding's getter without a handwritten wrapper. setInUserUnit does the same
// for setters.
template <float (SkeletalJointData::*Get)()>
float SkeletalJointData::getInUserUnit()
{
    return JointSceneAccess::toUserAngle((this->*Get)());
}

template <void (SkeletalJointData::*Set)(float)>
void SkeletalJointData::setInUserUnit(float value)
{
    (this->*Set)(JointSceneAccess::fromUserAngle(value));
}

namespace {

// The joint's current angles in radians and its limit sizes.
void registerLimitBindings(ReflectionRegistry::SymbolTable& table)
{
    using S = SkeletalJointData;
    // These names must match kEarlyNames. getSymbol looks up a listed name here, and a name
    // registered but not listed there goes to the base class's lookup.
    addBinding(table, "currentTwist", RealBinding<&S::getCurrentTwist, &S::setCurrentTwist>::instance());
    addBinding(table, "currentSwing1", RealBinding<&S::getCurrentSwing1, &S::setCurrentSwing1>::instance());
    addBinding(table, "currentSwing2", RealBinding<&S::getCurrentSwing2, &S::setCurrentSwing2>::instance());
    addBinding(table, "hardLimitTwist",
               RealBinding<&S::getHardLimitTwistSizeForValuePtr, &S::setHardLimitTwistSizeFromValuePtr>::instance());
    addBinding(table, "hardLimitSwing1",
               RealBinding<&S::getHardLimitSwing1SizeForValuePtr, &S::setHardLimitSwing1SizeFromValuePtr>::instance());
    addBinding(table, "hardLimitSwing2",
               RealBinding<&S::getHardLimitSwing2SizeForValuePtr, &S::setHardLimitSwing2SizeFromValuePtr>::instance());
    addBinding(table, "hardLimitRadius",
               RealBinding<&S::getHardLimitRadiusForValuePtr, &S::setHardLimitRadiusFromValuePtr>::instance());
    addBinding(table, "softLimitTwist",
               RealBinding<&S::getSoftLimitTwistSizeForValuePtr, &S::setSoftLimitTwistSizeFromValuePtr>::instance());
    addBinding(table, "softLimitSwing1",
               RealBinding<&S::getSoftLimitSwing1SizeForValuePtr, &S::setSoftLimitSwing1SizeFromValuePtr>::instance());
    addBinding(table, "softLimitSwing2",
               RealBinding<&S::getSoftLimitSwing2SizeForValuePtr, &S::setSoftLimitSwing2SizeFromValuePtr>::instance());
    addBinding(table, "softLimitRadius",
               RealBinding<&S::getSoftLimitRadiusForValuePtr, &S::setSoftLimitRadiusFromValuePtr>::instance());
}

template <float (SkeletalJointData::*Get)(), void (SkeletalJointData::*Set)(float)>
ExprParser::ValuePtrType* userAngleBinding()
{
    using S = SkeletalJointData;
    // Wraps both directions, so a value shown in the user's unit is also taken back in that unit.
    return RealBinding<&S::getInUserUnit<Get>, &S::setInUserUnit<Set>>::instance();
}

// The same names as the property grid shows them: the angles in the user's
// angle unit, the radii as they are.
void registerGridLimitBindings(ReflectionRegistry::SymbolTable& table)
{
    using S = SkeletalJointData;
    // The keys are those of registerLimitBindings, so this set must go into a different registry;
    // in the same table the two units would compete for one name.
    addBinding(table, "currentTwist", userAngleBinding<&S::getCurrentTwist, &S::setCurrentTwist>());
    addBinding(table, "currentSwing1", userAngleBinding<&S::getCurrentSwing1, &S::setCurrentSwing1>());
    addBinding(table, "currentSwing2", userAngleBinding<&S::getCurrentSwing2, &S::setCurrentSwing2>());
    addBinding(table, "hardLimitTwist",
               userAngleBinding<&S::getHardLimitTwistSizeForValuePtr, &S::setHardLimitTwistSizeFromValuePtr>());
    addBinding(table, "hardLimitSwing1",
               userAngleBinding<&S::getHardLimitSwing1SizeForValuePtr, &S::setHardLimitSwing1SizeFromValuePtr>());
    addBinding(table, "hardLimitSwing2",
               userAngleBinding<&S::getHardLimitSwing2SizeForValuePtr, &S::setHardLimitSwing2SizeFromValuePtr>());
    addBinding(table, "hardLimitRadius",
               RealBinding<&S::getHardLimitRadiusForValuePtr, &S::setHardLimitRadiusFromValuePtr>::instance());
    addBinding(table, "softLimitTwist",
               userAngleBinding<&S::getSoftLimitTwistSizeForValuePtr, &S::setSoftLimitTwistSizeFromValuePtr>());
    addBinding(table, "softLimitSwing1",
               userAngleBinding<&S::getSoftLimitSwing1SizeForValuePtr, &S::setSoftLimitSwing1SizeFromValuePtr>());
    addBinding(table, "softLimitSwing2",
               userAngleBinding<&S::getSoftLimitSwing2SizeForValuePtr, &S::setSoftLimitSwing2SizeFromValuePtr>());
    addBinding(table, "softLimitRadius",
               RealBinding<&S::getSoftLimitRadiusForValuePtr, &S::setSoftLimitRadiusFromValuePtr>::instance());
}

} // namespace

// Fills two registries. In the first, "twist" and "currentTwist" are the same angle, the former in
// the user's unit and the latter in radians; in the secondary one "currentTwist" is in the user's
// unit as well.
void SkeletalJointData::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<SkeletalJointData>());
    using S = SkeletalJointData;
    addBinding(table, "fixedCoords", FixedCoordsBinding::instance());
    addBinding(table, "twist", RealBinding<&S::getUserCurrentTwist, &S::setUserCurrentTwist>::instance());
    addBinding(table, "swing1", RealBinding<&S::getUserCurrentSwing1, &S::setUserCurrentSwing1>::instance());
    addBinding(table, "swing2", RealBinding<&S::getUserCurrentSwing2, &S::setUserCurrentSwing2>::instance());
    registerLimitBindings(table);
    // Scripts see the joint under its kind's word, which the symbol registry
    // does not file these under; the property grid, and the mirror tool's
    // copy through it, find the limits by the joint's own type.
    registerGridLimitBindings(
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<SkeletalJointData>()));
}

namespace {

// The names the skeletal joint answers before the joint's own lookup.
constexpr const char* kEarlyNames[] = {
    "hardLimitTwist", "hardLimitSwing1", "hardLimitSwing2", "hardLimitRadius", "softLimitTwist", "softLimitSwing1",
    "softLimitSwing2", "softLimitRadius", "currentTwist",   "currentSwing1",   "currentSwing2",
};

} // namespace

ExprParser::ValuePtr SkeletalJointData::getPropertyValue(int token)
{
    // The tokens are looked up on the first call and kept, so later calls compare integers only.
    static const int kFixedCoordsToken = XMLNames::getToken("fixedCoords");
    static const int kTwistToken = XMLNames::getToken("twist");
    static const int kSwing1Token = XMLNames::getToken("swing1");
    static const int kSwing2Token = XMLNames::getToken("swing2");
    using S = SkeletalJointData;
    // The handle is bound to this joint, so reads and writes through it run the accessors at that
    // time and do not use a stored value.
    ExprParser::ValuePtr handle;
    if (token == kFixedCoordsToken)
        return FixedCoordsBinding::instance()->bind(handle, this);
    if (token == kTwistToken)
        return RealBinding<&S::getUserCurrentTwist, &S::setUserCurrentTwist>::instance()->bind(handle, this);
    if (token == kSwing1Token)
        return RealBinding<&S::getUserCurrentSwing1, &S::setUserCurrentSwing1>::instance()->bind(handle, this);
    if (token == kSwing2Token)
        return RealBinding<&S::getUserCurrentSwing2, &S::setUserCurrentSwing2>::instance()->bind(handle, this);
    // The limit and current-angle names have no case here and go to the base class with the rest.
    return RelationshipData::getPropertyValue(token);
}

ExprParser::ValuePtr SkeletalJointData::getSymbol(const std::string& name)
{
    for (const char* early : kEarlyNames) {
        if (name != early)
            continue;
        ExprParser::ValuePtr handle;
        // The search uses this class's own type name, under which registerBindings filed the
        // entries. When none is found the handle is returned unbound, and the base class is not
        // asked.
        if (ExprParser::ValuePtrType* binding =
                ReflectionRegistry::getInstance().findBinding(getStaticTypeName<SkeletalJointData>(), name))
            binding->bind(handle, this);
        return handle;
    }
    return RelationshipData::getSymbol(name);
}

PropertyIterator SkeletalJointData::getChildIterator(int token)
{
    static const int kCurrentValuesToken = XMLNames::getToken("CurrentValues");
    // The joint answers as its own child, so a path through "CurrentValues" finds the same
    // properties as the joint itself.
    if (token == kCurrentValuesToken)
        return PropertyIterator(static_cast<PropertySource*>(this));
    return RelationshipData::getChildIterator(token);
}

void SkeletalJointData::resolveLinks()
{
    // The base class goes first, and the body and its owner joint are read only afterwards. The
    // rest applies only to a virtual muscle whose body has an owner joint.
    RelationshipData::resolveLinks();
    MetaBodyData* body = getMetaBody1();
    StoredJoint* bodyJoint = body ? body->getOwnerJoint() : nullptr;
    if (!getIsVirtualMuscle() || !bodyJoint)
        return;
    Constraint* secondary = getSecondaryFrame();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // Taken as a copy before the change of parent, because the world transform depends on the
    // parent.
    const QX::Matrix4 world = secondary->getWorldTM(current);
    bodyJoint->addChild(secondary, false);
    // While the character simulates, the frame follows the body's joint.
    const CharacterData* character = getCharacter();
    // Restoring the world transform makes the frame stay in place under its new parent: with the
    // frame at x = 2 and an unrotated body joint at x = 5, its local x becomes -3. At the runtime
    // level or above this is skipped.
    if (!character || character->getPhysicsLevel() < kRuntimeLevel)
        secondary->setTM(ObjectNode::WorldFrame, world, current);
}

void SkeletalJointData::mirrorFrom(ObjectNode* source, const QX::Vector4& plane)
{
    // A virtual muscle takes nothing from the mirror source, so its frames and links stay as they
    // are.
    if (!getIsVirtualMuscle())
        RelationshipData::mirrorFrom(source, plane);
}

void SkeletalJointData::printConstraints()
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    std::cout << "Primary Constraint:\n" << getPrimaryFrame()->getWorldTM(current) << "\n";
    std::cout << "Secondary Constraint:\n" << getSecondaryFrame()->getWorldTM(current) << "\n";
}

void SkeletalJointData::createDefaultEffector()
{
    // Without an installed maker the joint simply gets no default effector.
    if (DefaultEffectorMaker* maker = DefaultEffectorMaker::getInstance())
        maker->makeDefaultEffector(*this);
}

std::unique_ptr<ObjectNode> SkeletalJointData::clone()
{
    // Starts from a new joint with frames of its own, so the primary frame's limits and enabled
    // degrees have to be carried over one by one below.
    auto copy = std::make_unique<SkeletalJointData>();
    copyCloneStateInto(*copy);
    copy->getPrimaryFrame()->getHardLimits() = getPrimaryFrame()->getHardLimits();
    copy->getPrimaryFrame()->getSoftLimits() = getPrimaryFrame()->getSoftLimits();
    for (int flag : {PrimaryTwistAndSwingConstraint::TwistFlag, PrimaryTwistAndSwingConstraint::SwingFlag,
                     PrimaryTwistAndSwingConstraint::LinearFlag})
        copy->getPrimaryFrame()->setDegreeEnabled(flag, getPrimaryFrame()->isDegreeEnabled(flag));
    // The copy's primary frame is recorded where the source's is.
    if (FrameBuffer* buffer = getPrimaryFrame()->getFrameBuffer())
        copy->getPrimaryFrame()->bindToFrameBuffer(&buffer->getRecordIterator());
    return copy;
}

const Geometry& SkeletalJointData::getGeometry()
{
    // One shape serves all skeletal joints; styleDisplayGeometry sets it up for this joint on each
    // call.
    static Geometry shape(Geometry::Root);
    return styleDisplayGeometry(shape);
}

void SkeletalJointData::reset()
{
    RelationshipData::reset();
    getPrimaryFrame()->reset();
    getSecondaryFrame()->reset();
    getDriveFrame()->reset();
    m_fixedCoords.setBits(kDefaultFixedCoords);
    // Runs last and hangs the secondary frame under this joint again, also when resolveLinks had
    // put it under a body's joint.
    linkFrames();
}

AdvXMLParser::Element& SkeletalJointData::saveToXMLElement(AdvXMLParser::Element& element)
{
    // The base class writes into the new child element, and everything after goes into the element
    // it returns, so the frames and attributes stand side by side in one element.
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("SkeletalJoint"));
    own.addAttribute("fixedCoords").setValue(getFixedCoordsName());
    getPrimaryFrame()->saveToXMLElement(own);
    if (getIsVirtualMuscle()) {
        // A virtual muscle keeps only the plain frame part and, when it has
        // moved, the secondary frame's offset.
        getSecondaryFrame()->Constraint::saveToXMLElement(own);
        // The offset is read at the current frame buffer position. Leaving it out near the
        // identity means that a frame that never moved adds no element.
        const QX::Matrix4& offset = getSecondaryFrame()->getTMForBuffer(FrameBufferPositions::getCurrent());
        if (!isIdentityWithin(offset, kOffsetTolerance))
            writeTransformMatrix(own.addElement("SecondaryFrameOffset"), offset, ObjectNode::ParentFrame);
    } else {
        getSecondaryFrame()->saveToXMLElement(own);
    }
    getDriveFrame()->saveToXMLElement(own);
    writeIsRenderedRule(own);
    return own;
}

void SkeletalJointData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    RelationshipData::loadFromXMLElement(element);
    setFixedCoordsName(element.getAttribute("fixedCoords").getValue());
    // The three frames read from the joint's own element, because saveToXMLElement wrote them
    // there and not into elements nested by frame.
    getPrimaryFrame()->loadFromXMLElement(element);
    getSecondaryFrame()->loadFromXMLElement(element);
    getDriveFrame()->loadFromXMLElement(element);
    // Follows the base load, so the frames are named after the joint's loaded name and not the one
    // it was constructed with.
    nameFramesAfterJoint();
    linkFrames();
    // Keeps the limit sizes as loaded. This must follow the primary frame's load, or the caches
    // would hold the sizes from before it.
    for (int degree = 0; degree < static_cast<int>(m_hardLimitCache.size()); ++degree) {
        m_hardLimitCache[degree] = getPrimaryFrame()->getHardLimits().getSize(degree);
        m_softLimitCache[degree] = getPrimaryFrame()->getSoftLimits().getSize(degree);
    }
}

} // namespace QXData
