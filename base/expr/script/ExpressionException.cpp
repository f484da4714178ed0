/*
 * Passes the finished message on to QXException and adds nothing.
 */
#include "base/expr/script/ExpressionException.h"

namespace ExprParser {

ExpressionException::ExpressionException(std::string message) : QXException(std::move(message)) {}

} // namespace ExprParser
