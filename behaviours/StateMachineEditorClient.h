#pragma once

#include "behaviours/GuiControllerClient.h"

namespace QXData {
class State;
class Transition;
} // namespace QXData

namespace StateMachineEditor {

// The state-machine editor's visitor: states and transitions call the
// operation of their kind from accept, with the argument accept was given.
class StateMachineEditorClient : public GuiControllerClient {
public:
    virtual void visitState(int argument, QXData::State& state) = 0;
    virtual void visitTransition(int argument, QXData::Transition& transition) = 0;
};

} // namespace StateMachineEditor
