/*
 * Compiles an initial-value text into a temporary expression and runs it, reporting texts that
 * don't compile through the return value.
 */
#include "base/expr/script/ExpressionTextEvaluator.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ParseException.h"

namespace ExprParser {

bool ExpressionTextEvaluator::evaluate(const std::string& text, SymbolSource* scope, bool resolveNames,
                                       ValuePtr& result)
{
    Expression expression;
    try {
        // On a caught compile error, result keeps the caller's old value.
        expression.setExpression(text, scope, false, true, nullptr, resolveNames);
    } catch (const ParseException&) {
        return false;
    } catch (const UnknownSymbolException&) {
        return false;
    } catch (const DuplicateNameException&) {
        return false;
    }
    // Runs outside the try, so exceptions thrown during evaluation reach the caller instead of
    // becoming false.
    expression.evaluate();
    result = expression.result;
    return true;
}

void ExpressionTextEvaluator::install()
{
    // Static storage keeps the registered pointer valid after this function returns.
    static ExpressionTextEvaluator evaluator;
    InitialValueEvaluator::install(&evaluator);
}

} // namespace ExprParser
