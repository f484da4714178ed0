#pragma once

// Told after every change of the command history (record, undo, redo, trim,
// clear), for example by the undo-history window.
class CommandHistoryChangedListener {
public:
    virtual ~CommandHistoryChangedListener() = default;

    virtual void historyChanged() = 0;
    // Told first, when the change did, undid or redid a step that changes
    // the document (Command::changesDocument): the document then has
    // unsaved changes.
    virtual void documentChanged() {}
};
