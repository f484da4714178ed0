/*
 * Holds a script function as body text, a parameter table and one argument slot per parameter, and
 * moves it between a parsed definition, XML and its compiled form. define and loadFromElement fill
 * in the text and the slots without compiling, so compile has to follow before the body can run.
 * While the body compiles, getSymbol turns a parameter name into a reference to its slot, so the
 * slots must exist by then. The table finds a parameter by name, but the parameter's index, not
 * its place in the table, picks the slot.
 */
#include "base/expr/script/ExpressionContainer.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"

#include <memory>
#include <string>

namespace ExprParser {

namespace {

bool isStandardKind(int kind)
{
    return (kind >= ValueKinds::Real && kind <= ValueKinds::VPtrProxy) || kind == ValueKinds::Token;
}

// The whole attribute text as a kind number, or -1.
int kindNumber(const std::string& text)
{
    // Three digits at most keep the result below 1000, so the sum cannot overflow.
    if (text.empty() || text.size() > 3)
        return -1;
    int kind = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // "12" gives 1, then 1 * 10 + 2 = 12.
        kind = kind * 10 + (c - '0');
    }
    return kind;
}

} // namespace

ValuePtr ExpressionContainer::getSymbol(const std::string& name)
{
    const FunctionParameter* parameter = parameters.find(name);
    // A parameter whose index has no slot reads like an unknown name.
    if (!parameter || parameter->index < 0 || static_cast<size_t>(parameter->index) >= argumentValues.size())
        return ValuePtr();
    return ValuePtr::proxy(argumentValues[static_cast<size_t>(parameter->index)]);
}

void ExpressionContainer::getSymbolNames(std::vector<std::string>& names)
{
    for (const FunctionParameter& parameter : parameters)
        names.push_back(parameter.name);
}

void ExpressionContainer::copyFrom(SymbolSource* other)
{
    auto* function = dynamic_cast<ExpressionContainer*>(other);
    // The cast also yields null for a null source, so that case copies nothing either.
    if (!function || function == this)
        return;
    parameters = function->parameters;
    argumentValues = function->argumentValues;
    expression = function->expression;
}

void ExpressionContainer::define(const FunctionRecord& record)
{
    // A fresh Expression drops the token lists and the result of an earlier body, which would not
    // fit the new text.
    expression = Expression();
    expression.text = record.body;
    parameters = record.parameters;
    argumentValues.assign(parameters.size(), ValuePtr());
    for (const FunctionParameter& parameter : parameters) {
        if (parameter.index < 0 || static_cast<size_t>(parameter.index) >= argumentValues.size() || !parameter.type)
            continue;
        // An empty payload of the declared type.
        ValuePtr& slot = argumentValues[static_cast<size_t>(parameter.index)];
        // The old value has to be gone before the type and payload words are written one after the
        // other.
        slot.clear();
        slot.setTypeWord(parameter.type);
        slot.setPayloadWord(0);
    }
}

bool ExpressionContainer::compile(SymbolSource* owner)
{
    // Names in the body are resolved through the current resolver, so one has to exist until
    // setExpression returns. An active one is kept.
    std::unique_ptr<SymbolResolver> resolver;
    if (!SymbolResolver::peekCurrent())
        resolver = std::make_unique<SymbolResolver>(this);
    // setExpression takes the text by reference and stores it into this same expression.text, so
    // it is given a copy.
    const std::string body = expression.text;
    return expression.setExpression(body, owner, true, true, this, true);
}

AdvXMLParser::Element& ExpressionContainer::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute("bq").setValue(expression.text);
    for (const FunctionParameter& parameter : parameters) {
        AdvXMLParser::Element& za = element.addElement("za");
        za.addAttribute("fk").setValue(parameter.name);
        // A parameter without a type is written as 7, the kind number of Null.
        za.addAttribute("kg").setIntValue(parameter.type ? parameter.type->getKind() : 7);
        za.addAttribute("au").setIntValue(parameter.index);
    }
    return element;
}

void ExpressionContainer::loadFromElement(AdvXMLParser::Element& element)
{
    ParameterTable loaded;
    for (int i = 0;; ++i) {
        AdvXMLParser::Element& za = element.getElement("za", i);
        if (AdvXMLParser::XMLNode::isNull(za))
            break;
        FunctionParameter parameter;
        parameter.index = za.getAttribute("au").getIntValue();
        const AdvXMLParser::Attribute& kg = za.getAttribute("kg");
        if (!AdvXMLParser::XMLNode::isNull(kg)) {
            // Only a standard kind has a type to give the parameter.
            const std::string text = kg.getValue();
            // Text such as "3x" gives -1 and is refused below, with the original text in the
            // message.
            const int kind = kindNumber(text);
            parameter.type = isStandardKind(kind) ? getStandardType(kind) : nullptr;
            if (!parameter.type)
                throw InvalidXMLException(za, InvalidXMLException::UNKNOWN_TYPE, text);
        } else {
            parameter.type = getStandardTypeByName(za.getAttribute("kw").getValue());
            if (!parameter.type)
                throw InvalidXMLException(za, InvalidXMLException::UNKNOWN_TYPE, za.getAttribute("kw").getValue());
        }
        parameter.name = za.getAttribute("fk").getValue();
        loaded.add(std::move(parameter));
    }

    // Every slot is addressed by index: the indexes must be 0..n-1, once each.
    const size_t count = loaded.size();
    // With n parameters, n different indexes within 0..n-1 fill every slot, so no separate test
    // for gaps is needed: 0, 2, 1 passes, while 0, 1, 1 fails at the second 1.
    std::vector<ValuePtr> slots(count);
    std::vector<bool> filled(count, false);
    for (const FunctionParameter& parameter : loaded) {
        if (parameter.index < 0 || static_cast<size_t>(parameter.index) >= count ||
            filled[static_cast<size_t>(parameter.index)])
            throw InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT,
                                      ": parameter '" + parameter.name + "' has the index " +
                                          std::to_string(parameter.index) + ", expected 0 to " +
                                          std::to_string(static_cast<int>(count) - 1) + " once each");
        filled[static_cast<size_t>(parameter.index)] = true;
        slots[static_cast<size_t>(parameter.index)] = parameter.type->getDefaultValue(nullptr);
    }

    // The members change only after all the checks above, so a refused parameter leaves the
    // function as it was.
    expression = Expression();
    expression.text = element.getAttribute("bq").getValue();
    parameters = std::move(loaded);
    argumentValues = std::move(slots);
}

std::string ExpressionContainer::getElementName() const
{
    return "Function";
}

} // namespace ExprParser
