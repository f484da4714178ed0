/*
 * Installs the base class recorder before the vector, random number and array bindings register,
 * so that class registrations made by those calls are recorded too.
 */
#include "base/expr/script/BuiltinBindings.h"

#include "base/expr/script/Randomizer.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/script/ValuePtrArrayObject.h"
#include "base/expr/bindings/Vector3Bindings.h"

namespace ExprParser {

void registerBuiltinBindings()
{
    ReflectionRegistry::installBaseClassRecorder();
    registerVector3Bindings();
    Randomizer::registerBindings();
    ValuePtrArrayObject::registerBindings();
}

} // namespace ExprParser
