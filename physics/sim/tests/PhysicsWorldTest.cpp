/*
 * Checks the life of a physics world through its adapter: creation from settings, stepping, reset,
 * destruction and the refusals in between. Most tests install a recording backend first, run an
 * adapter call and compare the kit calls it caused, often name by name and in order. Two things
 * are shared across the process, the current world and the kit's message hook, and several tests
 * check that both are handed back when worlds go. The rest cover the pair matrix layout,
 * incarnation numbers, message printing and the memory table.
 */
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <string>
#include <vector>

using platform::physics::Op;
using platform::physics::RecordedCall;
using platform::physics::ScopedRecordingBackend;
using Names = std::vector<std::string>;

namespace {

// The matches are copied in the order they were made, so the result stays good after the recording
// is cleared.
std::vector<RecordedCall> callsOf(ScopedRecordingBackend& recording, Op op)
{
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : recording->calls())
        if (call.op == op)
            found.push_back(call);
    return found;
}

TEST(PhysicsWorld, CreateHandsTheKitWorldSpaceAndBridgeInOrder)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    simtest::load(adapter, "<Engine><WorldParams maxNumBodies=\"50\" maxNumConstraints=\"60\" unitLength=\"2\" "
                           "unitMass=\"4\"/><SpaceParams maxNumCollisionObjects=\"5\" maxNumCollisionPairs=\"9\"/>"
                           "</Engine>");
    // The text has been loaded by now, so its limits and units take effect here; create is what
    // turns them into kit calls.
    adapter.create(settings.engine);
    ASSERT_TRUE(adapter.isCreated());

    // The whole list is compared, so an extra or moved kit call fails as well as a lost one. The
    // world comes first because the space is made for it, and the contact bridge needs both.
    const Names expected = {"WorldCreate", "WorldOption", "WorldGravity", "SpaceCreate", "SpaceRegisterShapeTypes",
                            "ContactCreate", "SpaceContactCallback", "ContactResetPair", "ContactRestitution",
                            "ContactFriction", "ContactSlip1", "ContactSlip2", "ContactMaxAdhesiveForce",
                            "ContactSoftness", "ContactType"};
    EXPECT_EQ(recording->opNames(), expected);

    // One memory table serves the world and the space alike. Comparing its address shows that both
    // got this world's own table and not a copy.
    const KitMemoryTable* memory = &adapter.getWorld().getMemoryTable();
    const RecordedCall& world = recording->calls()[0];
    EXPECT_EQ(world.args, (std::vector<double>{50, 60, 2, 4}));
    EXPECT_EQ(world.refs, (std::vector<const void*>{memory}));
    EXPECT_EQ(recording->calls()[1].args, std::vector<double>{MeWorld::kWorldOption});
    // The recording keeps doubles, while gravity is a float. The f suffix makes the expected value
    // the same widened float; a plain -9.8 is a slightly different double and would not compare
    // equal.
    EXPECT_EQ(recording->calls()[2].args, (std::vector<double>{0, -9.8f, 0}));

    const platform::physics::CollisionSpace* space = adapter.getWorld().getSpace().getKitSpace();
    EXPECT_EQ(space->settings().maxModels, 5);
    EXPECT_EQ(space->settings().maxPairs, 9);
    EXPECT_EQ(space->settings().memoryTable, memory);
    // The bridge holds "Default" besides the settings' materials.
    EXPECT_EQ(recording->calls()[5].args[0], 1);
    EXPECT_EQ(recording->calls()[5].args[1], 1000);
}

TEST(PhysicsWorld, CreateTakesTheUnitsAndInertiaOptionFromTheSettings)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    // These values are set on the settings object without loading any text, and before create,
    // which is when they are read.
    settings.engine.setUnitLength(0.01f);
    settings.engine.setUnitMass(1000);
    settings.engine.setEnableNonSphericalInertialBodies(true);
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    const platform::physics::DynamicsWorld* world = adapter.getWorld().getDynamics().getKitWorld();
    EXPECT_FLOAT_EQ(world->settings().unitLength, 0.01f);
    EXPECT_FLOAT_EQ(world->settings().unitMass, 1000);
    EXPECT_TRUE(adapter.getWorld().getDynamics().enableNonSphericalInertialBodies);
}

