/*
 * Runs the expression parser over a text for its declarations alone and answers symbol lookups
 * from what it gathered. The constructor collects the whole text first and may then collect one
 * function body on top of it. Both passes fill the same name table and prototype list, where a
 * name's index is its prototype's position, so the two must grow together. A lookup goes from name
 * to index to prototype, which then creates the value.
 */
#include "base/expr/script/DeclarationsParser.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <algorithm>

namespace ExprParser {

DeclarationsParser::DeclarationsParser(const std::string& text, UserVariableList* userVariables, int cursorOffset)
{
    m_succeeded = collect(text, userVariables);
    if (userVariables || cursorOffset <= 0)
        return;
    for (size_t i = 0; i < functions.size(); ++i) {
        // Both bounds are exclusive: for a body from 10 to 20, cursors 11 to 19 count as inside.
        if (functions[i].bodyStart < cursorOffset && cursorOffset < functions[i].bodyEnd) {
            // Copied: collecting the body may add records to the list.
            const FunctionRecord function = functions[i];
            // Parameters take their indexes before the body is parsed, so the body can name them
            // and its own locals follow.
            declareParameters(function);
            const bool bodySucceeded = collect(function.body, nullptr);
            m_succeeded = m_succeeded && bodySucceeded;
            return;
        }
    }
}

bool DeclarationsParser::collect(const std::string& text, UserVariableList* userVariables)
{
    // Variables the text declares again are updated in place; the list is
    // rebuilt in the text's order.
    UserVariableMap byName;
    UserVariableList previous;
    if (userVariables) {
        // Copied before the list is cleared, since a failed parse needs the old variables again.
        previous = *userVariables;
        for (const auto& variable : previous) {
            if (variable)
                byName[variable->getName()] = variable;
        }
        userVariables->clear();
    }
    BlockStack blocks;
    std::vector<TokenEntry> tokens;
    std::vector<ValuePtr> operands;
    bool parsed = false;
    try {
        ExpressionParser parser(&blocks, text.c_str(), nullptr, true, true, nullptr, false, &tokens, &operands,
                                &localNames, &localPrototypes, userVariables, userVariables ? &byName : nullptr,
                                &functions);
        parsed = parser.parse();
    } catch (const QXException& e) {
        if (userVariables)
            printConsoleLine(e.what());
    }
    // Such an operand's payload is the index of a local, not a block, so this must run before both
    // vectors are destroyed, after a failed parse too.
    detachLocalMemberOperands(tokens, operands);
    if (userVariables && !parsed) {
        // The text after the error declares nothing yet: the variables it
        // held stay until it parses again.
        for (const auto& variable : previous) {
            // Compared by pointer: with a, b, c before and only c declared ahead of the error, the
            // list becomes c, a, b.
            if (std::find(userVariables->begin(), userVariables->end(), variable) == userVariables->end())
                userVariables->push_back(variable);
        }
    }
    return parsed;
}

void DeclarationsParser::declareParameters(const FunctionRecord& function)
{
    // In definition order, so the indexes follow the argument slots.
    std::vector<const FunctionParameter*> ordered;
    for (const FunctionParameter& parameter : function.parameters)
        ordered.push_back(&parameter);
    std::sort(ordered.begin(), ordered.end(),
              [](const FunctionParameter* a, const FunctionParameter* b) { return a->index < b->index; });
    for (const FunctionParameter* parameter : ordered) {
        // The size before the push is the new prototype's index: after two locals, the first
        // parameter gets 2.
        localNames.add(parameter->name, static_cast<int>(localPrototypes.size()), true);
        const int kind = parameter->type ? parameter->type->getKind() : 7;
        localPrototypes.push_back(&QXData::ValuePtrData::getDefaultTypeVariable(kind));
    }
}

ValuePtr DeclarationsParser::getSymbol(const std::string& name)
{
    const int* index = localNames.find(name);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= localPrototypes.size() ||
        !localPrototypes[static_cast<size_t>(*index)])
        return ValuePtr();
    ValuePtr value;
    localPrototypes[static_cast<size_t>(*index)]->createValue(value, nullptr, false);
    return value;
}

void DeclarationsParser::getSymbolNames(std::vector<std::string>& names)
{
    for (const auto& entry : localNames)
        names.push_back(entry.first);
}

} // namespace ExprParser
