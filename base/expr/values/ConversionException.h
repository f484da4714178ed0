#pragma once

#include "base/core/errors/QXException.h"

namespace ExprParser {

// "Invalid ValuePtr type conversion": a read the value cannot answer, such
// as a vector read from a real-valued binding.
class ConversionException : public QXException {
public:
    ConversionException();
};

} // namespace ExprParser
