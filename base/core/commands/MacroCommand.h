#pragma once

#include "base/core/commands/Command.h"

#include <memory>
#include <string>
#include <vector>

// Several commands taken as one undo step. The contained commands do not
// refresh one by one: the macro fires each distinct refresh target once,
// after all of them ran, with the largest refresh argument among them.
class MacroCommand : public Command {
public:
    MacroCommand(std::string description, int undoKind);
    ~MacroCommand() override;

    // Takes the command over and collects its refresh targets. A contained
    // command that clears the history makes the whole macro clear it.
    void add(std::unique_ptr<Command> command);

    // Runs the commands first to last. When one of them throws, those that
    // already ran are undone again (last to first) before the error passes
    // on, so a failed macro leaves the data as it found it.
    void execute() override;
    // Undoes the commands last to first; on an error those already undone
    // are redone, for the same reason.
    void undo() override;
    std::string getDescription() const override;
    void refresh() override;
    // When any of its commands does.
    bool changesDocument() const override;
    // When it has commands and none of them changed anything.
    bool changedNothing() const override;

    std::size_t getNumCommands() const { return m_commands.size(); }

private:
    void addRefreshTarget(BaseEventDispatcher* target);

    std::string m_description;
    std::vector<std::unique_ptr<Command>> m_commands;
    std::vector<BaseEventDispatcher*> m_refreshTargets;
};
