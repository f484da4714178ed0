#pragma once

#include "base/core/framebuffer/HasBufferedBool.h"
#include "base/core/persist/LoadableFromXMLStrict.h"
#include "base/expr/values/PropertySource.h"
#include "behaviours/BehaviourFileFormat.h"
#include "behaviours/GuiBaseElement.h"
#include "behaviours/Transition.h"
#include "scene/model/services/VariableDataOwner.h"

#include <list>
#include <string>
#include <vector>

class FrameBuffer;

namespace StateMachine {
class State;
}

namespace QXData {

// One state of a behaviour: its code, variables, sub-states (exclusive or
// parallel), outgoing transitions and initial transitions, and its box in
// the editor. Pure data: the run-time machine is built from it.
class State : public LoadableFromXMLStrict,
              public GuiBaseElement,
              public PropertySource,
              public HasBufferedBool,
              public VariableDataOwner {
public:
    static constexpr int kExclusive = 1;
    static constexpr int kParallel = 0;
    static constexpr int kNoSlot = -1;
    // The flag answered for "Variables" of a state without parent.
    static constexpr int kRootVariablesFlags = 32;
    // How a refused name names the kind.
    static constexpr const char* kKindName = "State";

    State() = default;
    // A deep copy: sub-states, transitions and variables are copied in
    // turn. The copy starts without buffer slot and without run-time link:
    // both stay its source's.
    State(const State& other);
    State& operator=(const State&) = delete;
    // Tells the run-time state it no longer has a stored state, then gives
    // the buffer slot back to the World's buffer.
    ~State() override;

    const std::string& getName() const override { return m_name; }
    const std::string& getName() override { return m_name; }
    // A sibling's name is refused with DuplicateNameException, nothing
    // changed; otherwise the transitions that point at this state take the
    // new name.
    void setName(const std::string& name);

    const std::string& getFileName() const { return m_fileName; }
    // A file reference reloads itself from the behaviour import of that
    // name; when the reload fails its message goes to the console and the
    // old file name comes back.
    void setFileName(const std::string& name);
    bool isFileReference() const { return m_isFileReference; }
    void setIsFileReference(bool on) { m_isFileReference = on; }
    bool isDeactivated() const { return m_isDeactivated; }
    void setIsDeactivated(bool on) { m_isDeactivated = on; }
    int getDecomposition() const { return m_decomposition; }
    void setDecomposition(int decomposition) { m_decomposition = decomposition; }
    bool getHistory() const { return m_history; }
    const std::string& getEntryCode() const { return m_entryCode; }
    void setEntryCode(const std::string& code) { m_entryCode = code; }
    const std::string& getDuringCode() const { return m_duringCode; }
    void setDuringCode(const std::string& code) { m_duringCode = code; }
    const std::string& getExitCode() const { return m_exitCode; }
    void setExitCode(const std::string& code) { m_exitCode = code; }
    int getInheritedTag() const { return m_inheritedTag; }
    // Hands the tag down to every sub-state that is not a file reference.
    void setInheritedTag(int tag);

    std::list<Transition>& getTransitions() { return m_transitions; }
    std::list<Transition>& getInitialTransitions() { return m_initialTransitions; }
    std::list<State>& getSubStates() { return m_subStates; }
    State* getParentState() const { return m_parent; }

    // The first sub-state of exactly that name, or null.
    State* findSubState(const std::string& name);
    // Sets the parent of this state and of its whole subtree, linking each
    // state's transitions to their targets by name.
    void setParentRecursively(State* parent);
    // Destroys the sub-state and every transition of this state's that
    // leads to it; nothing when it is no sub-state of this one.
    void removeSubState(State* state);
    // Destroys the transition, found by address among this state's
    // initial and outgoing transitions.
    void removeTransition(Transition* transition);
    // Transitions that lead somewhere take their target's current name.
    void refreshTargetNames();

    // The smallest width and height a resize leaves a box.
    static constexpr float kMinimumSize = GuiBaseElement::kPickMargin;

    Rect getBounds() const override { return m_bounds; }
    void setBounds(const Rect& bounds) override { m_bounds = bounds; }
    // The resize handle at the bottom-right corner, then the top handle,
    // then inside or not; the handles reach a little outside the box.
    int hitTest(const Point& point) const override;
    // Inside the box, edges included.
    bool contains(const Point& point) const override;
    // The bottom-right corner, whichever the index.
    Point getControlPoint(int index) const override;
    // The first sub-state under the point, else the first initial
    // transition, else the first transition of the sub-states (sub-state by
    // sub-state), else the first of this state's own transitions; null when
    // none contains the point.
    GuiBaseElement* findAt(const Point& point) override;
    // Sub-states in order, each followed by those of its transitions the
    // rectangle touches (whether or not it touches the sub-state), then the
    // initial transitions it touches.
    bool collectInRect(const Rect& rect, std::vector<GuiBaseElement*>& found) override;
    // Moves the bottom-right corner to the point when the box stays at least
    // minimumSize wide and high and within the unit square; otherwise the
    // box stays.
    void moveControlPoint(const Point& point, int index) override;
    // The top-left corner.
    void getControlPoints(std::vector<Point>& points) const override;
    // Moves the box, keeping its size, so that its top-left corner is the
    // first point; nothing for no point.
    void setControlPoints(const std::vector<Point>& points) override;
    // The delta is cut so that the box stays within the unit square.
    void moveBy(const Point& delta) override;
    // A state-machine editor client's state operation.
    void accept(GuiControllerClient& client, int argument) override;
    // The box, its texts, and the transitions and sub-states within the
    // view's drawing depth, with the options of the view that shows the
    // behaviour (or the defaults without one).
    void draw(StateMachineEditor::DrawingContext& context) override;
    // Asks the parent to remove this state.
    void remove() override;
    PropertySource* getPropertySource() override { return this; }

    SymbolSource* getChildSymbol(const std::string& name) override;
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    SymbolSource* getParent(bool withinScope) override;
    void getChildNames(std::vector<std::string>& names) override;
    void getSymbolNames(std::vector<std::string>& names) override;
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // The schema describes it as "State".
    int getTypeToken(int token) override;
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    PropertyIterator getChildIterator(int token) override;
    // The flags of a child property; the object's own flags stay those of
    // PropertySource.
    using PropertySource::getPropertyFlags;
    int getPropertyFlags(int token, int flags);
    // A root's variables are the behaviour's parameters: the schema
    // describes them as "BehaviourVariables" (token rootVariablesFlags).
    int mapTypeToken(int token, XMLSchema* schema, MetaXMLElement*& definition) override;
    const std::string& getPropertySourceDescription() const { return m_name; }

    // The run-time state built from this one, while a machine exists;
    // set and cleared by the machine.
    StateMachine::State* getRuntimeState() const { return m_runtimeState; }
    void setRuntimeState(StateMachine::State* state) { m_runtimeState = state; }

    // Whether the run-time state exists and is active.
    void fillBufferedValue(bool& out) override;
    // A recorded frame shows its active flag on the run-time state.
    void applyBufferedValue(const bool& value) override;
    // This state, its subtree, its transitions and its variables take
    // slots in the buffer; with onlyIfNew held slots are kept.
    void registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew);
    int getBufferSlot() const { return m_bufferSlot; }
    // While a machine exists: the run-time states' active flags, the
    // transitions' last results and the live values take the values the
    // buffer shows for its visible frame, through the whole subtree.
    void restoreBufferedValues(FrameBuffer& buffer);

