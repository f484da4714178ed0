/*
 * Holds what joint frames have in common and gives neutral answers for limits, degrees and initial
 * values. The shared code reaches those through the methods answered neutrally here, so a frame
 * that keeps these answers reads and writes no limits. Values are multiplied by m_framesScale on
 * their way into the stored rotation and divided by it on the way out, so no part of the scale may
 * be zero. Transforms are read and written in the buffer that FrameBufferPositions::getCurrent()
 * names, and each change marks the subtree dirty.
 */
#include "physics/joints/Constraint.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNode.h"
#include "physics/joints/JointSceneAccess.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformMatrixElement.h"
#include "scene/nodes/tree/TransformRefNode.h"

#include <cmath>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

// What frames without limit sets answer: reset sets with no owner, which
// nothing changes through the read access. The write access hands out sets
// of their own, so a write through a frame without limits never shows up in
// another frame's answers.
RelationshipData* const kNoOwner = nullptr;

} // namespace

void Constraint::setJointLimit(const JointLimit&, int, int) {}

void Constraint::setInitialValue(int, float) {}

void Constraint::setInitialValues(const QX::Vector3&) {}

std::string Constraint::getNameFollows() const
{
    return TransformRefNode::kNameFollowsJoint;
}

void Constraint::setOwner(RelationshipData*) {}

void Constraint::markLimitsSet() {}

void Constraint::setPrimaryFrame(Constraint*) {}

void Constraint::setLimitGraphic(Renderable*) {}

void Constraint::setDegreeEnabled(int, bool) {}

float Constraint::getInitialValue(int)
{
    return 0.0f;
}

QX::Vector3 Constraint::getInitialValues()
{
    return QX::Vector3(0.0f, 0.0f, 0.0f);
}

std::string Constraint::getLimitName(int)
{
    return std::string();
}

JointLimit Constraint::getJointLimit(int, int)
{
    return JointLimit();
}

const TwistAndSwingLimit& Constraint::getHardLimits() const
{
    static const TwistAndSwingLimit kSet(kNoOwner);
    return kSet;
}

// One set is shared by all frames that get here, so a write through one is seen by the next caller
// of this overload. The read access has a separate set and stays at its reset state.
TwistAndSwingLimit& Constraint::getHardLimits()
{
    static TwistAndSwingLimit set(kNoOwner);
    return set;
}

const TwistAndSwingLimit& Constraint::getSoftLimits() const
{
    static const TwistAndSwingLimit kSet(kNoOwner);
    return kSet;
}

// Separate from the hard set as well, so writing a soft limit here does not alter what the hard
// access returns.
TwistAndSwingLimit& Constraint::getSoftLimits()
{
    static TwistAndSwingLimit set(kNoOwner);
    return set;
}

const QX::Matrix4& Constraint::getTwistDisplayTransform()
{
    return QX::Matrix4::identity();
}

bool Constraint::isDegreeEnabled(int)
{
    return false;
}

RelationshipData* Constraint::getOwner()
{
    return nullptr;
}

// With 0 degrees, readJointLimits returns at once and the loop of writeJointLimits does not run.
int Constraint::getNumDegrees()
{
    return 0;
}

void Constraint::updateLimitGraphics() {}

int Constraint::getNumLimitKinds()
{
    return 0;
}

void Constraint::reset()
{
    // The node part stays: the joint named the frame and placed it under
    // itself before loading it.
    m_framesScale = QX::Vector3(1.0f, 1.0f, 1.0f);
}

Element& Constraint::saveToXMLElement(Element& element)
{
    Element& scale = element.getOrAddElement("ConstraintFramesScale");
    writeVector3Attributes(scale, m_framesScale[0], m_framesScale[1], m_framesScale[2]);
    return element;
}

// Starts from the reset scale, so an element without ConstraintFramesScale gives 1, 1, 1 and not
// the values of an earlier load. The member is set only after all three values have passed, so a
// throw leaves it at 1, 1, 1 too.
void Constraint::loadFromXMLElement(Element& element)
{
    reset();
    const Element& scale = element.getElement("ConstraintFramesScale");
    if (!XMLNode::isNull(scale)) {
        const std::array<float, 3> values = readVector3Attributes(scale);
        // The initial values are divided by the scale: a zero or endless one
        // (an unreadable exact companion reads as 0) describes no frame.
        for (float value : values) {
            // The finite test also refuses NaN, which compares unequal to 0. Negative scales pass.
            if (value == 0.0f || !std::isfinite(value))
                throw InvalidXMLException(scale, InvalidXMLException::INCONSISTENT_ELEMENT,
                                          " (a scale is zero or not a finite number)");
        }
        m_framesScale = QX::Vector3(values[0], values[1], values[2]);
    }
}

// Writes one child for each degree and kind that has a limit set. If only degree 1 has one, of
// kind 0, the result is a single child named getLimitName(0) with dof 1.
void Constraint::writeJointLimits(Element& element)
{
    const int degrees = getNumDegrees();
    const int kinds = getNumLimitKinds();
    // Created at the first limit that is set, so a frame without limits leaves no empty
    // JointLimits element.
    Element* jointLimits = nullptr;
    for (int degree = 0; degree < degrees; ++degree) {
        for (int kind = 0; kind < kinds; ++kind) {
            const JointLimit limit = getJointLimit(degree, kind);
            if (!limit.isSet())
                continue;
            if (!jointLimits)
                jointLimits = &element.getOrAddElement("JointLimits");
            Element& child = jointLimits->addElement(getLimitName(kind));
            child.addAttribute("dof").setIntValue(degree);
            limit.writeLimitElements(child);
        }
    }
}

