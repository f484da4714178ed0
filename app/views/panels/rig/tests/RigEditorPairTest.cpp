/*
 * Tests the editor in pair mode, where a simulation and a reference character are shown side by
 * side and the reference's connections can follow the simulation's. The fixture pairs two joints
 * of the characters and leaves the reference's Spine driving a wrong body, so that an automatic
 * pass has something to correct. A container change triggers that pass, and a renderer that counts
 * requests for its lock shows whether it ran. The tests cover the two columns, the pass with the
 * conditions that hold it back, and the buttons it disables.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "base/core/threads/CriticalSection.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using rigeditortest::kDefaultGroup;
using rigeditortest::kStandardRig;
using RigPairRows = std::vector<std::string>;

// Counts how often its lock is asked for.
class RigPairLockRenderer : public nodetest::RecordingRenderer {
public:
    CriticalSection& getCriticalSection() override
    {
        ++lockTaken;
        return lock;
    }
    std::atomic<int> lockTaken{0};
};

// The fixture character as the simulation character, and a reference
// character "Ghost" whose root and spine joints lie on the simulation's
// root and spine; its thigh joint has no partner. The reference's Spine
// drives the unpaired thigh.
class RigEditorPairTest : public rigeditortest::RigEditorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the scene and frame it prepares are changed below.
        RigEditorTest::SetUp();
        simulation = &hero("Hero");
        reference = &makeCharacter("Ghost");
        QXData::StoredJoint& root = *reference->getRoot();
        root.setMetaBody1(body(*reference, "RPelvis"));
        QXData::StoredJoint* spine = joint(*reference, root, "rspine", "RChest");
        joint(*reference, root, "rhip", "RThigh");
        QXData::Characterization& rigType = group(*reference, kStandardRig);
        // Only Spine starts with a body; the other three nodes start empty.
        for (const char* name : {"Hips", "Spine", "Head", "LeftLeg"})
            rigNode(rigType, name, QXData::RigNode::NoHold, 1.0f, std::string(name) == "Spine" ? "RThigh" : "");
        // The map runs from the reference's joint to the simulation's. The thigh joint is left
        // out, which makes it the one without a partner.
        scene.pairs[&root] = simulation->getRoot();
        scene.pairs[spine] = simulation->getRoot()->getChildJoint(0);
        scene.editingKind = RigEditorScene::Editing::Pair;
        scene.simulation = simulation;
        scene.reference = reference;
        scene.active = simulation;
        scene.rendererShown = &lockRenderer;
        frame.sceneDocument = false;
        frame.characterDocument = true;
    }

    std::string referenceDriven(const std::string& name)
    {
        return node(*reference, kDefaultGroup, name)->getMetaBodyName();
    }

    RigPairLockRenderer lockRenderer;
    QXData::CharacterData* simulation = nullptr;
    QXData::CharacterData* reference = nullptr;
};

TEST_F(RigEditorPairTest, ThePairShowsBothCharactersConnections)
{
    RigEditor& shown = editorFor(*simulation);
    // Rows 0 and 1 are headings, so the rig nodes start at row 2. A cell without a body holds a
    // single space.
    EXPECT_EQ(RigEditor::kSimulationMassObjectLabel, shown.dialog().text(RigEditor::kMassObjectLabelId));
    EXPECT_EQ((RigPairRows{"Rig Node\tSimulation\tReference", " \tMass Object\tMass Object", "Hips\tPelvis\t ",
                           "Spine\tChest\tRThigh", "Head\t \t ", "LeftLeg\t \t "}),
              rows(RigEditor::kConnectionListId));
    EXPECT_TRUE(shown.list(RigEditor::kConnectionListId).row(1)->bold);
    EXPECT_EQ(simulation, shown.getRigManager().getCharacter()) << "pointed back after the look-up";
    EXPECT_EQ("Motion Transfer Editor", shown.getCaption()) << "character editing names no character";

    // With the reference active, its column comes first.
    scene.active = reference;
    // An empty selection still succeeds here, and the refresh then takes the column order from the
    // active character.
    ASSERT_TRUE(shown.selectCharacterFromSelection({}));
    shown.refreshAll();
    EXPECT_EQ(RigEditor::kReferenceMassObjectLabel, shown.dialog().text(RigEditor::kMassObjectLabelId));
    EXPECT_EQ((RigPairRows{"Rig Node\tReference\tSimulation", " \tMass Object\tMass Object", "Hips\t \tPelvis",
                           "Spine\tRThigh\tChest", "Head\t \t ", "LeftLeg\t \t "}),
              rows(RigEditor::kConnectionListId));
}

TEST_F(RigEditorPairTest, TheAutomaticPassFollowsTheSimulationUnderTheRendererLock)
{
    RigEditor& shown = editorFor(*simulation);
    // Building the editor may already have asked for the lock, so counting starts here.
    lockRenderer.lockTaken = 0;
    shown.onContainerChanged();
    EXPECT_EQ(1, lockRenderer.lockTaken.load());
    EXPECT_TRUE(shown.getConnectionsChanged());
    // The simulation's Hips drives Pelvis at the root joint; the root's partner in the reference
    // carries RPelvis, so that name is filled in. Head has no body in the simulation and stays
    // empty.
    EXPECT_EQ("RPelvis", referenceDriven("Hips"));
    EXPECT_EQ("RChest", referenceDriven("Spine")) << "moved from the unpaired thigh to its partner's body";
    EXPECT_EQ("", referenceDriven("Head"));
    EXPECT_EQ("Hips\tPelvis\tRPelvis", rows(RigEditor::kConnectionListId)[2]) << "the lists were refreshed";
    EXPECT_EQ(simulation, shown.getRigManager().getCharacter());
    // The lock is free again for another thread.
    std::thread other([this] { CriticalSection::Scope scope(lockRenderer.lock); });
    other.join();

    // Nothing left to change.
    shown.onContainerChanged();
    // The flag tells about the latest pass only: the changes made by the first one no longer
    // count.
    EXPECT_FALSE(shown.getConnectionsChanged());

    // Another rig type, or auto-create off: no pass, no lock.
    lockRenderer.lockTaken = 0;
    // Head gets a body that the simulation's Head lacks, a mark that must survive both calls. The
    // first call runs with auto-create off, the second with it on but another rig type chosen, so
    // each condition is tried by itself.
    node(*reference, kDefaultGroup, "Head")->setMetaBodyName("RThigh");
    shown.setAutoCreateConnections(false);
    shown.onContainerChanged();
    shown.setAutoCreateConnections(true);
    shown.chooseRigType(0);
    shown.onContainerChanged();
    EXPECT_EQ(0, lockRenderer.lockTaken.load());
    EXPECT_EQ("RThigh", referenceDriven("Head"));
}

TEST_F(RigEditorPairTest, AutoCreateOwnsThePairsConnections)
{
    RigEditor& shown = editorFor(*simulation);
    // Row 5 is LeftLeg, which has no body. With a mass object chosen too, only auto-create keeps
    // Connect disabled, and the click below enables it with the same selection.
    shown.selectRows(RigEditor::kConnectionListId, {5});
    shown.selectRows(RigEditor::kMassObjectListId, {3});
    EXPECT_FALSE(enabled(RigEditor::kConnectId));
    shown.dialog().click(RigEditor::kAutoCreateId);
    ASSERT_FALSE(shown.getAutoCreateConnections());
    EXPECT_TRUE(enabled(RigEditor::kConnectId));
    // Row 2 is Hips, which drives Pelvis and so has a connection to remove.
    shown.selectRows(RigEditor::kConnectionListId, {2});
    EXPECT_TRUE(enabled(RigEditor::kDisconnectId));
}

} // namespace