TEST(PhysicsWorld, StepCollisionOnlyStepResetAndDestroyInOrder)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.setTimeStep(0.01f);
    adapter.create(settings.engine);

    // The cases run in order on one adapter, so each starts from the state the one before left.
    // The time goes 0.01, stays there through the collision-only pass, reaches 0.02 and returns to
    // 0 on reset. After destroy, both a second destroy and a step must make no kit call.
    struct Case {
        const char* name;
        void (MainPhysicsAdapter::*run)();
        Names ops;
        float timeAfter;
    } const cases[] = {
        {"step", &MainPhysicsAdapter::step, {"WorldStep", "SpaceUpdate", "ContactCollide"}, 0.01f},
        {"collision only", &MainPhysicsAdapter::stepCollisionOnly, {"SpaceUpdate", "ContactCollide"}, 0.01f},
        {"step again", &MainPhysicsAdapter::step, {"WorldStep", "SpaceUpdate", "ContactCollide"}, 0.02f},
        {"reset", &MainPhysicsAdapter::reset, {"WorldClearAccumulators", "SpaceUpdate", "ContactCollide"}, 0.0f},
        // The kit needs its contact table and space gone before the world.
        {"destroy",
         &MainPhysicsAdapter::destroy,
         {"SpaceContactCallback", "SpaceRelease", "ContactDestroy", "SpaceDestroy", "WorldDestroy"},
         0.0f},
        {"destroy again", &MainPhysicsAdapter::destroy, {}, 0.0f},
        {"step after destroy", &MainPhysicsAdapter::step, {}, 0.0f},
    };
    for (const Case& c : cases) {
        // Emptying the record first means each case is compared with its own calls only.
        recording->clear();
        (adapter.*c.run)();
        EXPECT_EQ(recording->opNames(), c.ops) << c.name;
        EXPECT_FLOAT_EQ(adapter.getWorld().getTime(), c.timeAfter) << c.name;
    }
    EXPECT_EQ(callsOf(recording, Op::WorldStep).size(), 0u);
    EXPECT_FALSE(adapter.isCreated());
    // The space object can still be asked after destroy, and its pair matrix is null by then.
    EXPECT_EQ(adapter.getWorld().getSpace().getPairMatrix(), nullptr);
}

TEST(PhysicsWorld, StepHandsTheTimeStepToTheKit)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    adapter.step();
    const std::vector<RecordedCall> steps = callsOf(recording, Op::WorldStep);
    ASSERT_EQ(steps.size(), 1u);
    // No time step was set, so this is the adapter's default of 1/120 second. The recorded double
    // is narrowed to float to compare like with like.
    EXPECT_FLOAT_EQ(float(steps[0].args[0]), 1.0f / 120);
    EXPECT_FLOAT_EQ(adapter.getSimulationTime(), 1.0f / 120);
}

TEST(PhysicsWorld, DestroyWithoutCreateDoesNothing)
{
    ScopedRecordingBackend recording;
    {
        // The inner block ends the adapter's life before the record is read, so its destructor is
        // held to the same rule as the explicit calls: no kit world, no kit calls.
        MainPhysicsAdapter adapter;
        adapter.destroy();
        adapter.reset();
        adapter.setGravityOff();
        adapter.setFrictionOff();
    }
    EXPECT_TRUE(recording->calls().empty());
}

TEST(PhysicsWorld, CurrentNamesTheWorldInUse)
{
    // This also shows that no earlier test left a world behind.
    EXPECT_EQ(PhysicsWorld::current, nullptr);
    {
        MainPhysicsAdapter adapter;
        // The adapter's world becomes current on construction; create has not been called here.
        EXPECT_EQ(PhysicsWorld::current, &adapter.getWorld());
        EXPECT_FLOAT_EQ(adapter.getSimulationTime(), 0.0f);
    }
    EXPECT_EQ(PhysicsWorld::current, nullptr);
}

// Two worlds in one process (an evolution beside an edited scene): the one
// that goes first, whichever it is, leaves the other reachable and steppable.
TEST(PhysicsWorld, TwoWorldsGoInEitherOrderAndTheOtherStaysCurrent)
{
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst);
        simtest::Settings settings;
        auto older = std::make_unique<MainPhysicsAdapter>();
        older->create(settings.engine);
        older->step();
        auto newer = std::make_unique<MainPhysicsAdapter>();
        newer->create(settings.engine);
        EXPECT_EQ(PhysicsWorld::current, &newer->getWorld());
        newer->step();
        // The older world is stepped while the newer one is current, so stepping must work on the
        // adapter's own world and not on whichever is current.
        older->step();

        // References to the owning pointers, so that resetting one really destroys that adapter
        // whichever order is being tried.
        std::unique_ptr<MainPhysicsAdapter>& gone = newerFirst ? newer : older;
        std::unique_ptr<MainPhysicsAdapter>& kept = newerFirst ? older : newer;
        gone.reset();
        // If the newer world goes first, the current pointer has to move back to the older one; if
        // the older goes first, it must stay where it is.
        ASSERT_EQ(PhysicsWorld::current, &kept->getWorld());
        kept->step();
        kept->step();
        EXPECT_FLOAT_EQ(kept->getSimulationTime(), kept->getWorld().getTime());
        // Both orders leave time on the clock: a kept older world has made four steps by now, a
        // kept newer one three.
        EXPECT_GT(kept->getWorld().getTime(), 0.0f);
        kept.reset();
        EXPECT_EQ(PhysicsWorld::current, nullptr);
    }
}

