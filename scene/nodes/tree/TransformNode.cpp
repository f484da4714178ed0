/*
 * Records a node's transform in the frame buffer and lets users read and edit its position and
 * Euler angles in a frame of their choice. Reads look at the viewed position; edits first move the
 * current position there, then fetch the whole matrix in the user's frame, change one part and set
 * it back. The Euler angles also pass through a cache in radians, shared by the getter and the
 * setter, while display units are converted at the edges. The bindings publish these accessors
 * under short names.
 */
#include "scene/nodes/tree/TransformNode.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/containers/TypeName.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/RefFrameNames.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <cmath>
#include <optional>

using QX::Matrix3;
using QX::Matrix4;

namespace {

using T = TransformNode;
using RefFrameBinding = ExprParser::ReadWriteMethodType<T, std::string, &T::getUserRefFrame, const std::string&,
                                                        &T::setUserRefFrame>;
using UserRXBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserEulerX, float, &T::setUserEulerX>;
using UserRYBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserEulerY, float, &T::setUserEulerY>;
using UserRZBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserEulerZ, float, &T::setUserEulerZ>;
using UserTXBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserTX, float, &T::setUserTX>;
using UserTYBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserTY, float, &T::setUserTY>;
using UserTZBinding = ExprParser::ReadWriteMethodType<T, float, &T::getUserTZ, float, &T::setUserTZ>;

// The renderer's lock for the length of a user edit, when there is a
// renderer; refreshes the current tool and redraws, still under the lock,
// when the edit is done.
class RendererEdit {
public:
    RendererEdit() : m_handle(currentHandle()), m_lock(lockOf(m_handle)) {}
    RendererEdit(const RendererEdit&) = delete;
    RendererEdit& operator=(const RendererEdit&) = delete;
    ~RendererEdit()
    {
        // A held lock implies a non-null handle, so this one test covers both calls below.
        if (!m_lock)
            return;
        m_handle->refreshCurrentTool();
        m_handle->requestRedraw();
    }

private:
    // The live world's renderer handle, or null.
    static RendererHandle* currentHandle()
    {
        WorldAccessor* world = WorldAccessor::getInstance();
        return world ? world->getRendererHandle() : nullptr;
    }
    // The lock of the handle's renderer, or none. Made in place: g++ 12 takes
    // a lock emplaced into the empty optional for one read uninitialised.
    static std::optional<RendererLock> lockOf(RendererHandle* handle)
    {
        if (!handle || !handle->renderer)
            return std::nullopt;
        return std::optional<RendererLock>(std::in_place, *handle->renderer);
    }

    // Must stay declared before the lock: members are initialised in this order, and the lock is
    // built from the handle.
    RendererHandle* m_handle = nullptr;
    std::optional<RendererLock> m_lock;
};

// Without a world the unit is 0, degrees.
int angleUnit()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    return world ? world->getAngleUnit() : 0;
}

// The user edits the frame that is being viewed.
void moveCurrentToViewed()
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    FrameBufferIterator* viewed = FrameBufferPositions::getViewed();
    // Assigns the position itself, not the pointer, so code holding the current iterator sees the
    // viewed frame too. Nothing moves when either is unset.
    if (current && viewed && current != viewed)
        *current = *viewed;
}

} // namespace

void TransformNode::fillTM(Matrix4& matrix)
{
    // The offer to repeat the entry depends on the composition returning true and on the node
    // being registered in a buffer.
    if (composeChannelTransform(matrix)) {
        if (FrameBuffer* buffer = getFrameBuffer())
            buffer->offerRepeatedFill();
    }
}

const Matrix4& TransformNode::getWorldTMToBuffer()
{
    return getWorldTM(FrameBufferPositions::getCurrent());
}

PropertyIterator TransformNode::getChildIterator(int token)
{
    if (token == PropertyTokens::kTransformMatrix)
        return PropertyIterator(static_cast<PropertySource*>(this));
    return AnimatableTransform::getChildIterator(token);
}

void TransformNode::bindToFrameBuffer(FrameBufferIterator* position)
{
    // The registration starts at this level because here the node is a HasBufferedTM, which the
    // buffer needs; Transform alone is not one.
    registerInFrameBuffer(this, position);
}

std::unique_ptr<ObjectNode> TransformNode::clone()
{
    auto copy = std::make_unique<TransformNode>(*this);
    // The copy and its subtree are marked dirty before anyone receives them, so that derived
    // values are worked out afresh for the copy.
    copy->setDirtyRecursive();
    return copy;
}

std::string TransformNode::getUserRefFrame()
{
    return refFrameToString(m_userRefFrame);
}

void TransformNode::setUserRefFrame(const std::string& text)
{
    // Changes how the values are shown and edited; the node's own frame and matrix stay. The
    // cached angles need no reset, since the next angle read compares them with the rotation in
    // the new frame.
    m_userRefFrame = refFrameFromString(text);
}

void TransformNode::setRotationEulers(const QX::Vector3& angles)
{
    constexpr int kOrderCode = 0;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4& buffered = getTMForBufferRef(current);
    buffered.setRotationEulers(kOrderCode, angles);
    Matrix4& own = getLocalTMRef();
    // On the live frame, or when not buffered, both references name the same matrix, and the
    // second write is skipped.
    if (&own != &buffered)
        own.setRotationEulers(kOrderCode, angles);
}

