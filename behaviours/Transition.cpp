/*
 * Holds the stored, editable form of a transition between two states: its texts, its line in the
 * diagram, its scope for name lookup, and its reading and writing. The target is kept twice, as a
 * name that is saved and as a pointer used for drawing and hit tests; setEndpoints and
 * setResultantState set both. Control points define the line, and recomputeAnchors derives from
 * them where it meets the state boxes. The last result passes from the run-time transition through
 * the frame buffer to drawing, where a fired transition stands out.
 */
#include "behaviours/Transition.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/persist/ValuePtrAttribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "behaviours/BehaviourBox.h"
#include "behaviours/BehaviourFileFormat.h"
#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/DiagramColours.h"
#include "behaviours/DiagramGeometry.h"
#include "behaviours/DrawingContext.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/State.h"
#include "behaviours/StateMachineEditorClient.h"
#include "behaviours/StateMachineTransition.h"
#include "scene/model/document/World.h"

#include <algorithm>

namespace QXData {

// The run-time link and the buffer slot are not taken over: both belong to the original, and its
// destructor gives them up. Source and target still name the original's states until setEndpoints
// is called on the copy.
Transition::Transition(const Transition& other)
    : GuiBaseElement(other),
      PropertySource(other),
      HasBufferedBool(other),
      LoadableFromXML(other),
      Properties::StateNameSource(other),
      m_name(other.m_name),
      m_resultantStateID(other.m_resultantStateID),
      m_condition(other.m_condition),
      m_action(other.m_action),
      m_points(other.m_points),
      m_startAnchor(other.m_startAnchor),
      m_endAnchor(other.m_endAnchor),
      m_labelBounds(other.m_labelBounds),
      m_isInitial(other.m_isInitial),
      m_source(other.m_source),
      m_target(other.m_target),
      m_lastResult(other.m_lastResult)
{
}

Transition::~Transition()
{
    // The run-time transition may live longer; without this call its destructor and evaluate would
    // reach through a dangling pointer.
    if (m_runtimeTransition)
        m_runtimeTransition->forgetData();
    releaseBufferSlot();
}

void Transition::releaseBufferSlot()
{
    if (m_bufferSlot == kNoSlot)
        return;
    // The slot lives in the World's buffer, so without a World there is nothing to unregister. The
    // number is dropped either way, which makes a second call harmless.
    if (World* world = World::getInstance())
        world->getFrameBuffer().unregisterBool(m_bufferSlot);
    m_bufferSlot = kNoSlot;
}

void Transition::setResultantState(const std::string& name)
{
    // The name is kept even when no state is found for it.
    m_resultantStateID = name;
    m_target = nullptr;
    if (m_source) {
        State* parent = m_source->getParentState();
        // Targets are siblings of the source, so the search starts at its parent. A source without
        // a parent is a root, and its own substates are searched instead.
        m_target = parent ? parent->findSubState(name) : m_source->findSubState(name);
    }
    if (StateMachineEditor::FSMEditView* view = StateMachineEditor::FSMEditView::getCurrentView())
        view->requestRepaint();
}

void Transition::setEndpoints(State* source, State* target, bool initial)
{
    m_source = source;
    m_target = target;
    m_isInitial = initial;
    // The saved name follows the pointer, so a transition without a target is left without a name
    // too.
    if (target)
        m_resultantStateID = target->getName();
    else
        m_resultantStateID.clear();
    // Comes last because the anchors depend on the source, the target and the initial flag set
    // above.
    recomputeAnchors();
}

void Transition::recomputeAnchors()
{
    // With fewer than two points the anchors keep their former values.
    if (m_points.size() < 2)
        return;
    // An initial transition starts at its first control point and not at a box, so it is given the
    // marker value.
    if (m_isInitial || !m_source)
        m_startAnchor = kNoStartAnchor;
    else
        m_startAnchor = DiagramGeometry::boxAnchor(m_source->getBounds(), m_points.front());
    if (m_target)
        m_endAnchor = DiagramGeometry::boxAnchor(m_target->getBounds(), m_points.back());
}

GuiBaseElement::Point Transition::getLabelPosition() const
{
    return DiagramGeometry::labelPosition(m_points);
}

int Transition::hitTest(const Point& point) const
{
    // Tells the parts of the transition apart and nothing more: a point far from the line also
    // gives kHitInside, so contains has to be asked first.
    return pickControlPoint(point) != kNoControlPoint ? kHitControlPoint : kHitInside;
}

bool Transition::contains(const Point& point) const
{
    if (pickControlPoint(point) != kNoControlPoint)
        return true;
    if (DiagramGeometry::inSquare(DiagramGeometry::middle(m_points), DiagramGeometry::kMiddleTolerance, point))
        return true;
    // front and back below need at least one point.
    if (m_points.empty())
        return false;
    if (m_target &&
        DiagramGeometry::inSquare(DiagramGeometry::boxAnchor(m_target->getBounds(), m_points.back()),
                                  DiagramGeometry::kEndHandleTolerance, point))
        return true;
    // An initial transition's source box lies in other coordinates: the
    // box of the state that holds it.
    return m_source && !m_isInitial &&
           DiagramGeometry::inSquare(DiagramGeometry::boxAnchor(m_source->getBounds(), m_points.front()),
                                     DiagramGeometry::kEndHandleTolerance, point);
}

int Transition::pickControlPoint(const Point& point) const
{
    // Where the squares of two points overlap, the one with the lower index is picked.
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (DiagramGeometry::inSquare(m_points[i], DiagramGeometry::kControlPointTolerance, point))
            return static_cast<int>(i);
    return kNoControlPoint;
}

GuiBaseElement::Point Transition::getControlPoint(int index) const
{
    // Also covers kNoControlPoint, so a caller may pass on a failed pick.
    if (index < 0 || static_cast<std::size_t>(index) >= m_points.size())
        return GuiBaseElement::getControlPoint(index);
    return m_points[static_cast<std::size_t>(index)];
}

bool Transition::intersectsRect(const Rect& rect) const
{
    for (const Point& point : m_points)
        if (DiagramGeometry::intersects(DiagramGeometry::squareAround(point, DiagramGeometry::kControlPointTolerance),
                                        rect))
            return true;
    // Touching a control point or the middle is enough; the stretches of line between them are not
    // tested.
    return DiagramGeometry::intersects(
        DiagramGeometry::squareAround(DiagramGeometry::middle(m_points), DiagramGeometry::kMiddleTolerance), rect);
}

void Transition::moveControlPoint(const Point& point, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_points.size())
        return;
    m_points[static_cast<std::size_t>(index)] = point;
    recomputeAnchors();
}

