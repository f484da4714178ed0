#pragma once

#include "base/expr/BuiltinBindings.h"

#include <mutex>

namespace bindingstest {

// Tests of this binary share one process and one registration.
inline void registerBuiltinBindingsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { ExprParser::registerBuiltinBindings(); });
}

} // namespace bindingstest
