#pragma once

#include "base/core/commands/ContainerEventDispatcher.h"
#include "behaviours/State.h"
#include "scene/model/services/BehaviourInterface.h"

#include <list>
#include <string>

namespace QXData {

// The root state of one behaviour, the object a behaviour file holds. Its
// aliases map names used in the behaviour's code to scene objects. The
// World holds the project's behaviours as these and runs them through the
// scene's behaviour interface.
class TopLevelState : public State, public BehaviourInterface {
public:
    using StateListDispatcher = ContainerEventDispatcher<std::list<State>, State>;

    TopLevelState() = default;

    // Set by the behaviour event that drives this state, so that the World
    // builds no run-time machine of its own for it. Not saved.
    bool isDrivenByEvent() const { return m_drivenByEvent; }
    void setDrivenByEvent(bool driven) { m_drivenByEvent = driven; }
    const std::string& getNameTableText() const { return m_nameTableText; }
    void setNameTableText(const std::string& text) { m_nameTableText = text; }

    // Reads the behaviour with a name table of its own current for the
    // duration (the table's text is kept); all or nothing, as a state's read.
    void loadFromElement(AdvXMLParser::Element& element) override;

    // The aliases, consulted before names are looked up. Not saved.
    Aliases* getAliases() override { return &m_aliases; }

    // BehaviourInterface: a deactivated behaviour gets no machine of the
    // World's; one driven by an event gets none either.
    SymbolSource& getSymbolSource() override { return *this; }
    bool isSkipped() const override { return isDeactivated(); }
    bool isInUse() const override { return m_drivenByEvent; }
    void clearInUse() override { m_drivenByEvent = false; }
    void bindFrameBuffer(FrameBuffer& buffer, bool rebind) override { registerBufferedValues(buffer, !rebind); }
    // A run-time machine over this behaviour, not yet initialised.
    std::unique_ptr<StateMachineInterface> createStateMachine() override;
    // The recorded values of the frame the buffer shows (the position is
    // the buffer's visible iterator).
    void showAtFrame(FrameBufferIterator& position) override;

    // The process-wide dispatcher of changes to lists of states, made on
    // first use.
    static StateListDispatcher& getStateListDispatcher();

private:
    bool m_drivenByEvent = false;
    Aliases m_aliases;
    std::string m_nameTableText;
};

} // namespace QXData
