#pragma once

// Told when the user interface asks the state-machine editors to refresh.
class FSMEditorEventListener {
public:
    virtual ~FSMEditorEventListener() = default;

    virtual void fsmEditorChanged() = 0;
};
