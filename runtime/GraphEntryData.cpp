/*
 * Classifies a plotted expression as a function of x or a sampled entry, offers an entry's
 * properties to the property editor and stores the entry in XML. The editor gets handles bound to
 * the entry, so its reads and writes run through the same getters and setters as direct calls. An
 * expression edited that way is therefore classified again.
 */
#include "runtime/GraphEntryData.h"

#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/expr/script/Expression.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "runtime/GraphEngine.h"

namespace QXData {

namespace {

using E = GraphEntryData;
using ExpressionBinding =
    ExprParser::ReadWriteMethodType<E, const std::string&, &E::getExpression, const std::string&, &E::setExpression>;
using ColorBinding = ExprParser::ReadWriteMethodType<E, int, &E::getColor, int, &E::setColor>;
using ActiveBinding = ExprParser::ReadWriteMethodType<E, bool, &E::isActive, bool, &E::activate>;

// The scope of the function-of-x test: a container holding one private
// graph engine, made on first use and kept for the process.
SymbolContainer& functionOfXScope()
{
    // The initializer runs once even when several threads arrive together. The container is never
    // deleted, so it outlives every entry, even during static destruction.
    static SymbolContainer* const kScope = [] {
        auto* container = new SymbolContainer();
        container->add(GraphEngine::kScriptName, new GraphEngine(nullptr));
        return container;
    }();
    return *kScope;
}

} // namespace

void GraphEntryData::setExpression(const std::string& text)
{
    // Stored before the test, so a text that fails to compile is still kept as the entry's
    // expression.
    m_expression = text;
    SymbolResolver scope(&functionOfXScope());
    try {
        // The compiled object is thrown away; only whether its construction throws counts. For
        // example, "2*x" compiles here and marks the entry as a function of x.
        ExprParser::Expression test(text, nullptr, true, nullptr);
        m_isFunctionOfX = true;
        m_attachedToFrameBuffer = false;
    } catch (const QXException&) {
        // Not compiling here only means the text names something outside
        // the graph engine: a sampled entry.
        m_isFunctionOfX = false;
    }
}

ExprParser::ValuePtr GraphEntryData::getPropertyValue(GraphEntryData& entry, int id)
{
    switch (id) {
    case kExpressionPropertyId:
        return ExprParser::proxyOf(ExpressionBinding::instance(), &entry);
    case kColorPropertyId:
        return ExprParser::proxyOf(ColorBinding::instance(), &entry);
    case kActivePropertyId:
        return ExprParser::proxyOf(ActiveBinding::instance(), &entry);
    default:
        return ExprParser::ValuePtr();
    }
}

bool GraphEntryData::setPropertyValue(int id, const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtr property = getPropertyValue(*this, id);
    // An unknown identifier yields a null handle, and a value without a type holds nothing to
    // assign; either way the entry stays unchanged.
    if (ExprParser::isNullValue(property) || value.getType() == nullptr)
        return false;
    // The handle's type directs the write to the bound setter, so identifier 902 ends in
    // setExpression and its test compile.
    property.getType()->assign(property, value);
    return true;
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
