/*
 * Tests the bridge that fills the kit's contact table from material settings and turns the kit's
 * contact records into partner lists on the collision models. The first tests create an adapter
 * from settings and check material ids, pair parameters, refused settings and the friction switch.
 * The later ones script the contacts of the next collision pass, run it through the adapter, and
 * read the models and the bridge's colliding list. Those answers are worked out when asked for, so
 * several tests check that waiting, forgetting or clearing does not change them.
 */
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::physics::ContactParameters;
using platform::physics::ContactTable;
using platform::physics::Op;
using platform::physics::RecordedCall;
using platform::physics::ScopedRecordingBackend;

namespace {

ContactBridge& bridgeOf(MainPhysicsAdapter& adapter)
{
    return adapter.getWorld().getBridge();
}

// A world on the recording backend whose materials Rubber and Ice meet
// through the "slippery" interaction.
struct SlipperyPairWorld {
    // Rubber is listed first and so gets id 1, Ice gets 2, and 0 belongs to Default. The
    // interaction and the pair have to be in the settings before create, which builds the contact
    // table from them.
    SlipperyPairWorld() : settings({"Rubber", "Ice"})
    {
        settings.interaction("slippery", 0.1f, 0.02f);
        settings.pair("ice_rubber", "Ice", "Rubber", "slippery");
        adapter.create(settings.engine);
    }

    // Declared first so that it is in place before the adapter is made and goes after the adapter
    // is destroyed.
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
};

// Restitution and friction vary between callers; the other values are fixed. They are compared
// exactly, which works because 0.25, 0.5 and 0.125 have exact binary forms.
ContactParameters expectedFrom(float restitution, float friction)
{
    ContactParameters p;
    p.restitution = restitution;
    p.friction = friction;
    p.slip1 = 0.25f;
    p.slip2 = 0.5f;
    p.maxAdhesiveForce = 0;
    p.softness = 0.125f;
    p.type = ContactBridge::kContactTypeFriction;
    return p;
}

TEST(ContactBridge, WithoutMaterialsOnlyTheDefaultPairIsSet)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);

    const ContactBridge& bridge = bridgeOf(adapter);
    // Default is present with id 0 even though the settings list no materials.
    ASSERT_EQ(bridge.getMaterials().size(), 1u);
    EXPECT_EQ(bridge.getMaterials()[0], ContactBridge::MaterialEntry("Default", 0));
    const ContactParameters& pair = bridge.getKitBridge()->pair(0, 0);
    const QXData::MaterialInteraction defaults = QXData::MaterialInteraction::makeDefault();
    EXPECT_EQ(pair.restitution, defaults.restitution);
    EXPECT_EQ(pair.friction, defaults.friction);
    EXPECT_EQ(pair.type, ContactBridge::kContactTypeFriction);
    // The table's own content cannot show a pair that was reset twice or needlessly, so the
    // recorded calls are counted: one reset, for the pair (0, 0).
    int resets = 0;
    for (const RecordedCall& call : recording->calls()) {
        if (call.op == Op::ContactResetPair) {
            ++resets;
            EXPECT_EQ(call.args, (std::vector<double>{0, 0}));
        }
    }
    EXPECT_EQ(resets, 1);
}

TEST(ContactBridge, MaterialsTakeIdsInListOrderAndPairsAreSymmetric)
{
    SlipperyPairWorld world;

    ContactBridge& bridge = bridgeOf(world.adapter);
    // The entries come out sorted by name while the ids follow the settings' list, hence Ice with
    // 2 before Rubber with 1.
    EXPECT_EQ(bridge.getMaterials(),
              (std::vector<ContactBridge::MaterialEntry>{{"Default", 0}, {"Ice", 2}, {"Rubber", 1}}));
    EXPECT_EQ(bridge.getMaterialId("Rubber"), 1u);
    EXPECT_EQ(bridge.getMaterialId("Ice"), 2u);
    const ContactTable& table = *bridge.getKitBridge();
    // The settings name the pair once, as Ice and Rubber, and both orders of the ids must give the
    // same parameters.
    EXPECT_EQ(table.pair(2, 1), expectedFrom(0.1f, 0.02f));
    EXPECT_EQ(table.pair(1, 2), expectedFrom(0.1f, 0.02f));
    // Unlisted pairs keep the kit's defaults.
    EXPECT_EQ(table.pair(1, 1), ContactParameters{});
    // Default counts as well: the two listed materials make three.
    EXPECT_EQ(table.materialCount(), 3);
}

