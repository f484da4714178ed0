#pragma once

namespace ExprParser {

// An error code raised inside a run; the evaluator turns it into an
// ExpressionException with the statement's text at its edge.
struct RunExpressionException {
    int code;
};

} // namespace ExprParser
