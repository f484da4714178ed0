#include "platform/xsi/Template.h"

#include "platform/xsi/detail/Numbers.h"

#include <algorithm>

namespace platform::xsi {

Template::Template(std::string type, Template* parent) : m_type(std::move(type)), m_parent(parent) {}

// Children are released one level at a time; the reader bounds the nesting.
Template::~Template() = default;

void Template::setName(std::string_view name)
{
    if (name.empty()) {
        m_hasName = false;
        m_name.clear();
        return;
    }
    if (!m_hasName && m_beforeName.empty())
        m_beforeName = " ";
    m_hasName = true;
    m_name = std::string(name);
}

void Template::setFloat(std::size_t index, float value)
{
    Parameter& parameter = m_parameters[index];
    parameter.text = detail::formatFloat(value);
    parameter.quoted = false;
    parameter.number = value;
    parameter.singleValue = value;
}

void Template::setDouble(std::size_t index, double value)
{
    Parameter& parameter = m_parameters[index];
    parameter.text = detail::formatDouble(value);
    parameter.quoted = false;
    parameter.number = value;
    parameter.singleValue = static_cast<float>(value);
}

void Template::setInteger(std::size_t index, long long value)
{
    Parameter& parameter = m_parameters[index];
    parameter.text = detail::formatInteger(value);
    parameter.quoted = false;
    parameter.number = static_cast<double>(value);
    parameter.singleValue = static_cast<float>(value);
}

void Template::setText(std::size_t index, std::string_view text)
{
    Parameter& parameter = m_parameters[index];
    parameter.text = std::string(text);
    parameter.quoted = true;
    parameter.number.reset();
    parameter.singleValue.reset();
}

void Template::resizeParameters(std::size_t count, std::size_t perLine, std::string_view newText)
{
    const std::size_t old = m_parameters.size();
    if (count < old) {
        m_parameters.resize(count);
        for (std::size_t& position : m_childPositions)
            position = std::min(position, count);
        return;
    }
    const std::string lineStart = lineEnd() + indent(depth() + 1);
    const auto parsed = detail::parseNumber(newText);
    m_parameters.reserve(count);
    for (std::size_t i = old; i < count; ++i) {
        Parameter parameter;
        parameter.text = std::string(newText);
        if (parsed) {
            parameter.number = parsed->number;
            parameter.singleValue = parsed->single;
        }
        parameter.before = (perLine == 0 || i % perLine == 0) ? lineStart : std::string();
        m_parameters.push_back(std::move(parameter));
    }
    // Children that followed every parameter still do.
    for (std::size_t& position : m_childPositions)
        if (position == old)
            position = count;
}

Template* Template::findChild(std::string_view type, std::string_view namePrefix) const
{
    for (const auto& child : m_children)
        if (child->m_type == type && child->m_name.starts_with(namePrefix))
            return child.get();
    return nullptr;
}

std::size_t Template::indexOf(const Template& child) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == &child)
            return i;
    return m_children.size();
}

Template& Template::insertChild(std::size_t position, std::string_view type)
{
    auto child = std::make_unique<Template>(std::string(type), this);
    const int level = depth() + 1;
    // Templates at the top of a file stand apart by an empty line.
    child->m_beforeType = (level == 0 ? lineEnd() + lineEnd() : lineEnd()) + indent(level);
    child->m_beforeOpen = " ";
    child->m_beforeClose = lineEnd() + indent(level);
    Template& result = *child;
    position = std::min(position, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
    m_childPositions.insert(m_childPositions.begin() + static_cast<std::ptrdiff_t>(position), m_parameters.size());
    return result;
}

void Template::removeChild(std::size_t index)
{
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    m_childPositions.erase(m_childPositions.begin() + static_cast<std::ptrdiff_t>(index));
}

void Template::appendInteger(long long value)
{
    appendValue(detail::formatInteger(value), false);
}

void Template::appendFloat(float value)
{
    appendValue(detail::formatFloat(value), false);
}

void Template::appendDouble(double value)
{
    appendValue(detail::formatDouble(value), false);
}

const std::string& Template::lineEnd() const
{
    const Template* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->m_lineEnd;
}

// The document's top holds the file's templates at depth -1.
int Template::depth() const
{
    int level = -1;
    for (const Template* up = m_parent; up; up = up->m_parent)
        ++level;
    return level;
}

std::string Template::indent(int level) const
{
    return std::string(static_cast<std::size_t>(std::max(level, 0)), '\t');
}

void Template::appendValue(std::string text, bool quoted)
{
    Parameter parameter;
    if (!quoted)
        if (const auto parsed = detail::parseNumber(text)) {
            parameter.number = parsed->number;
            parameter.singleValue = parsed->single;
        }
    parameter.text = std::move(text);
    parameter.quoted = quoted;
    parameter.before = lineEnd() + indent(depth() + 1);
    m_parameters.push_back(std::move(parameter));
}

} // namespace platform::xsi