TEST(ContactBridge, UnknownMaterialNamesWarnAndGiveTheDefault)
{
    ScopedRecordingBackend recording;
    simtest::Settings settings({"Rubber"});
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    // Asked twice, because the warning has to be printed for each lookup and not just the first
    // time. The result is 0, the id of Default.
    for (int call = 0; call < 2; ++call) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(bridgeOf(adapter).getMaterialId("Glass"), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: could not find Material 'Glass'\n");
    }
}

// Each row breaks the settings in one way and names the exception expected. A create that fails
// partway must undo what it had built, so that neither a kit world, a collision space nor a pair
// matrix remains.
TEST(ContactBridge, BadMaterialSettingsStopCreateAndReleaseTheWorld)
{
    struct Case {
        const char* name;
        std::vector<std::string> materials;
        bool addPair;
        const char* pairA;
        const char* pairInteraction;
        bool withDefaultInteraction;
        std::string message;
        bool duplicate;
    } const cases[] = {
        {"Default listed", {"Rubber", "Default"}, false, "", "", true,
         "unsigned int with the name 'Default' already exists.", true},
        {"name twice", {"Rubber", "Ice", "Rubber"}, false, "", "", true,
         "unsigned int with the name 'Rubber' already exists.", true},
        {"unknown material", {"Rubber"}, true, "Wood", "Default", true,
         "unsigned int with the name 'Wood' could not be found.", false},
        {"unknown interaction", {"Rubber"}, true, "Rubber", "sticky", true,
         "MaterialInteraction with the name 'sticky' could not be found.", false},
        {"no Default interaction", {"Rubber"}, false, "", "", false,
         "MaterialInteraction with the name 'Default' could not be found.", false},
    };
    for (const Case& c : cases) {
        // A recording for each row, so that the last call looked at below belongs to this row's
        // world.
        ScopedRecordingBackend recording;
        simtest::Settings settings(c.materials);
        if (!c.withDefaultInteraction) {
            std::unique_ptr<QXData::MaterialInteraction> removed;
            // Taken out before create runs, as the default pair needs this interaction even when
            // no pair is listed.
            settings.engine.m_interactions.remove(settings.engine.m_interactions.find("Default"), removed);
        }
        if (c.addPair)
            settings.pair("p", c.pairA, "Rubber", c.pairInteraction);
        MainPhysicsAdapter adapter;
        try {
            adapter.create(settings.engine);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const DuplicateNameException& e) {
            // The message alone does not tell the two exception types apart, so each handler also
            // checks that its own type was expected.
            EXPECT_TRUE(c.duplicate) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        } catch (const NotFoundException& e) {
            EXPECT_FALSE(c.duplicate) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        EXPECT_FALSE(adapter.isCreated()) << c.name;
        EXPECT_EQ(adapter.getWorld().getDynamics().getKitWorld(), nullptr) << c.name;
        EXPECT_EQ(adapter.getWorld().getSpace().getKitSpace(), nullptr) << c.name;
        EXPECT_EQ(adapter.getWorld().getSpace().getPairMatrix(), nullptr) << c.name;
        const std::vector<std::string> ops = recording->opNames();
        // Guards the back() below, which must not be called on an empty list.
        ASSERT_FALSE(ops.empty());
        // The world has to be the last thing destroyed, after whatever create had made inside it.
        EXPECT_EQ(ops.back(), "WorldDestroy") << c.name;
    }
}

TEST(ContactBridge, FrictionOffAndOnCoversEveryOrderedPair)
{
    SlipperyPairWorld world;
    MainPhysicsAdapter& adapter = world.adapter;
    const ContactTable& table = *bridgeOf(adapter).getKitBridge();

    // Drops the calls made by create. Three materials then give 3 * 3 = 9 ordered pairs, one call
    // for each.
    world.recording->clear();
    adapter.setFrictionOff();
    EXPECT_EQ(world.recording->calls().size(), 9u);
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t b = 0; b < 3; ++b)
            EXPECT_EQ(table.pair(a, b).type, ContactBridge::kContactTypeFrictionless) << a << ", " << b;
    // Switching friction off changes the contact type and keeps the coefficient, so switching it
    // on again needs nothing but the type.
    EXPECT_EQ(table.pair(1, 2).friction, 0.02f);

    // A step in between checks that friction can still be switched back after the simulation has
    // run.
    adapter.step();
    adapter.setFrictionOn();
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t b = 0; b < 3; ++b)
            EXPECT_EQ(table.pair(a, b).type, ContactBridge::kContactTypeFriction) << a << ", " << b;
    EXPECT_EQ(table.pair(1, 2).restitution, 0.1f);
}

