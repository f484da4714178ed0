#pragma once

namespace StateMachineEditor {

// What the state-machine editor view asks of the window that shows it. The
// editor's window implements it and registers itself with its view.
class FSMEditViewWindow {
public:
    virtual ~FSMEditViewWindow() = default;

    // Draws the behaviour again; the view's drawing is out of date.
    virtual void repaintBehaviour() = 0;
};

} // namespace StateMachineEditor