void TransformNode::setWorldTransform(int frame, const QX::Matrix4& matrix, FrameBufferIterator* position)
{
    setTM(frame, matrix, position);
}

void TransformNode::rotateAboutWorldAxis(const QX::Vector3& axis, float angle)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world;
    getTM(world, WorldFrame, current);
    // The last component tells a point from a direction: 1 for the origin, 0 for the axis. Turning
    // about the node's own origin leaves its world position in place.
    const QX::Vector4 origin(world(3, 0), world(3, 1), world(3, 2), 1.0f);
    world.rotateAboutAxisThroughPoint(QX::Vector4(axis[0], axis[1], axis[2], 0.0f), origin, angle);
    setWorldTransform(WorldFrame, world, current);
}

// Pi/2 radians gives 90 in unit 0 and 0.25 in unit 2; any unit other than 0 and 2 returns the
// radians unchanged.
float TransformNode::toDisplayAngle(float radians, int unit)
{
    if (unit == 0)
        return static_cast<float>(radians * 57.29577951308232);
    if (unit == 2)
        return static_cast<float>(radians / 6.2831854820251465);
    return radians;
}

// The inverse of toDisplayAngle: 90 in unit 0 and 0.25 in unit 2 both give about 1.5708 radians.
float TransformNode::fromDisplayAngle(float value, int unit)
{
    if (unit == 0)
        return static_cast<float>(value * 0.017453292519943295);
    if (unit == 2)
        return static_cast<float>(value * 3.1415927410125732 * 2.0);
    return value;
}

float TransformNode::getUserT(int axis)
{
    Matrix4 m;
    getTM(m, m_userRefFrame, FrameBufferPositions::getViewed());
    return m(3, axis);
}

void TransformNode::setUserT(int axis, float v)
{
    {
        // Taken before the position moves and released at the end of the block, so the redraw it
        // requests comes after the matrix is set and the subtree is dirty.
        RendererEdit edit;
        moveCurrentToViewed();
        FrameBufferIterator* current = FrameBufferPositions::getCurrent();
        Matrix4 m;
        // The full matrix is fetched so that the rotation and the other two coordinates survive
        // the change of one.
        getTM(m, m_userRefFrame, current);
        m(3, axis) = v;
        setTM(m_userRefFrame, m, current);
        setDirtyRecursive();
    }
}

float TransformNode::getUserEuler(int axis)
{
    Matrix4 m;
    getTM(m, m_userRefFrame, FrameBufferPositions::getViewed());
    const Matrix3 rotation = m.getRotation();
    Matrix3 cached;
    // Rotations are compared rather than angles, because several triples describe one rotation.
    // With 270 degrees typed for one axis, the cache holds about 4.712; its matrix still matches
    // the node's, so 270 is returned instead of an equivalent such as -90. Once an element differs
    // by more than 1e-5, all three angles are replaced together, so that they keep describing a
    // single rotation.
    cached.fromEulers(0, m_eulerCache);
    bool differs = false;
    for (int r = 0; r < 3 && !differs; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(rotation(r, c) - cached(r, c)) > 1e-5f) {
                differs = true;
                break;
            }
        }
    }
    // A triple the user typed (an angle past a half turn, say) reads back
    // as typed while it still describes the transform.
    if (differs)
        m_eulerCache = rotation.toEulers(0);
    return toDisplayAngle(m_eulerCache[axis], angleUnit());
}

void TransformNode::setUserEuler(int axis, float v)
{
    const float radians = fromDisplayAngle(v, angleUnit());
    moveCurrentToViewed();
    // The typed value goes into the cache unnormalised, which is what lets the getter return it as
    // typed.
    m_eulerCache[axis] = radians;
    setDirtyRecursive();
    RendererEdit edit;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 m;
    getTM(m, m_userRefFrame, current);
    Matrix3 rotation;
    // Built from all three cached angles: the other two axes keep the values last read or typed.
    // The translation in the fetched matrix is untouched.
    rotation.fromEulers(0, m_eulerCache);
    m.setRotation(rotation);
    setTM(m_userRefFrame, m, current);
}

void TransformNode::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // The names are entered for TransformNode with ObjectNode as its base, which is why
    // ObjectNode's registration comes earlier.
    ReflectionRegistry::SymbolTable& table =
        registry.getClassSymbols(getStaticTypeName<TransformNode>(), getStaticTypeName<ObjectNode>());
    addBinding(table, "refFrame", RefFrameBinding::instance());
    addBinding(table, "rx", UserRXBinding::instance());
    addBinding(table, "ry", UserRYBinding::instance());
    addBinding(table, "rz", UserRZBinding::instance());
    addBinding(table, "tx", UserTXBinding::instance());
    addBinding(table, "ty", UserTYBinding::instance());
    addBinding(table, "tz", UserTZBinding::instance());
    // These links are made by name, so a renamed class must be changed here as well to keep
    // inheriting the names above.
    for (const char* name : {"HingeData", "SkeletalJointData", "RootRelationshipData", "RPROMagnetData",
                             "NullRelationshipData", "MetaBodyData", "GraphicData", "MarkerData", "HingeConstraint",
                             "SecondaryTwistAndSwingConstraint", "PrimaryTwistAndSwingConstraint", "UpVectorNode",
                             "LookAtNode"})
        registry.addBaseClass(name, "TransformNode");
    for (const char* name : {"CollisionModelData", "FluidObjectData"})
        registry.addBaseClass(name, "CollisionModelDataBase");
}
