#include "base/core/commands/CommandHistory.h"

#include "base/core/commands/CommandWithFollowUps.h"

#include <exception>
#include <utility>

CommandHistory* CommandHistory::s_instance = nullptr;

namespace {

// Takes back a follow-up of a step that failed; the step's error is the one
// reported, so the follow-up's own is dropped.
void undoQuietly(Command& command)
{
    try {
        command.undo();
    } catch (...) {
    }
}

} // namespace

CommandHistory::UnrecordedScope::UnrecordedScope(CommandHistory& history) : m_history(&history)
{
    ++m_history->m_unrecordedDepth;
}

CommandHistory::UnrecordedScope::~UnrecordedScope()
{
    --m_history->m_unrecordedDepth;
}

CommandHistory::MacroScope::MacroScope(CommandHistory& history, const std::string& description)
    : m_history(&history), m_uncaughtOnEntry(std::uncaught_exceptions())
{
    m_history->beginMacro(description);
}

CommandHistory::MacroScope::~MacroScope() noexcept(false)
{
    if (std::uncaught_exceptions() > m_uncaughtOnEntry) {
        try {
            m_history->endMacro();
        } catch (...) {
            // The error already leaving the scope is the one the caller
            // reports; throwing a second one now would end the program.
        }
        return;
    }
    m_history->endMacro();
}

CommandHistory::CommandHistory()
{
    s_instance = this;
}

CommandHistory::~CommandHistory()
{
    clear();
    if (s_instance == this)
        s_instance = nullptr;
}

CommandHistory* CommandHistory::getInstance()
{
    return s_instance;
}

void CommandHistory::submit(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    if (m_unrecordedDepth > 0 && command->getUndoKind() == Command::kUndoable) {
        command->execute();
        command->refresh();
        return;
    }
    const int kind = command->getUndoKind();

    if (m_openMacro) {
        // Collected only; the commands run when the outermost scope closes.
        m_openMacro->add(std::move(command));
        if (m_openMacro->getNumCommands() == 1)
            m_openMacro->setUndoKind(kind);
        return;
    }

    if (m_followUps != nullptr && kind == Command::kUndoable) {
        // Part of the running command's step: undone with it, and made
        // again by its redo.
        command->execute();
        command->refresh();
        m_followUps->push_back(std::move(command));
        return;
    }

    // While merging, the newest entry is taken back so that the command that
    // replaces it starts from the state before the merge began. Only a
    // command that will be recorded replaces it: undoing the entry for one
    // that is discarded would leave an entry whose effect is already gone.
    Command* merged = nullptr;
    if (m_mergeState == Merging && kind == Command::kUndoable && !m_undoList.empty()) {
        merged = m_undoList.back().get();
        merged->undo();
    }

    bool executed = false;
    FollowUps followUps;
    try {
        if (kind == Command::kUndoable)
            runCollectingFollowUps(*command, &Command::execute, followUps);
        else
            command->execute();
        executed = true;
        command->refresh();
    } catch (...) {
        // A clear() run by the command itself may have deleted the entry.
        if (merged != nullptr && !m_undoList.empty() && m_undoList.back().get() == merged)
            restoreMergedEntry(*command, executed);
        throw;
    }

    // A refused edit that left everything as it was is no step: nothing to
    // undo, and the redo list stays as it was. An entry being merged into
    // was taken back above, so there the refused command replaces it.
    if (kind == Command::kUndoable && merged == nullptr && followUps.empty() && command->changedNothing())
        return;
    if (kind == Command::kUndoable) {
        m_redoList.clear();
        std::unique_ptr<Command> step = withFollowUps(std::move(command), std::move(followUps));
        if (step->changesDocument())
            tellDocumentChanged();
        record(std::move(step));
    } else if (kind == Command::kClearsHistory) {
        if (command->changesDocument())
            tellDocumentChanged();
        clear();
    }
    // Any other kind ran once and is deleted here, the listeners untouched.
}

void CommandHistory::runCollectingFollowUps(Command& command, void (Command::*step)(), FollowUps& followUps)
{
    FollowUps* const outer = m_followUps;
    m_followUps = &followUps;
    try {
        (command.*step)();
    } catch (...) {
        m_followUps = outer;
        for (auto it = followUps.rbegin(); it != followUps.rend(); ++it)
            undoQuietly(**it);
        followUps.clear();
        throw;
    }
    m_followUps = outer;
}

std::unique_ptr<Command> CommandHistory::withFollowUps(std::unique_ptr<Command> command, FollowUps followUps)
{
    if (auto* step = dynamic_cast<CommandWithFollowUps*>(command.get())) {
        step->setFollowUps(std::move(followUps));
        return command;
    }
    if (followUps.empty())
        return command;
    auto step = std::make_unique<CommandWithFollowUps>(std::move(command));
    step->setFollowUps(std::move(followUps));
    return step;
}

