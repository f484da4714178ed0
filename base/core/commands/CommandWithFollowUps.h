#pragma once

#include "base/core/commands/Command.h"

#include <memory>
#include <string>
#include <vector>

// One undo step of the history: a recorded command with the undoable
// commands that were submitted while it ran (a creation that selects what it
// made, say). Undo takes the follow-ups back, newest first, before the
// command, so nothing they point at outlives them; a redo runs the command
// alone, which submits its follow-ups afresh, and the history hands them
// over in place of the old ones.
class CommandWithFollowUps : public Command {
public:
    explicit CommandWithFollowUps(std::unique_ptr<Command> command);

    void execute() override;
    void undo() override;
    std::string getDescription() const override;
    // The command's refresh, then each follow-up's in order, so that an undo
    // tells the listeners of the follow-ups too.
    void refresh() override;
    // When the command or any of its follow-ups does.
    bool changesDocument() const override;

    void setFollowUps(std::vector<std::unique_ptr<Command>> followUps) { m_followUps = std::move(followUps); }
    std::size_t getNumFollowUps() const { return m_followUps.size(); }

private:
    // In this order, so the follow-ups, which may point at what the command
    // owns, are deleted first.
    std::unique_ptr<Command> m_command;
    std::vector<std::unique_ptr<Command>> m_followUps;
};
