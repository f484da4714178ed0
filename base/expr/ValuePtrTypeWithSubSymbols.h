#pragma once

#include "base/expr/ValuePtrType.h"

namespace ExprParser {

// Value types whose values have named members, such as a vector's x, y and
// z. The type itself is where the members are looked up: it becomes their
// symbol source once the symbol sources exist in this library.
class ValuePtrTypeWithSubSymbols : public ValuePtrType {
};

} // namespace ExprParser
