#include "base/core/commands/CommandHistory.h"

#include <exception>
#include <utility>

CommandHistory* CommandHistory::s_instance = nullptr;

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
    const int kind = command->getUndoKind();

    if (m_openMacro) {
        // Collected only; the commands run when the outermost scope closes.
        m_openMacro->add(std::move(command));
        if (m_openMacro->getNumCommands() == 1)
            m_openMacro->setUndoKind(kind);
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
    try {
        command->execute();
        executed = true;
        command->refresh();
    } catch (...) {
        // A clear() run by the command itself may have deleted the entry.
        if (merged != nullptr && !m_undoList.empty() && m_undoList.back().get() == merged)
            restoreMergedEntry(*command, executed);
        throw;
    }

    if (kind == Command::kUndoable) {
        m_redoList.clear();
        record(std::move(command));
    } else if (kind == Command::kClearsHistory) {
        clear();
    }
    // Any other kind ran once and is deleted here, the listeners untouched.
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
void CommandHistory::stepNewestEntry(FromList& from, ToList& to, void (Command::*step)())
{
    if (from.empty())
        return;
    std::unique_ptr<Command> entry = std::move(from.back());
    from.pop_back();
    try {
        ((*entry).*step)();
    } catch (...) {
        // Nothing was taken back or done again: the entry stays where it was.
        from.push_back(std::move(entry));
        throw;
    }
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
    stepNewestEntry(m_undoList, m_redoList, &Command::undo);
}

void CommandHistory::redo()
{
    stepNewestEntry(m_redoList, m_undoList, &Command::execute);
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

void CommandHistory::tellListeners()
{
    m_listeners.forEachSnapshot([](CommandHistoryChangedListener* listener) { listener->historyChanged(); });
}