// Each world hooks the kit's messages; whichever goes first, the hook the
// first world found is the one in place once both are gone.
TEST(PhysicsWorld, TwoWorldsGoInEitherOrderAndGiveBackTheMessageHookTheyFound)
{
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst);
        int heard = 0;
        // A counting hook goes in as the one the first world will find. The hook in place until
        // now is kept in order to be put back.
        platform::physics::MessageHook before = platform::physics::setMessageHook(
            [&heard](platform::physics::MessageLevel, const std::string&) { ++heard; });
        auto older = std::make_unique<PhysicsWorld>();
        auto newer = std::make_unique<PhysicsWorld>();
        (newerFirst ? newer : older).reset();
        (newerFirst ? older : newer).reset();
        // Setting a hook returns the one it replaces, so a single call fetches what the worlds
        // left behind and restores the earlier one.
        platform::physics::MessageHook found = platform::physics::setMessageHook(std::move(before));
        ASSERT_TRUE(found);
        found(platform::physics::MessageLevel::Warning, "probe");
        // Hooks are told apart by calling them: only the counting one raises the number. Exactly 1
        // also means that no message reached it while the worlds came and went.
        EXPECT_EQ(1, heard);
    }
}

TEST(PhysicsWorld, GravityAndDefaultFrictionChangeOnlyBeforeTheFirstStep)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    const MeWorld& world = adapter.getWorld().getDynamics();
    // Reads the friction from the kit's own contact table on each call, so the checks see what the
    // kit would use and not a stored setting.
    auto friction = [&] { return adapter.getWorld().getBridge().getKitBridge()->pair(0, 0).friction; };

    recording->clear();
    adapter.setGravityY(-3);
    adapter.setDefaultFriction(7);
    EXPECT_EQ(recording->opNames(), (Names{"WorldGravity", "ContactFriction"}));
    EXPECT_EQ(world.getKitWorld()->gravity().y, -3);
    EXPECT_EQ(world.gravity, QX::Vector3(0, -3, 0));
    EXPECT_EQ(friction(), 7);

    // The first step closes the setters. After it they must make no kit call and must leave the
    // stored gravity alone too, or a later switch back on would apply a value that was refused.
    adapter.step();
    recording->clear();
    adapter.setGravityY(-5);
    adapter.setGravity(QX::Vector3(1, 1, 1));
    adapter.setDefaultFriction(9);
    EXPECT_TRUE(recording->calls().empty());
    EXPECT_EQ(world.gravity, QX::Vector3(0, -3, 0));
    EXPECT_EQ(friction(), 7);

    // A reset opens the setters again, and the values given after it reach the kit.
    adapter.reset();
    adapter.setGravity(QX::Vector3(1, -6, 2));
    adapter.setDefaultFriction(11);
    EXPECT_EQ(world.getKitWorld()->gravity().x, 1);
    EXPECT_EQ(world.getKitWorld()->gravity().y, -6);
    EXPECT_EQ(world.getKitWorld()->gravity().z, 2);
    EXPECT_EQ(friction(), 11);
}

TEST(PhysicsWorld, GravityOffAndOnKeepTheStoredGravity)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    adapter.setGravity(QX::Vector3(0.5f, -2, 0));
    // The step comes first on purpose: setGravity would be refused from here on, yet switching
    // gravity off and on still has to work.
    adapter.step();

    recording->clear();
    adapter.setGravityOff();
    adapter.step();
    adapter.setGravityOn();
    const std::vector<RecordedCall> gravity = callsOf(recording, Op::WorldGravity);
    // Two calls in all, one per switch; the step between them sends no gravity of its own.
    ASSERT_EQ(gravity.size(), 2u);
    EXPECT_EQ(gravity[0].args, (std::vector<double>{0, 0, 0}));
    // 0.5 and -2 are exact in both float and double, so the recorded values can be compared
    // directly.
    EXPECT_EQ(gravity[1].args, (std::vector<double>{0.5, -2, 0}));
    EXPECT_EQ(adapter.getWorld().getDynamics().gravity, QX::Vector3(0.5f, -2, 0));
}

