#pragma once

#include "base/expr/values/InitialValueEvaluator.h"

namespace ExprParser {

// Builds the values of user variables from their initial-value texts with
// the expression compiler: the text is compiled (empty text allowed, no
// assignments) and evaluated.
class ExpressionTextEvaluator : public InitialValueEvaluator {
public:
    bool evaluate(const std::string& text, SymbolSource* scope, bool resolveNames, ValuePtr& result) override;

    // Installs the process-wide instance; registerBaseClasses does so.
    static void install();
};

} // namespace ExprParser
