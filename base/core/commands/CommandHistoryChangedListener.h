#pragma once

// Told after every change of the command history (record, undo, redo, trim,
// clear), for example by the undo-history window.
class CommandHistoryChangedListener {
public:
    virtual ~CommandHistoryChangedListener() = default;

    virtual void historyChanged() = 0;
};
