/*
 * Sets up the expression parser's bindings in one call: the base-class recorder first, then
 * Vector3, Randomizer and ValuePtrArrayObject.
 */
#include "base/expr/BuiltinBindings.h"

#include "base/expr/Randomizer.h"
#include "base/expr/ReflectionRegistry.h"
#include "base/expr/ValuePtrArrayObject.h"
#include "base/expr/Vector3Bindings.h"

namespace ExprParser {

void registerBuiltinBindings()
{
    ReflectionRegistry::installBaseClassRecorder();
    registerVector3Bindings();
    Randomizer::registerBindings();
    ValuePtrArrayObject::registerBindings();
}

} // namespace ExprParser