// Sets only the limits it finds: one that has no element keeps its present value, as nothing is
// cleared first.
void Constraint::readJointLimits(const Element& jointLimits)
{
    const int degrees = getNumDegrees();
    if (XMLNode::isNull(jointLimits) || degrees == 0)
        return;
    for (const auto& node : jointLimits.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        const auto& child = static_cast<const Element&>(*node);
        const int degree = child.getAttribute("dof").getIntValue();
        // The degree comes from the document and is used as an index later. With 3 degrees only 0
        // to 2 are taken; other children are skipped without an error.
        if (degree < 0 || degree >= degrees)
            continue;
        // The search goes on after a match, so kinds that share a name would each receive the
        // limit.
        for (int kind = 0; kind < getNumLimitKinds(); ++kind) {
            if (getLimitName(kind) != child.getName())
                continue;
            JointLimit limit;
            limit.readLimitElements(child);
            setJointLimit(limit, degree, kind);
        }
    }
}

QX::Matrix3 Constraint::getStoredRotation()
{
    return getTMForBuffer(FrameBufferPositions::getCurrent()).getRotation();
}

void Constraint::setStoredRotation(const QX::Matrix3& rotation)
{
    getTMForBufferRef(FrameBufferPositions::getCurrent()).setRotation(rotation);
    // Writing through the reference tells nobody, so the frame and what hangs below it have to be
    // marked here.
    setDirtyRecursive();
}

void Constraint::readTransformFrom(const Element& element)
{
    // Without a matrix the present transform stays as it is.
    if (XMLNode::isNull(element.getElement("TransformMatrix")))
        return;
    // Read into a local first, so a read that throws does not leave a half-filled matrix in the
    // buffer.
    QX::Matrix4 matrix;
    readTransformMatrix(element, matrix);
    getTMForBufferRef(FrameBufferPositions::getCurrent()) = matrix;
    setDirtyRecursive();
}

void Constraint::writeTransformInto(Element& element)
{
    writeTransformMatrix(element, getTMForBuffer(FrameBufferPositions::getCurrent()), getRefFrame());
}

// Scales first, then builds the rotation, then inverts it; getTSAFromRotation undoes this in
// reverse order. With a scale of 2, a value of 0.5 becomes the angle 1.0 and is read back as 1.0 /
// 2 = 0.5. Both calls need the same inverted flag.
void Constraint::setRotationFromTSA(const QX::Vector3& values, bool inverted)
{
    QX::Matrix3 rotation;
    rotation.fromTSA(QX::Vector3(values[0] * m_framesScale[0], values[1] * m_framesScale[1],
                                 values[2] * m_framesScale[2]));
    if (inverted)
        rotation.invert(); // a singular rotation becomes the identity
    setStoredRotation(rotation);
    JointSceneAccess::requestRedraw();
}

QX::Vector3 Constraint::getTSAFromRotation(bool inverted)
{
    QX::Matrix3 rotation = getStoredRotation();
    if (inverted)
        rotation.invert();
    const QX::Vector3 angles = rotation.toTSA();
    // Divides without a check and relies on loadFromXMLElement having refused zero scales.
    return QX::Vector3(angles[0] / m_framesScale[0], angles[1] / m_framesScale[1], angles[2] / m_framesScale[2]);
}

// Changes one value by reading all three and setting them again, so the other two pass through
// setInitialValues as well. A degree outside 0 to 2 is ignored.
void Constraint::setInitialValueOf(int degree, float value)
{
    if (degree < 0 || degree > 2)
        return;
    QX::Vector3 values = getInitialValues();
    values[degree] = value;
    setInitialValues(values);
}

float Constraint::getInitialValueOf(int degree)
{
    // The range is checked before the vector is indexed; outside 0 to 2 the answer is 0, the same
    // as for a real value of 0.
    return degree >= 0 && degree <= 2 ? getInitialValues()[degree] : 0.0f;
}

// Puts the values and the transform into the same element, where readOffsetElement looks for both.
void Constraint::writeOffsetElement(Element& element, const char* name)
{
    Element& offset = element.getOrAddElement(name);
    const QX::Vector3 values = getInitialValues();
    writeVector3Attributes(offset, values[0], values[1], values[2]);
    writeTransformInto(offset);
}

// Returns false and changes nothing if the element is missing, so the caller can tell that apart
// from an offset of zeros.
bool Constraint::readOffsetElement(const Element& element, const char* name)
{
    const Element& offset = element.getElement(name);
    if (XMLNode::isNull(offset))
        return false;
    const std::array<float, 3> values = readVector3Attributes(offset);
    setInitialValues(QX::Vector3(values[0], values[1], values[2]));
    // Comes after the values, so a stored matrix has the last word over anything setInitialValues
    // did to the transform.
    readTransformFrom(offset);
    return true;
}

void Constraint::showSubtree(bool shown)
{
    // Uses the viewed buffer, not the current one that the transforms go to. The second call sets
    // the same flag without naming a buffer, and both must get the same value.
    setRenderFlagsRecursive(kShownFlag, shown, FrameBufferPositions::getViewed());
    setRenderFlagRecursive(kShownFlag, shown);
}

} // namespace QXData