// Three runtime models over kit models of the recording backend.
struct ScriptedContacts : testing::Test {
    ScriptedContacts()
    {
        adapter.create(settings.engine);
        platform::physics::CollisionSpace& space = *adapter.getWorld().getSpace().getKitSpace();
        for (int i = 0; i < 3; ++i) {
            kit[i] = space.createCollider(platform::physics::Shape::box(1, 1, 1));
            // The user data is the way back from a kit collider to its runtime model: a record
            // that names kit[i] is reported as models[i]. The models therefore have to stay at
            // their addresses.
            kit[i]->setUserData(&models[i]);
        }
    }

    // The records serve the next collision pass alone; a pass without a new script finds no
    // contacts.
    void touching(std::vector<platform::physics::ContactRecord> records) { recording->setNextContacts(records); }

    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    PhysicsCollisionModel models[3];
    platform::physics::Collider* kit[3] = {};
};

using Partners = std::vector<PhysicsCollisionModel*>;

TEST_F(ScriptedContacts, TouchingPairsMarkBothModelsAndTheList)
{
    touching({{kit[0], kit[1], 4}, {kit[2], kit[1], 1}});
    adapter.step();
    EXPECT_TRUE(models[0].isColliding());
    EXPECT_EQ(models[0].getPartners(), Partners{&models[1]});
    EXPECT_EQ(models[1].getPartners(), (Partners{&models[0], &models[2]}));
    EXPECT_EQ(models[2].getPartners(), Partners{&models[1]});
    // Each record adds both of its models in the order it names them. Two records make four
    // entries, and models[1], which is in both, appears twice.
    EXPECT_EQ(bridgeOf(adapter).getCollidingList(),
              (Partners{&models[0], &models[1], &models[2], &models[1]}));

    // A new pass replaces the earlier result instead of adding to it: the pair of models 0 and 1
    // is gone, and one record leaves two entries.
    touching({{kit[2], kit[1], 2}});
    adapter.stepCollisionOnly();
    EXPECT_FALSE(models[0].isColliding());
    EXPECT_TRUE(models[0].getPartners().empty());
    EXPECT_EQ(models[1].getPartners(), Partners{&models[2]});
    EXPECT_EQ(bridgeOf(adapter).getCollidingList().size(), 2u);

    // Nothing was scripted for this step, so it must clear what the pass before had marked.
    adapter.step();
    for (const PhysicsCollisionModel& model : models) {
        EXPECT_FALSE(model.isColliding());
        EXPECT_TRUE(model.getPartners().empty());
    }
    EXPECT_TRUE(bridgeOf(adapter).getCollidingList().empty());
}

TEST_F(ScriptedContacts, ResetFindsTheCurrentContactsAgain)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    touching({{kit[1], kit[2], 1}});
    // The script is used up by reset itself, with no step after it, so reset must both drop the
    // old pair and run a collision pass of its own.
    adapter.reset();
    EXPECT_FALSE(models[0].isColliding());
    EXPECT_EQ(models[1].getPartners(), Partners{&models[2]});
    EXPECT_EQ(models[2].getPartners(), Partners{&models[1]});
    EXPECT_EQ(bridgeOf(adapter).getCollidingList(), (Partners{&models[1], &models[2]}));
}

TEST_F(ScriptedContacts, ResetLeavesNoRecordFromBeforeIt)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    // The same pair is scripted again, so the first reset finds it anew. The second reset has no
    // script, and a pair that still showed after it would be left over from before.
    touching({{kit[0], kit[1], 1}});
    adapter.reset();
    EXPECT_EQ(models[0].getPartners(), Partners{&models[1]});
    adapter.reset();
    EXPECT_FALSE(models[0].isColliding());
    EXPECT_FALSE(models[1].isColliding());
}

TEST_F(ScriptedContacts, ClearingTheListLeavesTheModels)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    // The list and the models' own records are separate: emptying the list leaves models 0 and 1
    // as partners.
    bridgeOf(adapter).clearCollidingList();
    EXPECT_TRUE(bridgeOf(adapter).getCollidingList().empty());
    EXPECT_TRUE(models[0].isColliding());
    EXPECT_EQ(models[0].getPartners(), Partners{&models[1]});
}

TEST_F(ScriptedContacts, ForgottenModelsLeaveTheListsBeforeTheNextPass)
{
    touching({{kit[0], kit[1], 1}, {kit[2], kit[1], 1}});
    adapter.step();
    bridgeOf(adapter).forgetModel(&models[2]);
    // The list was 0, 1, 2, 1. Only the entry of models[2] is taken out, so models[1] stays listed
    // twice, while its partner list loses the forgotten model.
    EXPECT_EQ(bridgeOf(adapter).getCollidingList(), (Partners{&models[0], &models[1], &models[1]}));
    EXPECT_EQ(models[1].getPartners(), Partners{&models[0]});
}

