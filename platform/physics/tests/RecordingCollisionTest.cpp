/*
 * Drives the collision space, its colliders and the contact table against a recording backend,
 * then compares two things: what the kit's getters report and which operations, arguments and
 * references reached the backend. The pair matrix stays in the test's own vector and the space
 * reads it through the pointer given at insertion, so a bit set afterwards still takes effect. No
 * contact comes from geometry here: a test queues records on the backend, the next collide pass
 * delivers them, and the table filters and keeps them. Refusals show up as warnings counted by a
 * message capture, which has to exist before the refused call.
 */
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"
#include "tests/support/ChildLimits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform::physics;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Header (n, words) and the diagonal bits of an n-model pair matrix.
std::vector<std::uint32_t> diagonalMatrix(std::uint32_t n)
{
    // A lower triangle with its diagonal needs n(n+1)/2 bits, rounded up to whole 32-bit words.
    // For n = 3 that is 6 bits in 1 word; for n = 8 it is 36 bits in 2 words.
    std::uint32_t words = (n * (n + 1) / 2 + 31) / 32;
    std::vector<std::uint32_t> block(2 + words, 0);
    block[0] = n;
    block[1] = words;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Row i starts after the 1 + 2 + ... + i bits of the rows above it, and its last bit is
        // the diagonal. For i = 2 that gives 3 + 2 = 5.
        std::uint32_t bit = i * (i + 1) / 2 + i;
        block[2 + bit / 32] |= 1u << (bit % 32);
    }
    return block;
}

// Marks a pair as not to be tested. Both indices must be below the block's n, because the word is
// addressed directly from them.
void setPairBit(std::vector<std::uint32_t>& block, int i, int j)
{
    // Only the lower triangle is stored, so the larger index has to be the row. The pair (1, 2)
    // becomes (2, 1) and lands on bit 3 + 1 = 4.
    if (j > i)
        std::swap(i, j);
    std::uint32_t bit = std::uint32_t(i * (i + 1) / 2 + j);
    block[2 + bit / 32] |= 1u << (bit % 32);
}

// Member order matters. The backend is installed before the world and the space are made, and as
// members are destroyed in reverse, the space goes before the world it refers to and both go while
// the recorder is still in place.
struct Fixture {
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    CollisionSpace space{world, {8, 16, 1.0f, nullptr}};
};

} // namespace

TEST(RecordingCollision, FrameworkOperationsAreLoggedInOrder)
{
    ScopedRecordingBackend rec;
    // Only the addresses of these two matter: they are passed as opaque pointers and looked for
    // again in the logged references.
    int memoryTable = 0, callback = 0;
    {
        // The inner block ends the world and the space while the recorder is still alive, so that
        // their destruction can be read from the log below.
        DynamicsWorld world;
        CollisionSpace space(world, {30, 90, 0.5f, &memoryTable});
        space.registerShapeTypes();
        space.setContactCallback(&callback);
        space.update();
        space.release();
        EXPECT_EQ(space.settings().maxModels, 30);
        EXPECT_EQ(space.settings().maxPairs, 90);
        EXPECT_EQ(space.settings().unitLength, 0.5f);
        EXPECT_EQ(space.contactCallback(), &callback);
        auto calls = rec->callsOf(space);
        // Creation, registration, callback, update and release make five. The destruction is not
        // among them yet, because the space still exists here.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_THAT(calls[0].args, ElementsAre(30, 90, 0.5));
        EXPECT_THAT(calls[0].refs, ElementsAre(&memoryTable));
        EXPECT_THAT(calls[2].refs, ElementsAre(&callback));
    }
    // The space was declared after the world and so is destroyed first.
    EXPECT_THAT(rec->opNames(), ElementsAre("WorldCreate", "SpaceCreate", "SpaceRegisterShapeTypes",
                                            "SpaceContactCallback", "SpaceUpdate", "SpaceRelease", "SpaceDestroy",
                                            "WorldDestroy"));
}

TEST(RecordingCollision, PairMatrixBitsFollowTheLowerTriangle)
{
    auto block = diagonalMatrix(3);
    EXPECT_EQ(block[1], 1u);
    // Bits 0, 2 and 5 are worth 1 + 4 + 32 = 37, which is the diagonal of a three-row triangle.
    EXPECT_EQ(block[2], 37u); // bits 0, 2 and 5
    EXPECT_TRUE(pairBit(block.data(), 1, 1));
    EXPECT_FALSE(pairBit(block.data(), 2, 1));
    // The bit is set with the smaller index first and read back in both orders, so writer and
    // reader must agree on the swap.
    setPairBit(block, 1, 2);
    EXPECT_TRUE(pairBit(block.data(), 2, 1));
    EXPECT_TRUE(pairBit(block.data(), 1, 2));
    // Index 3 would be a fourth row. The reader checks the range against n and answers false
    // instead of reading a bit the block doesn't have.
    EXPECT_FALSE(pairBit(block.data(), 3, 0)); // outside the matrix
    EXPECT_FALSE(pairBit(nullptr, 0, 0));
}

