/*
 * Gives the conversion error its fixed message through the base constructor.
 */
#include "base/expr/values/ConversionException.h"

namespace ExprParser {

ConversionException::ConversionException() : QXException("Invalid ValuePtr type conversion") {}

} // namespace ExprParser
