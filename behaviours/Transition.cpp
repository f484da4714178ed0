#include "behaviours/Transition.h"

#include "base/core/QXException.h"
#include "base/core/FrameBuffer.h"
#include "base/core/TypeName.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PrimitiveProxyType.h"
#include "base/expr/values/PrimitiveROProxyType.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/ValuePtrAttribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "behaviours/BehaviourBox.h"
#include "behaviours/BehaviourFileFormat.h"
#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/State.h"
#include "behaviours/StateMachineTransition.h"
#include "scene/model/World.h"

namespace QXData {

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
    if (m_runtimeTransition)
        m_runtimeTransition->forgetData();
    releaseBufferSlot();
}

void Transition::releaseBufferSlot()
{
    if (m_bufferSlot == noSlot)
        return;
    if (World* world = World::getInstance())
        world->getFrameBuffer().unregisterBool(m_bufferSlot);
    m_bufferSlot = noSlot;
}

void Transition::setResultantState(const std::string& name)
{
    m_resultantStateID = name;
    m_target = nullptr;
    if (m_source) {
        State* parent = m_source->getParentState();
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
    if (target)
        m_resultantStateID = target->getName();
    else
        m_resultantStateID.clear();
}

void Transition::remove()
{
    if (m_source)
        m_source->removeTransition(this);
}

SymbolSource* Transition::getChildSymbol(const std::string& name)
{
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
    static const int token = XMLNames::getToken("Transition");
    return token;
}

ExprParser::ValuePtr Transition::getPropertyValue(int token)
{
    static const int actionToken = XMLNames::getToken("Action");
    if (token == actionToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_action);
    return ExprParser::ValuePtr();
}

void Transition::getStateNames(std::vector<std::string>& names)
{
    if (!m_source)
        return;
    State* parent = m_source->getParentState();
    (parent ? parent : m_source)->getChildNames(names);
}

void Transition::fillBufferedValue(bool& out)
{
    out = m_lastResult;
    m_lastResult = false;
}

void Transition::applyBufferedValue(const bool& value)
{
    m_lastResult = value;
}

void Transition::registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew)
{
    if (onlyIfNew && m_bufferSlot != noSlot)
        return;
    m_bufferSlot = buffer.registerBool(this);
}

AdvXMLParser::Element& Transition::saveToElement(AdvXMLParser::Element& element)
{
    namespace Format = BehaviourFileFormat;
    writeValuePtrAttribute(element, m_resultantStateID, Format::targetName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, Format::condition, m_condition);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, Format::action, m_action);
    BehaviourBox::write(element, m_labelBounds);
    for (const Point& point : m_points) {
        AdvXMLParser::Element& child = element.addElement(Format::controlPoint);
        child.addAttribute("x").setFloatValue(point[0]);
        child.addAttribute("y").setFloatValue(point[1]);
    }
    return element;
}

void Transition::loadFromElement(AdvXMLParser::Element& element)
{
    namespace Format = BehaviourFileFormat;
    std::string target;
    readValuePtrAttribute(element, target, Format::targetName, NameRecording::off);
    std::string action = BehaviourLoadHelpers::joinCodeLines(element);
    if (action.empty())
        action = element.getAttribute(Format::action).getValue();
    if (action.empty())
        action = element.getAttribute(Format::longAction).getValue();
    std::vector<Point> points;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it)
        if (it->getName() == Format::controlPoint)
            points.push_back({it->getAttribute("x").getFloatValue(), it->getAttribute("y").getFloatValue()});
    if (points.empty())
        points.assign(Format::defaultPointCount, Point{});
    for (Point& point : points)
        for (float& coordinate : point)
            if (coordinate < Format::pointMinimum)
                coordinate = Format::pointReplacement;

    m_resultantStateID = target;
    m_condition = element.getAttribute(Format::condition).getValue();
    m_action = action;
    m_labelBounds = BehaviourBox::read(element);
    m_points = std::move(points);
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
    addBinding(table, "toState",
               ExprParser::ReadWriteMethodType<Transition, const std::string&, &Transition::getResultantStateID,
                                               std::string, &Transition::setResultantState>::instance());
}

} // namespace QXData
