#pragma once

#include <memory>

class FrameBuffer;
class FrameBufferIterator;
class StateMachineInterface;
class SymbolSource;

// What the World needs of one behaviour file of the project. The behaviour
// library implements it; the World lists, runs and shows behaviours only
// through it.
class BehaviourInterface {
public:
    virtual ~BehaviourInterface() = default;

    // The behaviour as scripts reach it, by its name.
    virtual SymbolSource& getSymbolSource() = 0;
    // Set in the behaviour's file: the World builds no state machine for it.
    virtual bool isSkipped() const = 0;
    // Set while a behaviour event runs the behaviour, which then gets no
    // state machine of the World's own.
    virtual bool isInUse() const = 0;
    // Set again by the behaviour event that runs the behaviour in a run.
    virtual void clearInUse() = 0;
    // The states' and variables' frame-buffer slots are bound to the
    // buffer; with rebind false, slots bound already are kept.
    virtual void bindFrameBuffer(FrameBuffer& buffer, bool rebind) = 0;
    // A new run-time state machine over the behaviour.
    virtual std::unique_ptr<StateMachineInterface> createStateMachine() = 0;
    // Every state, transition and variable takes the value recorded at the
    // position's frame, so that the editor shows that frame.
    virtual void showAtFrame(FrameBufferIterator& position) = 0;
};
