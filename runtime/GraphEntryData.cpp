#include "runtime/GraphEntryData.h"

#include "base/core/QXException.h"
#include "base/core/xml/Element.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "runtime/GraphEngine.h"

namespace QXData {

namespace {

// The scope of the function-of-x test: a container holding one private
// graph engine, made on first use and kept for the process.
SymbolContainer& functionOfXScope()
{
    static SymbolContainer* const scope = [] {
        auto* container = new SymbolContainer();
        container->add(GraphEngine::scriptName, new GraphEngine(nullptr));
        return container;
    }();
    return *scope;
}

} // namespace

void GraphEntryData::setExpression(const std::string& text)
{
    m_expression = text;
    SymbolResolver scope(&functionOfXScope());
    try {
        ExprParser::Expression test(text, nullptr, true, nullptr);
        m_isFunctionOfX = true;
        m_attachedToFrameBuffer = false;
    } catch (const QXException&) {
        // Not compiling here only means the text names something outside
        // the graph engine: a sampled entry.
        m_isFunctionOfX = false;
    }
}

ExprParser::ValuePtr GraphEntryData::getPropertyValue(int id) const
{
    ExprParser::ValuePtr value;
    switch (id) {
    case expressionPropertyId:
        value.setString(m_expression);
        break;
    case colorPropertyId:
        value.setInt(m_color);
        break;
    case activePropertyId:
        value.setBool(isActive());
        break;
    default:
        break;
    }
    return value;
}

bool GraphEntryData::setPropertyValue(int id, const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtrType* type = value.getType();
    if (type == nullptr)
        return false;
    switch (id) {
    case expressionPropertyId: {
        std::string text;
        setExpression(type->getString(text, value));
        return true;
    }
    case colorPropertyId:
        m_color = type->getInt(value);
        return true;
    case activePropertyId:
        activate(type->getBool(value));
        return true;
    default:
        return false;
    }
}

void GraphEntryData::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("expression").setValue(m_expression);
    element.addAttribute("color").setIntValue(m_color);
    element.addAttribute("isActive").setBoolValue(isActive());
    element.addAttribute("attachedToFrameBuffer").setBoolValue(m_attachedToFrameBuffer);
}

void GraphEntryData::loadFromXML(const AdvXMLParser::Element& element)
{
    m_expression = element.getAttribute("expression").getValue();
    m_color = element.getAttribute("color").getIntValue();
    activate(element.getAttribute("isActive").getBoolValue());
    m_attachedToFrameBuffer = element.getAttribute("attachedToFrameBuffer").getBoolValue();
}

} // namespace QXData