// Passes are read into the models only when asked about: whatever was
// skipped, the answers are the ones of reading every pass at once.
TEST_F(ScriptedContacts, AnswersAfterPassesNobodyAskedAboutAreThoseOfReadingEachPass)
{
    using Records = std::vector<platform::physics::ContactRecord>;
    // The passes run in order and the answers must be those of the last one, so the rows vary what
    // was skipped before it: another pair, a pair followed by nothing, or the same pair again.
    struct Case {
        const char* name;
        std::vector<Records> passes;
    };
    const std::vector<Case> cases = {
        {"a pair, then another", {{{kit[0], kit[1], 1}}, {{kit[2], kit[1], 2}}}},
        {"a pair, then nothing", {{{kit[0], kit[1], 1}}, {}}},
        {"skipped pair between two", {{{kit[0], kit[1], 1}}, {{kit[0], kit[2], 1}}, {{kit[1], kit[2], 1}}}},
        {"the same pair twice", {{{kit[0], kit[1], 1}}, {{kit[0], kit[1], 3}}}},
    };
    for (const Case& c : cases) {
        struct Answer {
            std::vector<bool> colliding;
            std::vector<Partners> partners;
            Partners list;
            bool operator==(const Answer&) const = default;
        };
        // Asking is what makes the bridge read a waiting pass, so calling this also has an effect
        // when its result is dropped.
        auto answer = [&] {
            Answer a;
            for (const PhysicsCollisionModel& model : models) {
                a.colliding.push_back(model.isColliding());
                a.partners.push_back(model.getPartners());
            }
            a.list = bridgeOf(adapter).getCollidingList();
            return a;
        };
        auto run = [&](bool askEveryPass) {
            // Both runs use the same adapter and models, so each must start without the contacts
            // of the one before.
            bridgeOf(adapter).clearContacts();
            for (const Records& pass : c.passes) {
                touching(pass);
                adapter.stepCollisionOnly();
                if (askEveryPass)
                    answer();
            }
            return answer();
        };
        const Answer everyPass = run(true);
        EXPECT_EQ(run(false), everyPass) << c.name;
        // Two models are listed for each record of the last pass. The row that ends with an empty
        // pass gives 0, which shows that the earlier pair did not survive.
        EXPECT_EQ(everyPass.list.size(), 2 * c.passes.back().size()) << c.name;
    }
}

TEST_F(ScriptedContacts, AModelClearedBeforeAnyoneAskedStaysClearedAndListed)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    // The pass has not been read yet. If the model were cleared without reading it first, the next
    // question would read the pass and mark the model again. The partner and the list keep their
    // entries.
    models[0].clearContacts();
    EXPECT_FALSE(models[0].isColliding());
    EXPECT_EQ(models[1].getPartners(), Partners{&models[0]});
    EXPECT_EQ(bridgeOf(adapter).getCollidingList(), (Partners{&models[0], &models[1]}));
}

// A forgotten model keeps its record off the list; a later pass that names
// it and is then passed over clears it, as reading every pass would.
TEST_F(ScriptedContacts, ARecordKeptOffTheListIsClearedByAPassNobodyAskedAbout)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    bridgeOf(adapter).forgetModel(&models[0]);
    ASSERT_EQ(models[0].getPartners(), Partners{&models[1]});
    // This pass puts models[0] back on the list if it is read, and the empty pass after it then
    // clears the model. Neither is asked about, and if the first were simply skipped, models[0]
    // would keep its old partner, models[1].
    touching({{kit[0], kit[2], 1}});
    adapter.stepCollisionOnly();
    adapter.stepCollisionOnly();
    EXPECT_FALSE(models[0].isColliding());
    EXPECT_TRUE(models[0].getPartners().empty());
    EXPECT_TRUE(bridgeOf(adapter).getCollidingList().empty());
}

TEST_F(ScriptedContacts, ClearingTheListReadsThePassFirst)
{
    touching({{kit[0], kit[1], 1}});
    adapter.step();
    // The step's pass is still waiting here. Reading it after the list was cleared would fill the
    // list again, so it is read first, which marks the models, and the list is emptied afterwards.
    bridgeOf(adapter).clearCollidingList();
    EXPECT_EQ(models[1].getPartners(), Partners{&models[0]});
    adapter.stepCollisionOnly();
    // Not on the list, so the empty pass did not clear them.
    EXPECT_TRUE(models[0].isColliding());
    EXPECT_TRUE(models[1].isColliding());
}

} // namespace