void Transition::getControlPoints(std::vector<Point>& points) const
{
    points = m_points;
}

void Transition::setControlPoints(const std::vector<Point>& points)
{
    m_points = points;
    recomputeAnchors();
}

void Transition::moveBy(const Point& delta)
{
    // Each point is clamped by itself, so a move against the edge changes the line's shape: x
    // values 0.5 and 0.9 moved by 0.2 become 0.7 and 1.0, and their distance shrinks from 0.4 to
    // 0.3.
    for (Point& point : m_points)
        for (std::size_t axis = 0; axis < 2; ++axis)
            point[axis] = std::clamp(point[axis] + delta[axis], 0.0f, 1.0f);
    recomputeAnchors();
}

void Transition::accept(GuiControllerClient& client, int argument)
{
    // Clients of other kinds are passed over silently.
    if (auto* editor = dynamic_cast<StateMachineEditor::StateMachineEditorClient*>(&client))
        editor->visitTransition(argument, *this);
}

std::string Transition::getLabelText(int number, bool numbered) const
{
    // Built by appending: g++ 12 at -O3 takes "(" + text for overlapping
    // copies and refuses it.
    std::string text;
    // Condition "x > 1" and action "go()" with number 2 give "(2): x > 1", then "A:", then "go()",
    // each ended by a line break. Without numbering the first line begins with "C: ".
    if (!m_condition.empty()) {
        if (numbered) {
            text += '(';
            text += std::to_string(number);
            text += "): ";
        } else {
            text += "C: ";
        }
        text += m_condition;
        text += "\r\n";
    }
    if (!m_action.empty()) {
        text += "A:\r\n";
        text += m_action;
        text += "\r\n";
    }
    return text;
}

