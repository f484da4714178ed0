#pragma once

#include <string>

class SymbolSource;

namespace ExprParser {

class ValuePtr;

// Compiles and evaluates the initial-value text of a user variable for
// ValuePtrType::makeInitialValue. The value layer sits below the expression
// compiler, so the compiler installs its evaluator here; until one is
// installed every text counts as not compiling and variables keep the
// default value of their type.
class InitialValueEvaluator {
public:
    virtual ~InitialValueEvaluator() = default;

    // False when the text does not compile. Otherwise result holds the
    // value of the text; evaluation errors propagate.
    virtual bool evaluate(const std::string& text, SymbolSource* scope, bool resolveNames, ValuePtr& result) = 0;

    // The installed evaluator (not owned), or null.
    static InitialValueEvaluator* getInstalled();
    // Installs an evaluator that outlives its use; null uninstalls.
    static void install(InitialValueEvaluator* evaluator);
};

} // namespace ExprParser
