/*
 * Checks the order of calls ModeManager makes on a switch: leave the old mode, enter the new one,
 * then tell the clients in the order they were added. Modes and clients write to one shared log,
 * so comparing it whole verifies both which calls happen and their sequence.
 */
#include "runtime/modes/ModeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A mode that notes its hooks.
class NotingMode {
public:
    NotingMode(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void enter() { m_log.push_back("enter " + m_name); }
    void leave() { m_log.push_back("leave " + m_name); }
    const std::string& name() const { return m_name; }

private:
    // The test owns the log and declares it first, so it outlives the modes and clients that write
    // to it.
    Log& m_log;
    std::string m_name;
};

class ThreeModes : public ModeManager<NotingMode> {
public:
    explicit ThreeModes(Log& log)
    {
        // Adding order fixes the indices: a is 0, b is 1, c is 2.
        for (const char* name : {"a", "b", "c"})
            addMode(std::make_unique<NotingMode>(log, name));
    }
};

class NotingClient : public ModeManager<NotingMode>::Client {
public:
    NotingClient(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void modeChanged(NotingMode* mode) override { m_log.push_back(m_name + " told " + mode->name()); }

private:
    Log& m_log;
    std::string m_name;
};

TEST(ModeManagerTest, TheFirstSwitchOnlyEntersAndLaterOnesLeaveEnterAndTellTheClientsInOrder)
{
    Log log;
    ThreeModes manager(log);
    NotingClient first(log, "first");
    NotingClient second(log, "second");
    manager.addClient(&first);
    manager.addClient(&second);
    // Adding a client again neither repeats its notice nor moves it behind the second one.
    manager.addClient(&first);
    EXPECT_EQ(-1, manager.getCurrentIndex());
    EXPECT_EQ(nullptr, manager.getCurrentMode());

    manager.setMode(0);
    EXPECT_EQ((Log{"enter a", "first told a", "second told a"}), log);

    log.clear();
    manager.setMode(2);
    EXPECT_EQ((Log{"leave a", "enter c", "first told c", "second told c"}), log);
    EXPECT_EQ(2, manager.getCurrentIndex());
    EXPECT_EQ(2, manager.getRequestedIndex());
    EXPECT_EQ(manager.getMode(2), manager.getCurrentMode());

    log.clear();
    // One removal is enough even though the client was added twice.
    manager.removeClient(&first);
    manager.setMode(1);
    EXPECT_EQ((Log{"leave c", "enter b", "second told b"}), log);
}

TEST(ModeManagerTest, SwitchingToTheCurrentModeRunsNoHookAndTellsNoClient)
{
    Log log;
    ThreeModes manager(log);
    NotingClient client(log, "client");
    manager.setMode(1);
    // Joins after the first switch, and the log is then cleared, so an entry could only come from
    // the repeated request.
    manager.addClient(&client);
    log.clear();

    manager.setMode(1);

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1, manager.getCurrentIndex());
    EXPECT_EQ(1, manager.getRequestedIndex());
}

} // namespace
