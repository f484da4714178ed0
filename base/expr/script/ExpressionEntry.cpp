/*
 * Keeps a target path and an expression text, compiles them and copies the expression's value into
 * the target on each evaluate. The order is load or the setters, then compile, then evaluate;
 * m_compiledOk carries the outcome of compile over to evaluate.
 */
#include "base/expr/script/ExpressionEntry.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/errors/QXException.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"

namespace {

using ExpressionBinding = ExprParser::ReadWriteMethodType<ExpressionEntry, const std::string&,
                                                          &ExpressionEntry::getExpression, const std::string&,
                                                          &ExpressionEntry::setExpression>;

} // namespace

// A string literal, so that a new entry compiles.
ExpressionEntry::ExpressionEntry() : m_expression("\"<edit expression>\"") {}

ExprParser::ValuePtr ExpressionEntry::getExpressionProperty()
{
    ExprParser::ValuePtr h;
    h.setTypeWord(ExpressionBinding::instance());
    // The handle holds a bare pointer to this entry, so the entry must outlive it. A write through
    // it changes m_expression only; the compiled form stays until the next compile.
    h.setPayloadPointer(this);
    return h;
}

void ExpressionEntry::load(const AdvXMLParser::Element& element)
{
    m_target = element.getAttribute("target").getValue();
    m_expression = element.getAttribute("expression").getValue();
    m_targetHandle = ExprParser::ValuePtr();
}

void ExpressionEntry::save(AdvXMLParser::Element& element) const
{
    element.addAttribute("target").setValue(m_target);
    element.addAttribute("expression").setValue(m_expression);
}

bool ExpressionEntry::compile(SymbolSource* context)
{
    try {
        if (ExprParser::isNullValue(m_targetHandle))
            m_targetHandle = SymbolResolver::getCurrent().resolveValue(m_target, context, nullptr);
        // allowEmpty is false, so an empty text is an error here and is not read as 0.
        const bool compiled = m_compiled.setExpression(m_expression, context, false, false, nullptr, true);
        m_compiledOk = true;
        return compiled;
    } catch (const QXException& e) {
        m_compiledOk = false;
        printConsoleLine(e.what());
        return false;
    }
}

void ExpressionEntry::evaluate()
{
    if (!m_compiledOk)
        return;
    try {
        m_compiled.evaluate();
        // Skipped when the evaluation throws, so the target then keeps its previous value.
        m_targetHandle.getType()->assign(m_targetHandle, m_compiled.result);
    } catch (const QXException& e) {
        printConsoleLine(e.what());
    }
}
