/*
 * Gives a failed ValuePtr conversion its fixed message through QXException.
 */
#include "base/expr/ConversionException.h"

namespace ExprParser {

ConversionException::ConversionException() : QXException("Invalid ValuePtr type conversion") {}

} // namespace ExprParser