void Transition::drawNumbered(StateMachineEditor::DrawingContext& context, int number, int textSize,
                              const StateMachineEditor::FSMEditView* view)
{
    QX::Color colour = DiagramColours::kTransition;
    int width = DiagramColours::kNormalWidth;
    if (isSelected())
        colour = DiagramColours::kSelectedTransition;
    // Tested after the selection, so a fired transition shows the fired colour even while
    // selected.
    if (m_lastResult) {
        colour = DiagramColours::kFiredTransition;
        width = DiagramColours::kFiredTransitionWidth;
    }
    // The state boxes may have moved since the last change of points, so the anchors are derived
    // again at each drawing.
    recomputeAnchors();

    // The full line runs from the source's centre through the start anchor, the control points and
    // the end anchor to the target's centre. An initial transition begins at its first control
    // point, and one without a target ends at its last.
    std::vector<Point> line;
    if (!m_isInitial && m_source) {
        line.push_back(DiagramGeometry::centre(m_source->getBounds()));
        line.push_back(m_startAnchor);
    }
    line.insert(line.end(), m_points.begin(), m_points.end());
    if (m_target) {
        line.push_back(m_endAnchor);
        line.push_back(DiagramGeometry::centre(m_target->getBounds()));
    }
    context.drawPolyline(line, colour, width);
    for (const Point& point : m_points)
        context.drawRectangle(DiagramGeometry::squareAround(point, DiagramGeometry::kControlPointTolerance), colour,
                              width, false);

    // The line is already drawn here; without a view just the label is left out.
    if (!view || !view->drawConditions() || (m_condition.empty() && m_action.empty()))
        return;
    const Point corner = getLabelPosition();
    // Two short strokes from the label's corner, one along each axis, mark where the text belongs.
    context.drawPolyline({corner, {corner[0], corner[1] + DiagramColours::kLabelMarkLength}}, colour, width);
    context.drawPolyline({corner, {corner[0] + DiagramColours::kLabelMarkLength, corner[1]}}, colour, width);
    context.drawText(getLabelText(number, view->drawConditionNumber()), corner, DiagramColours::kText, textSize);
}

void Transition::remove()
{
    if (m_source)
        m_source->removeTransition(this);
}

SymbolSource* Transition::getChildSymbol(const std::string& name)
{
    // A transition has no names of its own: this and the lookups below answer as its source state
    // would, so its texts see the source's scope.
    return m_source ? m_source->getChildSymbol(name) : nullptr;
}

ExprParser::ValuePtr Transition::getSymbol(const std::string& name)
{
    return m_source ? m_source->getSymbol(name) : SymbolSource::getSymbol(name);
}

SymbolSource* Transition::getParent(bool withinScope)
{
    return m_source ? m_source->getParent(withinScope) : nullptr;
}

void Transition::getChildNames(std::vector<std::string>& names)
{
    if (m_source)
        m_source->getChildNames(names);
}

void Transition::getSymbolNames(std::vector<std::string>& names)
{
    if (m_source)
        m_source->getSymbolNames(names);
}

int Transition::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("Transition");
    return kToken;
}

ExprParser::ValuePtr Transition::getPropertyValue(int token)
{
    static const int kActionToken = XMLNames::getToken("Action");
    // The proxy refers to m_action itself and not to a copy, so it must not be used after the
    // transition is gone.
    if (token == kActionToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_action);
    return ExprParser::ValuePtr();
}

