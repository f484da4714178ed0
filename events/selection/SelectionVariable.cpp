#include "events/selection/SelectionVariable.h"

SelectionVariable::~SelectionVariable() = default;

void SelectionVariable::setValuesFromNames()
{
    setSize(static_cast<int>(m_names.size()));
    for (std::size_t i = 0; i < m_names.size(); ++i)
        setElement(static_cast<int>(i), ExprParser::ValuePtr(m_names[i].c_str()));
}

void SelectionVariable::setTargetName(const std::string& name)
{
    m_names.assign(1, name);
    setValuesFromNames();
}

std::vector<std::string> SelectionVariable::getDependentNames()
{
    m_names.resize(static_cast<std::size_t>(getSize()));
    for (int i = 0; i < getSize(); ++i)
        getElement(i).getString(m_names[static_cast<std::size_t>(i)]);
    return m_names;
}