void CommandHistory::restoreMergedEntry(Command& failed, bool failedExecuted)
{
    // Bring the data back to where the merged entry left it, so that entry
    // stays true. When that is impossible the entry is dropped instead, and
    // the next command starts a new one, so no later undo takes an effect
    // back twice.
    try {
        if (failedExecuted)
            failed.undo();
        m_undoList.back()->execute();
        return;
    } catch (...) {
        // Reported through the error that made the submit fail.
    }
    m_undoList.pop_back();
    m_mergeState = MergeArmed;
    tellListeners();
}

void CommandHistory::record(std::unique_ptr<Command> command)
{
    switch (m_mergeState) {
    case MergeOff:
        m_undoList.push_back(std::move(command));
        break;
    case MergeArmed:
        m_undoList.push_back(std::move(command));
        m_mergeState = Merging;
        break;
    case Merging:
        if (m_undoList.empty())
            m_undoList.push_back(std::move(command));
        else
            m_undoList.back() = std::move(command);
        break;
    }
    trim();
}

template <class FromList, class ToList>
void CommandHistory::stepNewestEntry(FromList& from, ToList& to, void (Command::*step)(), bool redoing)
{
    if (from.empty())
        return;
    std::unique_ptr<Command> entry = std::move(from.back());
    from.pop_back();
    // A redo makes the entry's follow-ups again; an undo takes them back.
    FollowUps followUps;
    try {
        if (redoing)
            runCollectingFollowUps(*entry, step, followUps);
        else
            ((*entry).*step)();
    } catch (...) {
        // Nothing was taken back or done again: the entry stays where it was.
        from.push_back(std::move(entry));
        throw;
    }
    if (redoing)
        entry = withFollowUps(std::move(entry), std::move(followUps));
    if (entry->changesDocument())
        tellDocumentChanged();
    leaveMergedEntry();
    Command& moved = *entry;
    to.push_back(std::move(entry));
    try {
        moved.refresh();
    } catch (...) {
        trim();
        throw;
    }
    trim();
}

void CommandHistory::undo()
{
    stepNewestEntry(m_undoList, m_redoList, &Command::undo, false);
}

void CommandHistory::redo()
{
    stepNewestEntry(m_redoList, m_undoList, &Command::execute, true);
}

void CommandHistory::leaveMergedEntry()
{
    // After an undo or redo the newest undo entry is no longer the one being
    // merged into; the next recorded command must start a new entry rather
    // than replace (and silently revert) an unrelated edit.
    if (m_mergeState == Merging)
        m_mergeState = MergeArmed;
}

void CommandHistory::clear()
{
    m_undoList.clear();
    m_redoList.clear();
    m_openMacro.reset();
    m_macroDepth = 0;
    m_mergeState = MergeOff;
    tellListeners();
}

void CommandHistory::beginMacro(const std::string& description)
{
    if (m_macroDepth == 0)
        m_openMacro = std::make_unique<MacroCommand>(description, Command::kUndoable);
    ++m_macroDepth;
}

void CommandHistory::endMacro()
{
    // A clear() inside an open scope already dropped the macro and the depth;
    // the scopes still open then close without effect.
    if (m_macroDepth == 0)
        return;
    if (--m_macroDepth == 0 && m_openMacro)
        submit(std::move(m_openMacro));
}

void CommandHistory::beginMergeMode()
{
    if (m_mergeState == MergeOff)
        m_mergeState = MergeArmed;
}

void CommandHistory::endMergeMode()
{
    m_mergeState = MergeOff;
}

void CommandHistory::setMaxSize(std::uint32_t maxSize)
{
    m_maxSize = maxSize;
    trim();
}

void CommandHistory::trim()
{
    if (m_maxSize != kUnlimited) {
        while (m_undoList.size() > m_maxSize)
            m_undoList.pop_front();
    }
    tellListeners();
}

std::vector<std::string> CommandHistory::getUndoDescriptions() const
{
    std::vector<std::string> descriptions;
    descriptions.reserve(m_undoList.size());
    for (const auto& entry : m_undoList)
        descriptions.push_back(entry->getDescription());
    return descriptions;
}

std::vector<std::string> CommandHistory::getRedoDescriptions() const
{
    std::vector<std::string> descriptions;
    descriptions.reserve(m_redoList.size());
    for (const auto& entry : m_redoList)
        descriptions.push_back(entry->getDescription());
    return descriptions;
}

void CommandHistory::addListener(CommandHistoryChangedListener* listener)
{
    m_listeners.add(listener);
}

void CommandHistory::removeListener(CommandHistoryChangedListener* listener)
{
    m_listeners.remove(listener);
}

void CommandHistory::refreshViews()
{
    tellListeners();
}

void CommandHistory::tellDocumentChanged()
{
    m_listeners.forEachSnapshot([](CommandHistoryChangedListener* listener) { listener->documentChanged(); });
}

void CommandHistory::tellListeners()
{
    m_listeners.forEachSnapshot([](CommandHistoryChangedListener* listener) { listener->historyChanged(); });
}
