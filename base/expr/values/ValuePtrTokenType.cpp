#include "base/expr/values/ValuePtrTokenType.h"

namespace ExprParser {

ValuePtrTokenType* ValuePtrTokenType::instance()
{
    static ValuePtrTokenType* const type = new ValuePtrTokenType;
    return type;
}

int ValuePtrTokenType::getKind() const
{
    return 23;
}

} // namespace ExprParser