TEST(RecordingCollision, ShapesWithBadSizesAreRefused)
{
    Fixture f;
    MessageCapture messages;
    // One example for each way to be bad: negative, NaN, negative in the second size, and
    // infinite. Each refusal returns null, warns once and leaves nothing in the space's list.
    const Shape bad[] = {Shape::sphere(-1), Shape::box(1, std::nanf(""), 1), Shape::capsule(0.1f, -2),
                         Shape::cylinder(std::numeric_limits<float>::infinity(), 1)};
    for (const auto& shape : bad)
        EXPECT_EQ(f.space.createCollider(shape), nullptr);
    EXPECT_EQ(messages.count(MessageLevel::Warning), 4);
    EXPECT_TRUE(f.space.colliders().empty());
    // Zero is still a valid size; the check turns away only negative and non-finite values.
    EXPECT_NE(f.space.createCollider(Shape::sphere(0)), nullptr);
}

TEST(RecordingCollision, ColliderOperationsKeepTheValuesHandedIn)
{
    Fixture f;
    RigidBody* body = f.world.createBody();
    Matrix4 bodyPose;
    bodyPose.setRow(3, {1, 0, 0});
    body->setTransform(bodyPose);
    Matrix4 relative;
    // Neither pose has a rotation, so the collider's world position is simply the sum (1, 0, 0) +
    // (0, 2, 0) = (1, 2, 0).
    relative.setRow(3, {0, 2, 0});
    int data = 0;
    auto matrix = diagonalMatrix(4);

    Collider* model = f.space.createCollider(Shape::box(1, 2, 3));
    model->setUserData(&data);
    model->setSortKey(65535);
    model->setMaterial(3);
    model->attachTo(*body, relative);
    EXPECT_TRUE(f.space.insert(*model, matrix.data(), 42));
    // The refused second insertion must not reach the backend either: the log below holds a single
    // ColliderInsert.
    EXPECT_FALSE(f.space.insert(*model, matrix.data(), 42)); // already in the space
    model->updateBounds();

    EXPECT_EQ(model->shape().type, ShapeType::Box);
    EXPECT_EQ(model->shape().c, 3.0f);
    EXPECT_EQ(model->userData(), &data);
    EXPECT_EQ(model->sortKey(), 65535);
    EXPECT_EQ(model->material(), 3u);
    EXPECT_EQ(model->body(), body);
    EXPECT_EQ(model->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_TRUE(model->isInSpace());
    EXPECT_EQ(model->owner(), 42u);
    EXPECT_EQ(model->pairIndex(), 0);

    auto calls = f.rec->callsOf(*model);
    std::vector<std::string> names;
    for (auto& c : calls)
        names.push_back(opName(c.op));
    // The test asks for new bounds once, yet two updates are logged, so the other one is issued by
    // the kit itself.
    EXPECT_THAT(names, ElementsAre("ColliderCreate", "ColliderUserData", "ColliderSortKey", "ColliderMaterial",
                                   "ColliderAttach", "ColliderInsert", "ColliderUpdateBounds",
                                   "ColliderUpdateBounds"));
    // The shape type comes first, logged as 1 for a box, followed by its three sizes.
    EXPECT_THAT(calls[0].args, ElementsAre(1, 1, 2, 3));
    EXPECT_THAT(calls[2].args, ElementsAre(65535));
    EXPECT_THAT(calls[4].refs, ElementsAre(body));
    // The relative pose is logged as rows of four numbers, so y of row 3 is at 3 * 4 + 1 = 13.
    EXPECT_EQ(calls[4].args[13], 2.0); // row 3, y
    EXPECT_THAT(calls[5].refs, ElementsAre(matrix.data()));
    EXPECT_THAT(calls[5].args, ElementsAre(42));

    // Standing alone, it is where it is placed.
    Matrix4 world;
    world.setRow(3, {5, 5, 5});
    // Placing a model ends its attachment: the body turns null and the matrix is taken as the
    // world pose, with no relative part left.
    model->place(world);
    EXPECT_EQ(model->body(), nullptr);
    EXPECT_EQ(model->transform(), world);

    f.space.remove(*model);
    EXPECT_FALSE(model->isInSpace());
    EXPECT_EQ(f.rec->callsOf(*model).back().op, Op::ColliderRemove);
}

TEST(RecordingCollision, AFreshModelKeepsSortKeyUserDataAndMaterial)
{
    Fixture f;
    int data = 0;
    Collider* old = f.space.createCollider(Shape::capsule(0.1f, 0.5f));
    old->setUserData(&data);
    old->setSortKey(9);
    old->setMaterial(2);
    auto matrix = diagonalMatrix(4);
    // The old model takes index 0, so the end of the test can tell whether destroying it frees
    // that index.
    f.space.insert(*old, matrix.data(), 1);
    // The clone has to be made while the old model still exists, since its values are read from
    // there.
    Collider* fresh = f.space.cloneCollider(*old);
    f.space.destroyCollider(old);
    EXPECT_EQ(fresh->shape().type, ShapeType::Capsule);
    EXPECT_EQ(fresh->shape().b, 0.5f);
    EXPECT_EQ(fresh->userData(), &data);
    EXPECT_EQ(fresh->sortKey(), 9);
    EXPECT_EQ(fresh->material(), 2u);
    // Being in the space is not copied. The clone has no index until it is inserted itself.
    EXPECT_FALSE(fresh->isInSpace());
    EXPECT_EQ(f.space.colliders().size(), 1u);
    // The destroyed model gave its index back.
    EXPECT_TRUE(f.space.insert(*fresh, matrix.data(), 1));
    // Had index 0 not been given back, the clone would have received 1.
    EXPECT_EQ(fresh->pairIndex(), 0);
}

// A limb's model overlaps the one of the limb it hangs from, and the pair is
// never tested; a fresh model made for the limb when it stops following its
// body keeps that, whichever side of the pair the limb was.
TEST(RecordingCollision, AFreshModelKeepsThePairsItsModelNeverTested)
{
    Fixture f;
    Collider* limb = f.space.createCollider(Shape::box(0.3f, 0.1f, 0.1f));
    Collider* parent = f.space.createCollider(Shape::box(0.3f, 0.1f, 0.1f));
    Collider* child = f.space.createCollider(Shape::box(0.3f, 0.1f, 0.1f));
    Collider* stranger = f.space.createCollider(Shape::box(0.3f, 0.1f, 0.1f));
    // The limb is the first of one pair and the second of the other, so the clone has to take over
    // pairs from both sides.
    f.space.disablePair(*limb, *parent);
    f.space.disablePair(*child, *limb);
    Collider* fresh = f.space.cloneCollider(*limb);
    f.space.destroyCollider(limb);
    // With a null matrix no pair bit can forbid anything, so the answers below depend on the
    // disabled pairs alone. The models must be in the space, as a pair with one outside is never
    // tested.
    for (Collider* model : {fresh, parent, child, stranger})
        ASSERT_TRUE(f.space.insert(*model, nullptr, 0));
    EXPECT_FALSE(f.space.mayCollide(*fresh, *parent));
    EXPECT_FALSE(f.space.mayCollide(*child, *fresh));
    // These two guard against copying too much: the clone gains no pair with a stranger, and the
    // limb's two partners are not disabled against each other.
    EXPECT_TRUE(f.space.mayCollide(*fresh, *stranger));
    EXPECT_TRUE(f.space.mayCollide(*parent, *child));
}

// Callers keep their list of stand-alone models by this version: it must
// move whenever a model starts or stops standing alone, and should not move
// when a stand-alone model is only placed again, as it is on every pass.
TEST(RecordingCollision, TheAttachmentsVersionMovesWhenAModelStartsOrStopsStandingAlone)
{
    Fixture f;
    RigidBody* body = f.world.createBody();
    RigidBody* other = f.world.createBody();
    Collider* model = nullptr;
    Matrix4 there;
    there.setRow(3, {1, 2, 3});
    struct Step {
        const char* what;
        std::function<void()> run;
        bool moves;
    };
    // The steps build on each other and must run in this order, as they share the model variable
    // by reference and the clone step replaces it. A move from one body to another counts as a
    // change too, although the model stands alone neither before nor after it.
    const Step steps[] = {
        {"a model is made", [&] { model = f.space.createCollider(Shape::sphere(1)); }, true},
        {"a stand-alone model is placed again", [&] { model->place(there); }, false},
        {"it follows a body", [&] { model->attachTo(*body, Matrix4{}); }, true},
        {"it follows the same body elsewhere", [&] { model->attachTo(*body, there); }, false},
        {"it follows another body", [&] { model->attachTo(*other, Matrix4{}); }, true},
        {"its body goes", [&] { f.world.destroyBody(other); }, true},
        {"a fresh model is cloned from it", [&] { model = f.space.cloneCollider(*model); }, true},
        {"a model is destroyed", [&] { f.space.destroyCollider(model); }, true},
    };
    for (const Step& step : steps) {
        // Only a difference is required, not a step of one, so an operation may move the version
        // more than once.
        const std::uint64_t before = f.space.attachmentsVersion();
        step.run();
        EXPECT_EQ(f.space.attachmentsVersion() != before, step.moves) << step.what;
    }
}

// A header that claims four billion models sizes nothing by its claim: the
// index table holds the models inserted, and the fifth of four is refused.
TEST(RecordingCollision, TheIndexTableGrowsWithTheModelsNotWithTheHeader)
{
    // Returns 0 for success, the value that is expected both from the child run and from the
    // direct call.
    const auto insertUnderAHugeHeader = [] {
        Fixture f;
        MessageCapture messages;
        std::vector<std::uint32_t> huge = diagonalMatrix(2);
        // Only the model count lies; the block still has the single bit word made for two models.
        // Indices 0 and 1 need no more than bits 0 to 2, so both insertions stay inside it.
        huge[0] = 0xFFFFFFFFu;
        Collider* a = f.space.createCollider(Shape::sphere(1));
        Collider* b = f.space.createCollider(Shape::sphere(1));
        const bool inserted = f.space.insert(*a, huge.data(), 0) && f.space.insert(*b, huge.data(), 0);
        return inserted && a->pairIndex() == 0 && b->pairIndex() == 1 ? 0 : 1;
    };
    // A table sized by the header would need 4 GiB at just one byte per model, far above the 100
    // << 20 = 104,857,600 passed here. Where child limits are not available, the same check runs
    // in this process without them.
    if (ChildLimits::Available())
        EXPECT_EQ(0, ChildLimits::Run(std::size_t{100} << 20, 5, insertUnderAHugeHeader));
    else
        EXPECT_EQ(0, insertUnderAHugeHeader());

    Fixture f;
    MessageCapture messages;
    auto matrix = diagonalMatrix(4);
    std::vector<Collider*> models;
    for (int i = 0; i < 5; ++i)
        models.push_back(f.space.createCollider(Shape::sphere(1)));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(f.space.insert(*models[i], matrix.data(), 0));
        EXPECT_EQ(i, models[i]->pairIndex());
    }
    EXPECT_FALSE(f.space.insert(*models[4], matrix.data(), 0));
    EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
    // A freed index is taken again before the table grows.
    f.space.remove(*models[1]);
    // Indices 0, 2 and 3 are still held, so the model refused a moment ago now fits into the gap
    // at 1.
    EXPECT_TRUE(f.space.insert(*models[4], matrix.data(), 0));
    EXPECT_EQ(1, models[4]->pairIndex());
}

