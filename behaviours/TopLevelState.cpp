/*
 * Connects a root behaviour state to its surroundings: it builds the run-time machine, restores
 * recorded values from the frame buffer and loads the state with its name table.
 */
#include "behaviours/TopLevelState.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/StateMachineState.h"

namespace QXData {

std::unique_ptr<StateMachineInterface> TopLevelState::createStateMachine()
{
    return std::make_unique<StateMachine::State>(*this);
}

void TopLevelState::showAtFrame(FrameBufferIterator& position)
{
    if (FrameBuffer* buffer = position.getFrameBuffer())
        restoreBufferedValues(*buffer);
}

TopLevelState::StateListDispatcher& TopLevelState::getStateListDispatcher()
{
    static StateListDispatcher dispatcher;
    return dispatcher;
}

void TopLevelState::loadFromElement(AdvXMLParser::Element& element)
{
    // Collected in a local, so that a load that throws leaves the former table text.
    std::string text;
    BehaviourLoadHelpers::loadWithNameTable(*this, element, text);
    m_nameTableText = std::move(text);
}

} // namespace QXData
