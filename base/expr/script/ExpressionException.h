#pragma once

#include "base/core/errors/QXException.h"

namespace ExprParser {

// An error while evaluating an expression: the owner's error prefix, the
// failing statement in quotes and what went wrong.
class ExpressionException : public QXException {
public:
    explicit ExpressionException(std::string message);
};

} // namespace ExprParser
