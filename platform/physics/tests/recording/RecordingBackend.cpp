/*
 * Turns each operation that the physics objects hand to their backend into one plain log record
 * that tests can inspect. An apply method passes the operation to an entryOf overload, which picks
 * out its numbers and object addresses; to() then adds the target, and the record joins the end of
 * m_calls. Create operations are filled from the object's own settings, so those must be in place
 * when the operation arrives. Two operations do more than log: a world step runs the begin and end
 * of each body's step, and a contact pass hands over the pairs queued for it. The log keeps
 * addresses, not copies, of the objects it names.
 */
#include "platform/physics/tests/recording/RecordingBackend.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/TwistSwingJoint.h"

#include <array>
#include <utility>
#include <variant>

namespace platform::physics {
namespace {

// Merges several lambdas into one callable, so that std::visit selects the lambda by the type the
// variant holds. The visitors below have no catch-all lambda, so an operation type added to a
// variant does not compile until it gets its own log line.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A log line being made: the numbers and the objects an operation names.
class Entry {
public:
    // Both lists start empty, and an operation without operands is logged that way.
    explicit Entry(Op op) : m_op(op) {}

    // The add and ref methods work on a temporary and return a reference to that same object, so
    // calls can be chained without copying the vectors. The lambdas below return Entry by value,
    // which moves the result out before the temporary ends. Integers and bools convert to double
    // here, so true is logged as 1 and false as 0.
    Entry&& add(double value) &&
    {
        m_args.push_back(value);
        return std::move(*this);
    }
    // Takes three places in args: (1, 2, 3) is logged as 1, 2, 3. A test finds a later operand by
    // counting these places.
    Entry&& add(Vec3 v) && { return std::move(*this).add(v.x).add(v.y).add(v.z); }
    // Scalar first, as kept.
    Entry&& add(Quat q) && { return std::move(*this).add(q.w).add(q.x).add(q.y).add(q.z); }
    // Row by row.
    Entry&& add(const Matrix4& t) && { return std::move(*this).addAll(t.m); }
    // Nine numbers, in the order in which the array holds them.
    Entry&& add(const std::array<float, 9>& rows) && { return std::move(*this).addAll(rows); }
    // Addresses go to a list of their own, so the record does not show how numbers and objects
    // were interleaved in the call. A null pointer is logged too, which keeps the later refs at
    // their usual index.
    Entry&& ref(const void* object) &&
    {
        m_refs.push_back(object);
        return std::move(*this);
    }

    // Moves both lists out, so the entry is spent afterwards. The record keeps the target's
    // address without owning it: once the target is gone, the address may still be compared but
    // not dereferenced.
    RecordedCall to(const KitObject& target) && { return {m_op, &target, std::move(m_args), std::move(m_refs)}; }

private:
    // Shared by the matrix and the nine-number overloads, which differ only in the container they
    // pass.
    template <class Floats>
    Entry&& addAll(const Floats& values) &&
    {
        // Widening float to double is exact but does not round to the nearest decimal: 0.1f is
        // logged as about 0.10000000149, which equals 0.1f and not 0.1.
        for (float v : values)
            m_args.push_back(v);
        return std::move(*this);
    }