void Transition::getStateNames(std::vector<std::string>& names)
{
    if (!m_source)
        return;
    // The same choice of parent or source as in setResultantState, so the names offered come from
    // the place where a name is later looked up.
    State* parent = m_source->getParentState();
    (parent ? parent : m_source)->getChildNames(names);
}

void Transition::fillBufferedValue(bool& out)
{
    // Reading clears the result, so a transition that fired counts for one recorded frame and must
    // be evaluated as true again to show in the next.
    out = m_lastResult;
    m_lastResult = false;
}

void Transition::applyBufferedValue(const bool& value)
{
    m_lastResult = value;
}

void Transition::registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew)
{
    // With onlyIfNew a slot already held stays in use; otherwise the transition is registered with
    // the given buffer and the new number replaces the old.
    if (onlyIfNew && m_bufferSlot != kNoSlot)
        return;
    m_bufferSlot = buffer.registerBool(this);
}

AdvXMLParser::Element& Transition::saveToElement(AdvXMLParser::Element& element)
{
    namespace Format = BehaviourFileFormat;
    writeValuePtrAttribute(element, m_resultantStateID, Format::kTargetName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, Format::kCondition, m_condition);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, Format::kAction, m_action);
    BehaviourBox::write(element, m_labelBounds);
    // The order of the child elements is the order of the points along the line. The anchors are
    // not written, as they can be derived.
    for (const Point& point : m_points) {
        AdvXMLParser::Element& child = element.addElement(Format::kControlPoint);
        child.addAttribute("x").setFloatValue(point[0]);
        child.addAttribute("y").setFloatValue(point[1]);
    }
    return element;
}

void Transition::loadFromElement(AdvXMLParser::Element& element)
{
    namespace Format = BehaviourFileFormat;
    std::string target;
    readValuePtrAttribute(element, target, Format::kTargetName, NameRecording::off);
    // The action may be stored in three ways, tried in turn: code lines in child elements, then
    // the action attribute, then the long action attribute. The first that is not empty wins.
    std::string action = BehaviourLoadHelpers::joinCodeLines(element);
    if (action.empty())
        action = element.getAttribute(Format::kAction).getValue();
    if (action.empty())
        action = element.getAttribute(Format::kLongAction).getValue();
    std::vector<Point> points;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it)
        if (it->getName() == Format::kControlPoint)
            points.push_back({it->getAttribute("x").getFloatValue(), it->getAttribute("y").getFloatValue()});
    // The filled-in points start at zero and pass through the same correction as points that were
    // read.
    if (points.empty())
        points.assign(Format::kDefaultPointCount, Point{});
    for (Point& point : points)
        for (float& coordinate : point)
            if (coordinate < Format::kPointMinimum)
                coordinate = Format::kPointReplacement;

    // Just the name is stored; the pointer to the target is left for setEndpoints or
    // setResultantState.
    m_resultantStateID = target;
    m_condition = element.getAttribute(Format::kCondition).getValue();
    m_action = action;
    m_labelBounds = BehaviourBox::read(element);
    m_points = std::move(points);
    // Placeholders until recomputeAnchors runs, at the latest when the transition is drawn,
    // because the state boxes are needed for the real values.
    m_startAnchor = Point{};
    m_endAnchor = Point{};
}

void Transition::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<Transition>());
    addBinding(table, "condition",
               ExprParser::ReadWriteMethodType<Transition, const std::string&, &Transition::getCondition,
                                               std::string, &Transition::setCondition>::instance());
    // A write goes through setResultantState, so it also looks up the target and asks the current
    // view to repaint.
    addBinding(table, "toState",
               ExprParser::ReadWriteMethodType<Transition, const std::string&, &Transition::getResultantStateID,
                                               std::string, &Transition::setResultantState>::instance());
}

} // namespace QXData
