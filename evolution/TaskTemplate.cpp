/*
 * Keeps the template's parameter list in step with its XML and exposes that one list through both
 * iterator methods.
 */
#include "evolution/TaskTemplate.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"

#include <memory>

namespace QXData {

namespace {

using TemplateParamsType = Properties::PointainerVectorType<TaskTemplate::Params, Properties::GetPropertySource>;

} // namespace

void TaskTemplate::loadFromXML(const AdvXMLParser::Element& element)
{
    // Empties the list from the front, since a second load would otherwise append to the old
    // parameters.
    while (!m_params.empty())
        m_params.remove(m_params.at(0));
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != "Param")
            continue;
        // Read before it is added: if the read throws, the list lacks this parameter and the
        // unique_ptr frees it.
        auto param = std::make_unique<TaskTemplateParam>();
        param->loadFromXML(*it);
        m_params.add(std::move(param));
    }
}

void TaskTemplate::saveToXML(AdvXMLParser::Element& element) const
{
    for (const auto& param : m_params)
        param->saveToXML(element.addElement("Param"));
}

PropertyIterator TaskTemplate::getChildIteratorByName(const std::string&)
{
    return getParamsIterator();
}

PropertyIterator TaskTemplate::getParamsIterator()
{
    return TemplateParamsType::iterate(m_params);
}

} // namespace QXData
