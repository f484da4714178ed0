#pragma once

#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Value types whose values have named members, such as a vector's x, y and
// z. The type itself is where the members are looked up: as a symbol source
// its class name is the key under which the members are registered.
class ValuePtrTypeWithSubSymbols : public ValuePtrType, public SymbolSource {
};

} // namespace ExprParser