    // Writes the state into the element the caller made and named: inline
    // ("cc") or, for a file reference, its name, file, transitions and box
    // ("bh").
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Reads the state from a "cc" or "bh" element, file references through
    // the current file project. All or nothing: the element is read into a
    // fresh state, whose content replaces this one's only when the whole
    // read succeeded. Any other element: QXException.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // The same read; the one the top-level state's own read runs inside its
    // name table.
    void readFromElement(AdvXMLParser::Element& element);
    using LoadableFromXMLStrict::load;
    // The file counts as being read while it loads: a reference back to it
    // is refused.
    bool load(const std::string& path, const char* childName) override;
    bool isCompact() const override { return true; }
    // A file reference's own element, so that a behaviour whose root is a
    // reference saves as one instead of losing its file.
    std::string getElementName() const override
    {
        return m_isFileReference ? BehaviourFileFormat::kFileReference : BehaviourFileFormat::kInlineState;
    }

    // Publishes "disabled". Once per process.
    static void registerProperties();

    const std::vector<std::string>& getRefNames() const { return m_refNames; }
    std::vector<std::string>& getRefNames() { return m_refNames; }
    void setHistory(bool on) { m_history = on; }
    int getSp() const { return m_sp; }
    void setSp(int sp) { m_sp = sp; }

private:
    void releaseBufferSlot();
    void readElement(AdvXMLParser::Element& element);
    void readInline(AdvXMLParser::Element& element);
    void readFileReference(AdvXMLParser::Element& element);
    void readTransitions(const AdvXMLParser::Element& container, std::list<Transition>& list);
    // Takes over the read content of fresh; the buffer slot, the editor's
    // flags and the links of whatever points at this state stay.
    void takeContentOf(State& fresh);

    std::string m_name;
    std::vector<std::string> m_refNames;
    std::string m_fileName;
    bool m_isFileReference = false;
    bool m_isDeactivated = false;
    int m_decomposition = kExclusive;
    bool m_history = false;
    std::string m_entryCode;
    std::string m_duringCode;
    std::string m_exitCode;
    std::list<Transition> m_transitions;
    std::list<Transition> m_initialTransitions;
    std::list<State> m_subStates;
    Rect m_bounds{};
    int m_sp = 0;
    State* m_parent = nullptr;
    int m_inheritedTag = 1;
    int m_bufferSlot = kNoSlot;
    StateMachine::State* m_runtimeState = nullptr;
};

} // namespace QXData
