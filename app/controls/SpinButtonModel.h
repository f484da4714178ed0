#pragma once

// The owner of a spin button: it takes its steps from these calls, each with
// the id of the spin control that made them, and keeps the value itself.
class SpinButtonModel {
public:
    virtual ~SpinButtonModel() = default;
    virtual void spinUp(int controlId) = 0;
    virtual void spinDown(int controlId) = 0;
    // The click, hold or drag is over (one undo entry, for example).
    virtual void spinEnded(int /*controlId*/) {}
};
