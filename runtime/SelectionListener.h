#pragma once

class SelectionEventSource;

// Told of every change of the editing tools' selection; the tool engine
// keeps a list of them.
class SelectionListener {
public:
    virtual ~SelectionListener() = default;

    virtual void selectionChanged(SelectionEventSource* selection) = 0;
};