// The matrix keeps the lower triangle with the diagonal, row after row, so pair i, j with j no
// larger than i is bit i * (i + 1) / 2 + j. For 3 objects the diagonal falls on bits 0, 2 and 5,
// and 1 + 4 + 32 = 37. For 8 objects the last diagonal bit is 35, which is bit 3 of the second
// word, hence 0x8.
TEST(PhysicsWorld, PairBitMatrixHasTheDiagonalSet)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    struct Case {
        int n;
        std::vector<std::uint32_t> words;
    } const cases[] = {
        {3, {37}},                  // bits 0, 2, 5
        {8, {0x8104225, 0x8}},  // 36 bits over two words
        {0, {}},
    };
    for (const Case& c : cases) {
        MainPhysicsAdapter adapter;
        simtest::load(adapter, "<Engine><SpaceParams maxNumCollisionObjects=\"" + std::to_string(c.n) +
                                   "\" maxNumCollisionPairs=\"10\"/></Engine>");
        adapter.create(settings.engine);
        const std::uint32_t* matrix = adapter.getWorld().getSpace().getPairMatrix();
        // Even a space for no objects has a matrix: its two header words are there and both hold
        // 0.
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix[0], std::uint32_t(c.n));
        // The header is the object count followed by the number of words, and the bits start at
        // index 2. A wrong word count stops the test before the loop reads past the end.
        ASSERT_EQ(matrix[1], c.words.size()) << c.n;
        for (std::size_t w = 0; w < c.words.size(); ++w)
            EXPECT_EQ(matrix[2 + w], c.words[w]) << c.n << " word " << w;
        // The space reads the same layout.
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j <= i; ++j)
                EXPECT_EQ(platform::physics::pairBit(matrix, i, j), i == j) << i << ", " << j;
    }
}

// The counter belongs to the adapter and not to the created world. It can be used before create,
// and destroy does not set it back, so a number from an earlier world is not given out again.
TEST(PhysicsWorld, IncarnationNumbersCountOnAcrossCreates)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    EXPECT_EQ(adapter.takeIncarnationNumber(), 0);
    adapter.create(settings.engine);
    EXPECT_EQ(adapter.takeIncarnationNumber(), 1);
    adapter.destroy();
    adapter.create(settings.engine);
    EXPECT_EQ(adapter.takeIncarnationNumber(), 2);
}

// The level picks the prefix and the text is closed with a line feed. Levels outside the three
// known ones, here 3 and -1, print nothing.
TEST(PhysicsWorld, KitMessagesPrintPrefixedLines)
{
    struct Case {
        int level;
        std::string expected;
    } const cases[] = {
        {PhysicsWorld::kLevelInfo, "MeInfo: hello\n"},
        {PhysicsWorld::kLevelWarning, "MeWarning: hello\n"},
        {PhysicsWorld::kLevelFatal, "MeFatalError: hello\n"},
        {3, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        PhysicsWorld::reportKitMessage(c.level, "hello");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.level;
    }
}

TEST(PhysicsWorld, FacadeRefusalsArriveAsWarningsWhileTheWorldLives)
{
    std::vector<std::string> before;
    // This hook stands for whoever listened before the world came, and it notes what reaches it.
    platform::physics::MessageHook previous = platform::physics::setMessageHook(
        [&](platform::physics::MessageLevel, const std::string& text) { before.push_back(text); });
    {
        ScopedRecordingBackend recording;
        simtest::Settings settings;
        MainPhysicsAdapter adapter;
        adapter.create(settings.engine);
        // A time step of zero is what provokes the refusal; the step then ends in a printed
        // warning.
        adapter.setTimeStep(0);
        testing::internal::CaptureStdout();
        adapter.step();
        const std::string out = testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the prefix.
        EXPECT_EQ(out.rfind("MeWarning: ", 0), 0u) << out;
        // While the world lives it takes the messages itself and the earlier listener hears none
        // of them.
        EXPECT_TRUE(before.empty());
    }
    // The adapter has gone with the block, so this message must reach the earlier listener again.
    platform::physics::reportMessage(platform::physics::MessageLevel::Info, "after");
    EXPECT_EQ(before, std::vector<std::string>{"after"});
    // The listener writes to a vector local to this test, so it must be taken out before the
    // function returns.
    platform::physics::setMessageHook(std::move(previous));
}

TEST(KitMemoryTable, AlignedBlocksAreAlignedAndFreedThroughTheTable)
{
    const KitMemoryTable table = KitMemoryTable::makeStandard(&PhysicsWorld::reportKitMessage);
    // The sizes run from 1, which asks for nothing, to 64, which is more than an ordinary
    // allocation promises.
    for (std::size_t alignment : {std::size_t(1), std::size_t(8), std::size_t(16), std::size_t(64)}) {
        void* block = table.allocateAligned(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        // Writing all 100 bytes would spoil anything the table needed to find inside the block
        // when freeing it.
        std::memset(block, 0xab, 100);
        table.freeAligned(block);
    }
    // Zeroed blocks are given back with free and aligned ones with freeAligned; the two pairs are
    // not to be mixed.
    auto* zeroed = static_cast<unsigned char*>(table.allocateZeroed(64));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zeroed[i], 0);
    table.free(zeroed);
    EXPECT_EQ(table.unused[0], nullptr);
}

} // namespace
