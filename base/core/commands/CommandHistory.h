#pragma once

#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/core/commands/ListenerList.h"
#include "base/core/commands/MacroCommand.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The program's one undo history. It runs submitted commands, keeps them for
// undo and redo, groups the commands of one user action into a macro, folds
// a stream of small edits into one step (merge mode) and tells its
// listeners after each change, and when a step changed the document. Used
// from the user-interface thread only.
class CommandHistory {
public:
    // The maximum size that means "never trim".
    static constexpr std::uint32_t kUnlimited = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultMaxSize = 1000;

    // Groups every command submitted while it lives into one undo step.
    // Closing the outermost scope runs the collected commands, so errors of
    // those commands leave this destructor; while the stack is unwinding for
    // another error they are dropped instead, as a second exception would end
    // the program.
    class MacroScope {
    public:
        MacroScope(CommandHistory& history, const std::string& description);
        MacroScope(const MacroScope&) = delete;
        MacroScope& operator=(const MacroScope&) = delete;
        ~MacroScope() noexcept(false);

    private:
        CommandHistory* m_history;
        int m_uncaughtOnEntry;
    };

    // While it lives, the undoable commands submitted run once and are not
    // kept, whatever macro is open: a
    // change the program makes on its own account (the selection a save
    // leaves behind) is no step the person undoes.
    class UnrecordedScope {
    public:
        explicit UnrecordedScope(CommandHistory& history);
        UnrecordedScope(const UnrecordedScope&) = delete;
        UnrecordedScope& operator=(const UnrecordedScope&) = delete;
        ~UnrecordedScope();

    private:
        CommandHistory* m_history;
    };

    // Becomes the instance that getInstance returns.
    CommandHistory();
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;
    // Clears (telling the listeners), then is no longer the instance.
    ~CommandHistory();

    static CommandHistory* getInstance();

    // Takes the command over: adds it to the open macro, or runs it and
    // records it according to its undo kind. An undoable command submitted
    // while a recorded one runs (submitted or redone) joins that one's undo
    // step instead of making its own. Errors of the command pass on and
    // leave the history as it was.
    void submit(std::unique_ptr<Command> command);
    void undo();
    void redo();

    bool canUndo() const { return !m_undoList.empty(); }
    bool canRedo() const { return !m_redoList.empty(); }
    int getNumUndo() const { return static_cast<int>(m_undoList.size()); }
    int getNumRedo() const { return static_cast<int>(m_redoList.size()); }

    // Deletes every entry and the open macro, leaves merge mode, tells the
    // listeners.
    void clear();

    void beginMacro(const std::string& description);
    void endMacro();

    void beginMergeMode();
    void endMergeMode();

    void setMaxSize(std::uint32_t maxSize);
    std::uint32_t getMaxSize() const { return m_maxSize; }

    // Oldest first.
    std::vector<std::string> getUndoDescriptions() const;
    std::vector<std::string> getRedoDescriptions() const;

    void addListener(CommandHistoryChangedListener* listener);
    void removeListener(CommandHistoryChangedListener* listener);
    // Tells the listeners, so that the views read the edited data again
    // after a change made outside the history.
    void refreshViews();

private:
    enum MergeState { MergeOff = 0, MergeArmed = 1, Merging = 2 };

    using FollowUps = std::vector<std::unique_ptr<Command>>;

    void record(std::unique_ptr<Command> command);
    // Runs step on the command while the undoable commands submitted
    // meanwhile are collected in followUps; when step fails they are taken
    // back and the error passes on.
    void runCollectingFollowUps(Command& command, void (Command::*step)(), FollowUps& followUps);
    // The command as the step that also undoes its follow-ups.
    static std::unique_ptr<Command> withFollowUps(std::unique_ptr<Command> command, FollowUps followUps);
    void restoreMergedEntry(Command& failed, bool failedExecuted);
    void leaveMergedEntry();
    // Undo and redo alike: runs step on the newest entry of `from` and, when
    // that succeeds, moves the entry onto `to`; a redo collects the entry's
    // follow-ups anew.
    template <class FromList, class ToList>
    void stepNewestEntry(FromList& from, ToList& to, void (Command::*step)(), bool redoing);
    void trim();
    void tellListeners();
    // After a step that changes the document was done, undone or redone.
    void tellDocumentChanged();

    std::unique_ptr<MacroCommand> m_openMacro;
    // Where the commands submitted by a running recorded command go; null
    // while none runs.
    FollowUps* m_followUps = nullptr;
    int m_macroDepth = 0;
    int m_unrecordedDepth = 0;
    std::uint32_t m_maxSize = kDefaultMaxSize;
    MergeState m_mergeState = MergeOff;
    std::deque<std::unique_ptr<Command>> m_undoList;
    std::vector<std::unique_ptr<Command>> m_redoList;
    ListenerList<CommandHistoryChangedListener> m_listeners;

    static CommandHistory* s_instance;
};
