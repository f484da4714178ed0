/*
 * Makes handles that read and write a stored double through float, so a written value has single
 * precision.
 */
#include "base/expr/bindings/DoubleWithProperties.h"

#include "base/expr/bindings/ReadWriteMethodType.h"

namespace {

using ValueBinding = ExprParser::ReadWriteMethodType<DoubleWithProperties, float, &DoubleWithProperties::getValue,
                                                     float, &DoubleWithProperties::setValue>;

} // namespace

ExprParser::ValuePtr DoubleWithProperties::getHandle()
{
    ExprParser::ValuePtr h;
    h.setTypeWord(ValueBinding::instance());
    // The payload is this object's address, so it must not move.
    h.setPayloadPointer(this);
    return h;
}
