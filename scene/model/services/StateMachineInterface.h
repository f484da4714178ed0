#pragma once

// A running behaviour state machine as the World drives it. The behaviour
// library builds them from its behaviour files and implements this; the
// World only holds, starts and ticks them.
class StateMachineInterface {
public:
    virtual ~StateMachineInterface() = default;

    // Resolves transition targets and variables through the whole tree.
    virtual void initialize() = 0;
    // Enters the start state and runs its entry code.
    virtual void enter() = 0;
    // One step of the machine.
    virtual void tick() = 0;
};
