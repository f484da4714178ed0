/*
 * Hands out one shared, never freed type object that reports kind 23.
 */
#include "base/expr/values/ValuePtrTokenType.h"

namespace ExprParser {

ValuePtrTokenType* ValuePtrTokenType::instance()
{
    static ValuePtrTokenType* const kType = new ValuePtrTokenType;
    return kType;
}

int ValuePtrTokenType::getKind() const
{
    return 23;
}

} // namespace ExprParser