TEST(RecordingCollision, WhichPairsAreTested)
{
    Fixture f;
    MessageCapture messages;
    RigidBody* body = f.world.createBody();
    auto matrix = diagonalMatrix(4);
    Collider* a = f.space.createCollider(Shape::sphere(1));
    Collider* b = f.space.createCollider(Shape::sphere(1));
    Collider* c = f.space.createCollider(Shape::sphere(1));
    Collider* d = f.space.createCollider(Shape::sphere(1));
    // The matrix has room for four, so this fifth model stays outside and serves as the case of a
    // pair with only one member in the space.
    Collider* outside = f.space.createCollider(Shape::sphere(1));
    a->attachTo(*body, Matrix4{});
    b->attachTo(*body, Matrix4{});
    for (Collider* m : {a, b, c, d})
        ASSERT_TRUE(f.space.insert(*m, matrix.data(), 0));
    EXPECT_FALSE(f.space.insert(*outside, matrix.data(), 0)); // no index left
    EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
    // The two hold indices 2 and 3, which is bit 6 + 2 = 8. It is set after insertion on purpose:
    // the space must look at the caller's block and not at an earlier state of it.
    setPairBit(matrix, c->pairIndex(), d->pairIndex());

    struct Case {
        const char* name;
        Collider* x;
        Collider* y;
        bool tested;
    };
    const Case cases[] = {
        {"one body", a, b, false},     {"itself", c, c, false}, {"different bodies", a, c, true},
        {"bit set", c, d, false},      {"bit set, swapped", d, c, false},
        {"not in the space", a, outside, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(f.space.mayCollide(*k.x, *k.y), k.tested);
        // The in-space query is asked only when both models are inside, and there it must agree
        // with the general one. Being outside is covered by mayCollide alone.
        if (k.x->isInSpace() && k.y->isInSpace()) {
            EXPECT_EQ(f.space.testsPairInSpace(*k.x, *k.y), k.tested);
        }
    }
    a->disableCollisionWith(*c);
    // The pair was disabled from one side and is asked about from the other.
    EXPECT_FALSE(f.space.mayCollide(*c, *a));
    EXPECT_FALSE(f.space.testsPairInSpace(*a, *c));
    // This model shares its body with the one just disabled, so the result shows that a disabled
    // pair concerns two models and not their bodies.
    EXPECT_TRUE(f.space.mayCollide(*b, *c));
    EXPECT_EQ(f.rec->callsOf(*a).back().op, Op::ColliderDisablePair);
}

// A pair stays disabled from either side, and a destroyed model takes its
// pairs with it: a model made later in its memory is tested as any other.
TEST(RecordingCollision, DisabledPairsFollowTheirModels)
{
    Fixture f;
    Collider* keeper = f.space.createCollider(Shape::sphere(1));
    Collider* other = f.space.createCollider(Shape::sphere(1));
    ASSERT_TRUE(f.space.insert(*keeper, nullptr, 0));
    ASSERT_TRUE(f.space.insert(*other, nullptr, 0));
    other->disableCollisionWith(*keeper);
    // Disabling a pair twice must leave nothing extra behind, or a remnant would outlive the
    // model's destruction below.
    other->disableCollisionWith(*keeper);
    EXPECT_FALSE(f.space.mayCollide(*keeper, *other));
    EXPECT_FALSE(f.space.mayCollide(*other, *keeper));
    f.space.destroyCollider(other);
    // Each round frees its model before the next is made, giving the allocator several chances to
    // hand out an address used before. A pair left over under such an address would make the new
    // model untested against the keeper.
    for (int i = 0; i < 8; ++i) {
        Collider* fresh = f.space.createCollider(Shape::sphere(1));
        ASSERT_TRUE(f.space.insert(*fresh, nullptr, 0));
        EXPECT_TRUE(f.space.mayCollide(*keeper, *fresh));
        EXPECT_TRUE(f.space.mayCollide(*fresh, *keeper));
        f.space.destroyCollider(fresh);
    }
}

TEST(RecordingContacts, MaterialsAndSymmetricPairRecords)
{
    Fixture f;
    MessageCapture messages;
    ContactTable table(f.space, 3);
    // The count is the capacity given to the constructor. Id 0 exists from the start, so the two
    // calls below hand out the remaining ids 1 and 2.
    EXPECT_EQ(table.materialCount(), 3);
    EXPECT_EQ(table.newMaterial(), 1u);
    EXPECT_EQ(table.newMaterial(), 2u);
    EXPECT_EQ(table.pair(0, 0), ContactParameters{});
    EXPECT_EQ(ContactParameters{}.friction, 1.0f);
    EXPECT_EQ(ContactParameters{}.type, 2);

    struct Case {
        const char* name;
        std::function<void()> set;
        Op op;
        std::vector<double> args;
        std::function<float(const ContactParameters&)> read;
        float expected;
    };
    // Setters are called with the ids in either order. The log keeps the order given, while the
    // value must read the same for (1, 2) and (2, 1). Arguments are logged as doubles, so softness
    // is expected as 0.001f: the double 0.001 is a slightly different number.
    const Case cases[] = {
        {"restitution", [&] { table.setRestitution(1, 2, 0.5f); }, Op::ContactRestitution, {1, 2, 0.5},
         [](auto& p) { return p.restitution; }, 0.5f},
        {"friction", [&] { table.setFriction(2, 1, 0.25f); }, Op::ContactFriction, {2, 1, 0.25},
         [](auto& p) { return p.friction; }, 0.25f},
        {"slip 1", [&] { table.setSlip1(1, 2, 0.125f); }, Op::ContactSlip1, {1, 2, 0.125},
         [](auto& p) { return p.slip1; }, 0.125f},
        {"slip 2", [&] { table.setSlip2(1, 2, 2); }, Op::ContactSlip2, {1, 2, 2}, [](auto& p) { return p.slip2; },
         2.0f},
        {"adhesion", [&] { table.setMaxAdhesiveForce(1, 2, 7); }, Op::ContactMaxAdhesiveForce, {1, 2, 7},
         [](auto& p) { return p.maxAdhesiveForce; }, 7.0f},
        {"softness", [&] { table.setSoftness(1, 2, 0.001f); }, Op::ContactSoftness, {1, 2, 0.001f},
         [](auto& p) { return p.softness; }, 0.001f},
        {"type", [&] { table.setContactType(2, 1, 0); }, Op::ContactType, {2, 1, 0},
         [](auto& p) { return float(p.type); }, 0.0f},
        {"largest friction", [&] { table.setFriction(1, 2, kLargestFloat); }, Op::ContactFriction,
         {1, 2, kLargestFloat}, [](auto& p) { return p.friction; }, kLargestFloat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(f.rec->calls().back().op, c.op);
        EXPECT_THAT(f.rec->calls().back().args, ElementsAreArray(c.args));
        EXPECT_EQ(c.read(table.pair(1, 2)), c.expected);
        EXPECT_EQ(c.read(table.pair(2, 1)), c.expected);
    }
    // Nothing set for the pair of 1 and 2 may spill over to a material's pair with itself.
    EXPECT_EQ(table.pair(1, 1), ContactParameters{});
    // By now several fields differ from their defaults; a single reset, with the ids swapped, must
    // restore them all.
    table.resetPair(2, 1);
    EXPECT_EQ(table.pair(1, 2), ContactParameters{});
    EXPECT_EQ(f.rec->calls().back().op, Op::ContactResetPair);

    // Ids that were never handed out are refused.
    auto logged = f.rec->calls().size();
    table.setFriction(1, 3, 0.5f);
    // An unchanged log size shows that the call was stopped before it reached the backend.
    EXPECT_EQ(f.rec->calls().size(), logged);
    EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
}

TEST(RecordingContacts, ACollisionPassRecordsTouchingPairs)
{
    Fixture f;
    ContactTable table(f.space, 1);
    Collider* a = f.space.createCollider(Shape::sphere(1));
    Collider* b = f.space.createCollider(Shape::plane());
    f.rec->setNextContacts({{a, b, 4}, {b, a, 0}});
    table.collide();
    ASSERT_EQ(table.records().size(), 1u); // a pair without contacts is no record
    EXPECT_EQ(table.records()[0].a, a);
    EXPECT_EQ(table.records()[0].contactCount, 4);
    EXPECT_EQ(f.rec->calls().back().op, Op::ContactCollide);
    // Nothing is queued for this pass. The queued contacts were used up by the first one, and each
    // pass replaces the records of the last.
    table.collide();
    EXPECT_TRUE(table.records().empty());
}

TEST(RecordingContacts, ADestroyedModelLeavesTheRecords)
{
    Fixture f;
    ContactTable table(f.space, 1);
    Collider* a = f.space.createCollider(Shape::sphere(1));
    Collider* b = f.space.createCollider(Shape::sphere(1));
    Collider* c = f.space.createCollider(Shape::plane());
    // Both records share the plane, so destroying the first sphere must drop just the record that
    // names it. Otherwise the table would keep a pointer to a destroyed model.
    f.rec->setNextContacts({{a, c, 1}, {b, c, 2}});
    table.collide();
    ASSERT_EQ(table.records().size(), 2u);
    f.space.destroyCollider(a);
    ASSERT_EQ(table.records().size(), 1u);
    EXPECT_EQ(table.records()[0].a, b);
}

TEST(RecordingContacts, RecordsStopAtOneThousandWithOneWarning)
{
    Fixture f;
    MessageCapture messages;
    ContactTable table(f.space, 1);
    Collider* a = f.space.createCollider(Shape::sphere(1));
    Collider* b = f.space.createCollider(Shape::sphere(1));
    // Five more than the limit, all of the same pair: repeated pairs are not merged, so they fill
    // the table, and the five dropped records cause one warning together.
    std::vector<ContactRecord> many(1005, ContactRecord{a, b, 1});
    f.rec->setNextContacts(many);
    table.collide();
    EXPECT_EQ(table.records().size(), 1000u);
    EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
    // The second pass starts from an empty table, overflows again and may warn again, which brings
    // the total to 2.
    f.rec->setNextContacts(many);
    table.collide();
    EXPECT_EQ(messages.count(MessageLevel::Warning), 2); // once per pass
}
