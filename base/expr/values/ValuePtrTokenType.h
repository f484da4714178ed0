#pragma once

#include "base/expr/values/IntType.h"

namespace ExprParser {

// Kind 23 (no name): the parser's token entries, an Int in all but kind.
class ValuePtrTokenType : public IntType {
public:
    static ValuePtrTokenType* instance();

    int getKind() const override;
};

} // namespace ExprParser
