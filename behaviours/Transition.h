#pragma once

#include "base/core/framebuffer/HasBufferedBool.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/properties/StateNameSource.h"
#include "base/expr/values/PropertySource.h"
#include "behaviours/GuiBaseElement.h"

#include <string>
#include <vector>

class FrameBuffer;

namespace StateMachineEditor {
class FSMEditView;
}

namespace StateMachine {
class Transition;
}

namespace QXData {

class State;

// A directed edge of a behaviour between two sibling states (or, as an
// initial transition, from a state to one of its sub-states), with the
// condition that takes it and the code it runs. Pure data: the run-time
// machine compiles it. Its names are those of the state it leaves.
class Transition : public GuiBaseElement,
                   public PropertySource,
                   public HasBufferedBool,
                   public LoadableFromXML,
                   public Properties::StateNameSource {
public:
    static constexpr int kNoSlot = -1;

    Transition() = default;
    // A copy starts without buffer slot and without run-time link: both
    // stay its source's.
    Transition(const Transition& other);
    Transition& operator=(const Transition&) = delete;
    // Tells the run-time transition it no longer has a stored one, then
    // gives the buffer slot back to the World's buffer.
    ~Transition() override;

    const std::string& getName() const override { return m_name; }
    const std::string& getName() override { return m_name; }

    const std::string& getResultantStateID() const { return m_resultantStateID; }
    // Stores the target's name and resolves it among the source's siblings
    // (or the source's own sub-states when it has no parent); asks the view
    // that shows the behaviour to redraw.
    void setResultantState(const std::string& name);
    const std::string& getCondition() const { return m_condition; }
    // An empty condition always holds.
    void setCondition(const std::string& condition) { m_condition = condition; }
    const std::string& getAction() const { return m_action; }
    void setAction(const std::string& action) { m_action = action; }

    // Source, target and kind at once; the target's name follows the target
    // (cleared without one); the anchors are recomputed.
    void setEndpoints(State* source, State* target, bool initial);
    State* getSource() const { return m_source; }
    State* getTarget() const { return m_target; }
    bool isInitial() const { return m_isInitial; }
    const std::vector<Point>& getPoints() const { return m_points; }
    void setPoints(const std::vector<Point>& points) { m_points = points; }
    const Rect& getLabelBounds() const { return m_labelBounds; }
    void setLabelBounds(const Rect& bounds) { m_labelBounds = bounds; }
    bool getLastResult() const { return m_lastResult; }
    void setLastResult(bool result) { m_lastResult = result; }
    // The run-time transition built from this one, while a machine exists;
    // set and cleared by the machine.
    StateMachine::Transition* getRuntimeTransition() const { return m_runtimeTransition; }
    void setRuntimeTransition(StateMachine::Transition* transition) { m_runtimeTransition = transition; }

    // The start anchor of an initial transition or one without source.
    static constexpr Point kNoStartAnchor{-1.0f, -1.0f};

    const Point& getStartAnchor() const { return m_startAnchor; }
    const Point& getEndAnchor() const { return m_endAnchor; }
    // Where the line leaves the source box and enters the target box; kept
    // as they are while the transition has fewer than two control points.
    void recomputeAnchors();
    Point getLabelPosition() const;

    // 2 on a control point, else 1.
    int hitTest(const Point& point) const override;
    // On a control point, the middle, or the handle at either end.
    bool contains(const Point& point) const override;
    int pickControlPoint(const Point& point) const override;
    // The control point; (0, 0) for an index out of range.
    Point getControlPoint(int index) const override;
    // A control point's square or the middle's square overlaps the rectangle.
    bool intersectsRect(const Rect& rect) const override;
    // An index out of range moves nothing.
    void moveControlPoint(const Point& point, int index) override;
    void getControlPoints(std::vector<Point>& points) const override;
    void setControlPoints(const std::vector<Point>& points) override;
    // Every control point, each coordinate kept within [0, 1].
    void moveBy(const Point& delta) override;
    // A state-machine editor client's transition operation.
    void accept(GuiControllerClient& client, int argument) override;
    // Drawn by the state that holds it, with its number in its list, the
    // text size of its depth and the view's options (null: none).
    void drawNumbered(StateMachineEditor::DrawingContext& context, int number, int textSize,
                      const StateMachineEditor::FSMEditView* view);
    // The label: numbered "(n): " or "C: " before the condition, then the
    // action.
    std::string getLabelText(int number, bool numbered) const;

    // Takes the transition out of its source state's lists and destroys it.
    void remove() override;
    PropertySource* getPropertySource() override { return this; }

    // Names and symbols are those of the source state.
    SymbolSource* getChildSymbol(const std::string& name) override;
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    SymbolSource* getParent(bool withinScope) override;
    void getChildNames(std::vector<std::string>& names) override;
    void getSymbolNames(std::vector<std::string>& names) override;
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // The schema describes it as "Transition".
    int getTypeToken(int token) override;

    // The state names a symbol reference of this transition may take.
    void getStateNames(std::vector<std::string>& names) override;

    // Reading the value for the buffer also clears the last result.
    void fillBufferedValue(bool& out) override;
    void applyBufferedValue(const bool& value) override;
    // Takes a slot in the buffer; with onlyIfNew a held slot is kept.
    void registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew);
    int getBufferSlot() const { return m_bufferSlot; }

    // The "xa" form: target name, condition and action when not empty, the
    // label box and the control points.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Reads the "xa" form: the action from code lines, else "mb", else
    // "action"; two points when the element gives none; coordinates below
    // the minimum raised. Source, target and kind come from the linking of
    // the state that holds it.
    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return "Transition"; }

    // Publishes "condition" and "toState". Once per process.
    static void registerProperties();

private:
    void releaseBufferSlot();

    std::string m_name;
    std::string m_resultantStateID;
    std::string m_condition;
    std::string m_action;
    std::vector<Point> m_points;
    Point m_startAnchor{};
    Point m_endAnchor{};
    Rect m_labelBounds{};
    bool m_isInitial = false;
    State* m_source = nullptr;
    State* m_target = nullptr;
    bool m_lastResult = false;
    int m_bufferSlot = kNoSlot;
    StateMachine::Transition* m_runtimeTransition = nullptr;
};

} // namespace QXData
