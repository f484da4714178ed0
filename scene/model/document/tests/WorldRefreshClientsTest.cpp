/*
 * Pins down whom a World tells to refresh its graphics, how often and in which order. Recording
 * clients write a line into the fixture's journal when called, and each test compares the whole
 * journal, so an extra call fails as surely as a missing one.
 */
#include "scene/model/document/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordingRefreshClient : public RefreshGraphicsClient {
public:
    RecordingRefreshClient(std::string name, worldtest::Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    void refreshGraphics() override
    {
        m_journal.push_back("refresh " + m_name);
        // The line is written before the removal, so a client that withdraws another still leaves
        // proof of its own call. The World's list changes in the middle of a round of calls.
        if (m_removeOnCall)
            m_removeOnCall->removeRefreshGraphicsClient(m_removeTarget);
    }
    // Withdraws `target` from `world` when told.
    void removeWhenTold(World& world, RefreshGraphicsClient* target)
    {
        m_removeOnCall = &world;
        m_removeTarget = target;
    }

private:
    std::string m_name;
    worldtest::Journal& m_journal;
    World* m_removeOnCall = nullptr;
    RefreshGraphicsClient* m_removeTarget = nullptr;
};

class WorldRefreshClientsTest : public ::testing::Test, public worldtest::WorldFixture {};

TEST_F(WorldRefreshClientsTest, EachClientIsToldOnceInTheOrderAdded)
{
    RecordingRefreshClient first("first", journal), second("second", journal);
    world->addRefreshGraphicsClient(&first);
    world->addRefreshGraphicsClient(&second);
    // The repeated client and the null pointer must both be passed over, leaving two lines.
    world->addRefreshGraphicsClient(&first);
    world->addRefreshGraphicsClient(nullptr);

    world->notifyRefreshGraphicsClients();

    EXPECT_EQ((worldtest::Journal{"refresh first", "refresh second"}), journal);
}

TEST_F(WorldRefreshClientsTest, ARemovedClientIsNoLongerTold)
{
    RecordingRefreshClient first("first", journal), second("second", journal);
    world->addRefreshGraphicsClient(&first);
    world->addRefreshGraphicsClient(&second);
    world->removeRefreshGraphicsClient(&first);
    // Removing a client that is already gone must do no harm.
    world->removeRefreshGraphicsClient(&first);

    world->notifyRefreshGraphicsClients();

    EXPECT_EQ((worldtest::Journal{"refresh second"}), journal);
}

TEST_F(WorldRefreshClientsTest, AClientWithdrawnWhileTheOthersAreToldIsSkipped)
{
    RecordingRefreshClient first("first", journal), second("second", journal);
    first.removeWhenTold(*world, &second);
    world->addRefreshGraphicsClient(&first);
    world->addRefreshGraphicsClient(&second);

    world->notifyRefreshGraphicsClients();
    // The second round shows that the withdrawal lasts: each round adds one "refresh first" and
    // nothing for second.
    world->notifyRefreshGraphicsClients();

    EXPECT_EQ((worldtest::Journal{"refresh first", "refresh first"}), journal);
}

} // namespace