    Op m_op;
    std::vector<double> m_args;
    std::vector<const void*> m_refs;
};

// The world is needed only for Create, whose record comes from the world's settings; the other
// records use the operation alone.
Entry entryOf(const DynamicsWorld& world, const WorldOp& op)
{
    return std::visit(Overloaded{
                          [&](const worldop::Create&) {
                              // The result has four numbers, with maxBodies at index 0 and
                              // unitMass at index 3, and the memory table as the only ref.
                              const WorldSettings& s = world.settings();
                              return Entry(Op::WorldCreate)
                                  .add(s.maxBodies)
                                  .add(s.maxConstraints)
                                  .add(s.unitLength)
                                  .add(s.unitMass)
                                  .ref(s.memoryTable);
                          },
                          [](const worldop::Option& o) { return Entry(Op::WorldOption).add(o.value); },
                          [](const worldop::Gravity& o) { return Entry(Op::WorldGravity).add(o.gravity); },
                          [](const worldop::Step& o) { return Entry(Op::WorldStep).add(o.timeStep); },
                          [](const worldop::ClearAccumulators&) { return Entry(Op::WorldClearAccumulators); },
                          [](const worldop::Destroy&) { return Entry(Op::WorldDestroy); },
                      },
                      op);
}

// Needs no body, since each record is complete from the operation itself; applyBody adds the body
// as target.
Entry entryOf(const BodyOp& op)
{
    return std::visit(
        Overloaded{
            [](const bodyop::Create&) { return Entry(Op::BodyCreate); },
            [](const bodyop::Destroy&) { return Entry(Op::BodyDestroy); },
            [](const bodyop::Enable&) { return Entry(Op::BodyEnable); },
            [](const bodyop::Disable&) { return Entry(Op::BodyDisable); },
            [](const bodyop::SortKey& o) { return Entry(Op::BodySortKey).add(o.key); },
            [](const bodyop::Transform& o) { return Entry(Op::BodyTransform).add(o.transform); },
            [](const bodyop::Position& o) { return Entry(Op::BodyPosition).add(o.position); },
            [](const bodyop::Rotation& o) { return Entry(Op::BodyRotation).add(o.rows); },
            [](const bodyop::LinearVelocity& o) { return Entry(Op::BodyLinearVelocity).add(o.velocity); },
            [](const bodyop::AngularVelocity& o) { return Entry(Op::BodyAngularVelocity).add(o.velocity); },
            [](const bodyop::LinearDamping& o) { return Entry(Op::BodyLinearDamping).add(o.coefficient); },
            [](const bodyop::AngularDamping& o) { return Entry(Op::BodyAngularDamping).add(o.coefficient); },
            [](const bodyop::Mass& o) { return Entry(Op::BodyMass).add(o.mass); },
            [](const bodyop::Inertia& o) { return Entry(Op::BodyInertia).add(o.diagonal); },
            [](const bodyop::InertiaOptions& o) {
                return Entry(Op::BodyInertiaOptions).add(o.nonSpherical).add(o.gyroscopic);
            },
            [](const bodyop::Immovable&) { return Entry(Op::BodyImmovable); },
            [](const bodyop::AddForce& o) { return Entry(Op::BodyAddForce).add(o.force); },
            [](const bodyop::AddTorque& o) { return Entry(Op::BodyAddTorque).add(o.torque); },
            [](const bodyop::AddImpulse& o) { return Entry(Op::BodyAddImpulse).add(o.impulse); },
            [](const bodyop::AddForceAtPoint& o) {
                // The force comes first, then the point: (0, 10, 0) applied at (1, 2, 3) is logged
                // as 0, 10, 0, 1, 2, 3.
                return Entry(Op::BodyAddForceAtPoint).add(o.force).add(o.worldPoint);
            },
            [](const bodyop::AddImpulseAtPoint& o) {
                // Same layout as for a force at a point, so tests can read both alike.
                return Entry(Op::BodyAddImpulseAtPoint).add(o.impulse).add(o.worldPoint);
            },
            [](const bodyop::ClearAccumulators&) { return Entry(Op::BodyClearAccumulators); },
        },
        op);
}

Entry entryOf(const CollisionSpace& space, const SpaceOp& op)
{
    return std::visit(
        Overloaded{
            [&](const spaceop::Create&) {
                // The limits are read from the space when Create is logged, because this lambda
                // takes nothing from the operation.
                const SpaceSettings& s = space.settings();
                return Entry(Op::SpaceCreate).add(s.maxModels).add(s.maxPairs).add(s.unitLength).ref(s.memoryTable);
            },
            [](const spaceop::RegisterShapeTypes&) { return Entry(Op::SpaceRegisterShapeTypes); },
            [](const spaceop::ContactCallback& o) { return Entry(Op::SpaceContactCallback).ref(o.callback); },
            [](const spaceop::Release&) { return Entry(Op::SpaceRelease); },
            [](const spaceop::Update&) { return Entry(Op::SpaceUpdate); },
            [](const spaceop::Destroy&) { return Entry(Op::SpaceDestroy); },
        },
        op);
}

Entry entryOf(const Collider& model, const ColliderOp& op)
{
    return std::visit(
        Overloaded{
            [&](const colliderop::Create&) {
                // All of a, b and c are logged whatever the shape's type, so the record has four
                // numbers for each shape and a test need not know which ones the type uses.
                const Shape& s = model.shape();
                return Entry(Op::ColliderCreate).add(int(s.type)).add(s.a).add(s.b).add(s.c);
            },
            [](const colliderop::Destroy&) { return Entry(Op::ColliderDestroy); },
            [](const colliderop::UserData& o) { return Entry(Op::ColliderUserData).ref(o.data); },
            [](const colliderop::SortKey& o) { return Entry(Op::ColliderSortKey).add(o.key); },
            [](const colliderop::Material& o) { return Entry(Op::ColliderMaterial).add(o.id); },
            [](const colliderop::Attach& o) { return Entry(Op::ColliderAttach).ref(&o.body).add(o.relative); },
            [](const colliderop::Place& o) { return Entry(Op::ColliderPlace).add(o.world); },
            [](const colliderop::Insert& o) {
                // Only the address of the pair matrix is kept. Later changes to its contents do
                // not show in the log.
                return Entry(Op::ColliderInsert).ref(o.pairMatrix).add(double(o.owner));
            },
            [](const colliderop::Remove&) { return Entry(Op::ColliderRemove); },
            [](const colliderop::UpdateBounds&) { return Entry(Op::ColliderUpdateBounds); },
            [](const colliderop::DisablePair& o) { return Entry(Op::ColliderDisablePair).ref(&o.other); },
        },
        op);
}

// Serves the contact operations that have members a, b and value. The two ids stay in the order
// given: a value of 0.5 for the pair 2, 1 is logged as 2, 1, 0.5 and is not sorted to 1, 2.
template <class PairValue>
Entry pairEntry(Op op, const PairValue& o)
{
    return Entry(op).add(o.a).add(o.b).add(o.value);
}

Entry entryOf(const ContactTable& table, const ContactOp& op)
{
    return std::visit(
        Overloaded{
            [&](const contactop::Create&) {
                // The material count belongs to this table, while the record limit is a constant
                // shared by all tables.
                return Entry(Op::ContactCreate).add(table.materialCount()).add(ContactTable::kMaxRecords);
            },
            [](const contactop::NewMaterial& o) { return Entry(Op::ContactNewMaterial).add(o.id); },
            [](const contactop::ResetPair& o) { return Entry(Op::ContactResetPair).add(o.a).add(o.b); },
            [](const contactop::Restitution& o) { return pairEntry(Op::ContactRestitution, o); },
            [](const contactop::Friction& o) { return pairEntry(Op::ContactFriction, o); },
            [](const contactop::Slip1& o) { return pairEntry(Op::ContactSlip1, o); },
            [](const contactop::Slip2& o) { return pairEntry(Op::ContactSlip2, o); },
            [](const contactop::MaxAdhesiveForce& o) { return pairEntry(Op::ContactMaxAdhesiveForce, o); },
            [](const contactop::Softness& o) { return pairEntry(Op::ContactSoftness, o); },
            [](const contactop::Type& o) { return Entry(Op::ContactType).add(o.a).add(o.b).add(o.type); },
            [](const contactop::Collide&) { return Entry(Op::ContactCollide); },
            [](const contactop::Destroy&) { return Entry(Op::ContactDestroy); },
        },
        op);
}

// Covers the operations common to the joint kinds; those of a single kind have overloads further
// down. Create logs the kind as its integer value, and Bodies logs both pointers in order, so the
// second body is at index 1 even when the first is null.
Entry entryOf(const Constraint& constraint, const ConstraintOp& op)
{
    return std::visit(
        Overloaded{
            [&](const constraintop::Create&) { return Entry(Op::ConstraintCreate).add(int(constraint.kind())); },
            [](const constraintop::Destroy&) { return Entry(Op::ConstraintDestroy); },
            [](const constraintop::Bodies& o) { return Entry(Op::ConstraintBodies).ref(o.first).ref(o.second); },
            [](const constraintop::Enable&) { return Entry(Op::ConstraintEnable); },
            [](const constraintop::Disable&) { return Entry(Op::ConstraintDisable); },
            [](const constraintop::SortKey& o) { return Entry(Op::ConstraintSortKey).add(o.key); },
            [](const constraintop::Frame& o) {
                // The end leads, followed by the frame's origin, primary and orthogonal, so
                // args[0] tells the two frames of one constraint apart.
                const ConstraintFrame& w = o.world;
                return Entry(Op::ConstraintFrame).add(o.end).add(w.origin).add(w.primary).add(w.orthogonal);
            },
        },
        op);
}

// Operands with two parts keep a fixed order: lower before upper for the stops, velocity before
// maxForce for the motor.
Entry entryOf(const HingeOp& op)
{
    return std::visit(Overloaded{
                          [](const hingeop::Stops& o) { return Entry(Op::HingeStops).add(o.lower).add(o.upper); },
                          [](const hingeop::Bounds& o) { return Entry(Op::HingeBounds).add(o.on); },
                          [](const hingeop::LimitActive& o) { return Entry(Op::HingeLimitActive).add(o.on); },
                          [](const hingeop::Stiffness& o) { return Entry(Op::HingeStiffness).add(o.stiffness); },
                          [](const hingeop::Damping& o) { return Entry(Op::HingeDamping).add(o.damping); },
                          [](const hingeop::Restitution& o) { return Entry(Op::HingeRestitution).add(o.restitution); },
                          [](const hingeop::LimitPosition& o) { return Entry(Op::HingeLimitPosition).add(o.angle); },
                          [](const hingeop::ResetMeasured&) { return Entry(Op::HingeResetMeasured); },
                          [](const hingeop::Motor& o) { return Entry(Op::HingeMotor).add(o.velocity).add(o.maxForce); },
                      },
                      op);
}

// The two attachment operations start with the end, as ConstraintFrame does; the relative
// orientation and the strengths have none.
Entry entryOf(const RproOp& op)
{
    return std::visit(
        Overloaded{
            [](const rproop::AttachmentPosition& o) {
                return Entry(Op::RproAttachmentPosition).add(o.end).add(o.position);
            },
            [](const rproop::AttachmentOrientation& o) {
                return Entry(Op::RproAttachmentOrientation).add(o.end).add(o.orientation);
            },
            [](const rproop::RelativeOrientation& o) { return Entry(Op::RproRelativeOrientation).add(o.orientation); },
            [](const rproop::LinearStrength& o) { return Entry(Op::RproLinearStrength).add(o.strength); },
            [](const rproop::AngularStrength& o) { return Entry(Op::RproAngularStrength).add(o.strength); },
        },
        op);
}

Entry entryOf(const TwistSwingOp& op)
{
    namespace ts = twistswingop;
    // Settings made per axis log the axis first as an integer, then the value: stiffness 50 on
    // axis 2 becomes 2, 50. LimitAngle does the same with its selector, and its value is the
    // cosine of the half angle, so a half angle of 60 degrees shows as 0.5.
    return std::visit(
        Overloaded{
            [](const ts::FixedMask& o) { return Entry(Op::TsFixedMask).add(o.mask); },
            [](const ts::HardLimitMask& o) { return Entry(Op::TsHardLimitMask).add(o.mask); },
            [](const ts::SoftLimitMask& o) { return Entry(Op::TsSoftLimitMask).add(o.mask); },
            [](const ts::HardRadius& o) { return Entry(Op::TsHardRadius).add(o.radius); },
            [](const ts::SoftRadius& o) { return Entry(Op::TsSoftRadius).add(o.radius); },
            [](const ts::LimitAngle& o) { return Entry(Op::TsLimitAngle).add(int(o.which)).add(o.halfAngleCosine); },
            [](const ts::SoftStiffness& o) { return Entry(Op::TsSoftStiffness).add(int(o.axis)).add(o.stiffness); },
            [](const ts::SoftDamping& o) { return Entry(Op::TsSoftDamping).add(int(o.axis)).add(o.damping); },
            [](const ts::LinearDriveMode& o) { return Entry(Op::TsLinearDriveMode).add(o.mode); },
            [](const ts::AngularDriveMode& o) { return Entry(Op::TsAngularDriveMode).add(o.mode); },
            [](const ts::DriveStiffness& o) { return Entry(Op::TsDriveStiffness).add(int(o.axis)).add(o.stiffness); },
            [](const ts::DriveDamping& o) { return Entry(Op::TsDriveDamping).add(int(o.axis)).add(o.damping); },
            [](const ts::DriveForceLimit& o) { return Entry(Op::TsDriveForceLimit).add(int(o.axis)).add(o.limit); },
            [](const ts::DesiredPosition& o) { return Entry(Op::TsDesiredPosition).add(o.position); },
            [](const ts::DesiredVelocity& o) { return Entry(Op::TsDesiredVelocity).add(o.velocity); },
            [](const ts::DesiredOrientation& o) { return Entry(Op::TsDesiredOrientation).add(o.orientation); },
            [](const ts::DesiredAngularVelocity& o) { return Entry(Op::TsDesiredAngularVelocity).add(o.velocity); },
        },
        op);
}

} // namespace

void RecordingBackend::applyWorld(DynamicsWorld& world, const WorldOp& op)
{
    // Logged before the bodies are stepped, so anything they log during the step comes after
    // WorldStep.
    m_calls.push_back(entryOf(world, op).to(world));
    // Nothing moves; each body's step still begins and ends.
    if (const auto* step = std::get_if<worldop::Step>(&op)) {
        // Every body begins its step before the first one ends it, hence two loops and not one.
        for (auto& body : world.bodies())
            body->beginStep(step->timeStep);
        // Each body is handed its own current velocities as the result, read after beginStep has
        // run, since no forces are worked out here.
        for (auto& body : world.bodies())
            body->endStep(step->timeStep, body->linearVelocity(), body->angularVelocity());
    }
}

// Picks the overload that takes the operation alone.
void RecordingBackend::applyBody(RigidBody& body, const BodyOp& op) { m_calls.push_back(entryOf(op).to(body)); }

void RecordingBackend::applySpace(CollisionSpace& space, const SpaceOp& op)
{
    // The space is passed twice: to entryOf for its settings, and to to() as the target.
    m_calls.push_back(entryOf(space, op).to(space));
}

void RecordingBackend::applyCollider(Collider& model, const ColliderOp& op)
{
    // The shape is read while Create is being handled, so the record holds the dimensions of that
    // moment.
    m_calls.push_back(entryOf(model, op).to(model));
}

// Logs first, then plays the part of collision detection for a Collide operation.
void RecordingBackend::applyContacts(ContactTable& table, const ContactOp& op)
{
    m_calls.push_back(entryOf(table, op).to(table));
    if (std::holds_alternative<contactop::Collide>(op)) {
        // Both pointers of a record are dereferenced here, so the colliders given to
        // setNextContacts must be non-null and still exist when the pass runs.
        for (const auto& r : m_nextContacts)
            table.recordPair(*r.a, *r.b, r.contactCount);
        // A queued list serves one pass. A second Collide without a new setNextContacts reports no
        // pairs.
        m_nextContacts.clear();
    }
}

void RecordingBackend::applyConstraint(Constraint& constraint, const ConstraintOp& op)
{
    // The constraint gives entryOf its kind, which Create needs.
    m_calls.push_back(entryOf(constraint, op).to(constraint));
}

// The joint is the target, so callsOf(hinge) finds these records.
void RecordingBackend::applyHinge(HingeJoint& hinge, const HingeOp& op) { m_calls.push_back(entryOf(op).to(hinge)); }

void RecordingBackend::applyRpro(RproJoint& rpro, const RproOp& op) { m_calls.push_back(entryOf(op).to(rpro)); }

void RecordingBackend::applyTwistSwing(TwistSwingJoint& joint, const TwistSwingOp& op)
{
    m_calls.push_back(entryOf(op).to(joint));
}

// An empty result means that nothing was measured, so no hinge gets a motion from this backend.
std::optional<HingeMotion> RecordingBackend::measureHinge(const HingeJoint&) { return std::nullopt; }

// Empty until setFeedback is called, then the same value for every constraint. Calling clear()
// empties the log but keeps this value and the queued contacts.
std::optional<ConstraintFeedback> RecordingBackend::measureFeedback(const Constraint&) { return m_feedback; }

// Gives one name per record, repeats included, so a test can compare a whole sequence at once. An
// empty log gives an empty list.
std::vector<std::string> RecordingBackend::opNames() const
{
    std::vector<std::string> names;
    for (const auto& c : m_calls)
        names.emplace_back(platform::physics::opName(c.op));
    return names;
}

// Returns copies in log order, which stay valid after clear() or further logging, unlike
// references into calls().
std::vector<RecordedCall> RecordingBackend::callsOf(const KitObject& target) const
{
    std::vector<RecordedCall> result;
    // Matches by address, not by content: two bodies with equal values keep separate records. A
    // target that was never logged gives an empty list.
    for (const auto& c : m_calls)
        if (c.target == &target)
            result.push_back(c);
    return result;
}

} // namespace platform::physics
