/*
 * Holds one set of parameter values, keeps it in step with the template and writes it to the
 * simulation. Parameters are matched with the template by target name, so reordering the template
 * does not lose values. apply() looks the targets up afresh on each call and keeps no reference to
 * them.
 */
#include "evolution/Task.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "evolution/TaskTemplate.h"

#include <algorithm>

namespace QXData {

namespace {

using TaskParamsType = Properties::SequenceType<std::vector<TaskParam>, Properties::GetPropertySource,
                                                Properties::DeRefValue>;
using IDBinding = ExprParser::ReadMethodType<Task, int, &Task::getID>;

} // namespace

Task::Task(const TaskTemplate& taskTemplate, int id) : m_id(id)
{
    for (const auto& templateParam : taskTemplate.getParams())
        m_params.emplace_back(*templateParam);
}

void Task::updateFromTemplate(const TaskTemplate& taskTemplate, int id)
{
    // The old parameters are sorted in a copy, as m_params is rebuilt in template order. With old
    // values b = 1 and a = 2 and a template of a and c, a keeps 2, c gets a fresh value and b is
    // dropped.
    std::vector<TaskParam> old = m_params;
    const auto byTarget = [](const TaskParam& a, const TaskParam& b) { return a.getTarget() < b.getTarget(); };
    std::stable_sort(old.begin(), old.end(), byTarget);
    m_params.clear();
    for (const auto& templateParam : taskTemplate.getParams()) {
        TaskParam probe;
        probe.setTarget(templateParam->getTarget());
        // lower_bound returns the first entry not below the target, which may be a different one,
        // hence the equality test. Among old duplicates the stable sort makes the earliest win.
        const auto found = std::lower_bound(old.begin(), old.end(), probe, byTarget);
        if (found != old.end() && found->getTarget() == templateParam->getTarget())
            m_params.push_back(*found);
        else
            m_params.emplace_back(*templateParam);
    }
    m_id = id;
}

void Task::apply()
{
    for (const TaskParam& param : m_params) {
        ExprParser::ValuePtr target = SymbolResolver::getCurrent().resolveValue(param.getTarget(), nullptr, nullptr);
        if (ExprParser::isNullValue(target))
            continue;
        target.getType()->assign(target, ExprParser::ValuePtr(param.getValue()));
    }
}

void Task::loadFromXML(const AdvXMLParser::Element& element)
{
    m_params.clear();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        // Children with other names are ignored. The ID is not read here and stays as it was until
        // updateFromTemplate() sets it.
        if (it->getName() != "Param")
            continue;
        m_params.emplace_back().loadFromXML(*it);
    }
}

void Task::saveToXML(AdvXMLParser::Element& element) const
{
    for (const TaskParam& param : m_params)
        param.saveToXML(element.addElement("Param"));
}

PropertyIterator Task::getChildIteratorByName(const std::string&)
{
    return PropertyIterator(TaskParamsType::instance(), &m_params);
}

ExprParser::ValuePtr Task::getPropertyValue(int token)
{
    ExprParser::ValuePtr h;
    // For other keys the value stays empty.
    if (token == kStandsForKey)
        IDBinding::instance()->bind(h, this);
    return h;
}

} // namespace QXData
