#pragma once

#include <string>

class BaseEventDispatcher;

// An edit the user can undo. Handed to the CommandHistory, which runs it and
// keeps it for undo and redo according to its undo kind.
class Command {
public:
    // Undo kinds.
    static constexpr int kUndoable = 0;      // recorded in the history
    static constexpr int kRunOnce = 1;       // run, then discarded
    static constexpr int kClearsHistory = 2; // run, then the whole history is cleared

    explicit Command(int undoKind);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    // Does, or redoes, the edit.
    virtual void execute() = 0;
    // Takes the edit back.
    virtual void undo() = 0;
    // The text shown in the undo history.
    virtual std::string getDescription() const = 0;
    // Tells the rest of the program that the edited data changed: fires the
    // refresh target, when there is one, with the refresh argument.
    virtual void refresh();
    // Whether doing or undoing the command changes what the document keeps,
    // so that the document has unsaved changes afterwards; a change of
    // which objects are selected does not.
    virtual bool changesDocument() const { return true; }
    // After execute: the command was refused and left everything as it found
    // it, so the history keeps no step for it and the redo list stands.
    virtual bool changedNothing() const { return false; }

    int getUndoKind() const { return m_undoKind; }
    void setUndoKind(int undoKind) { m_undoKind = undoKind; }

    BaseEventDispatcher* getRefreshTarget() const { return m_refreshTarget; }
    int getRefreshArgument() const { return m_refreshArgument; }

protected:
    // Derived commands choose the dispatcher (not owned) in their constructor.
    void setRefreshTarget(BaseEventDispatcher* target) { m_refreshTarget = target; }
    void setRefreshArgument(int argument) { m_refreshArgument = argument; }

private:
    int m_undoKind;
    BaseEventDispatcher* m_refreshTarget = nullptr;
    int m_refreshArgument = 0;
};
