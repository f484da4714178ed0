#pragma once

#include "base/core/errors/QXException.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolSource.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/RuntimeTestSupport.h"

#include <memory>
#include <string>

namespace graphtest {

// Runs the test program's registration once, through a short-lived engine.
inline void registerOnce()
{
    runtimetest::installRegistration();
    if (!RuntimeEngine::isRegistered())
        RuntimeEngine engine;
}

// A script value the test controls: "v" reads value, or raises a
// QXException while failing is set.
class Probe : public SymbolSource {
public:
    float read() const
    {
        if (failing)
            throw QXException("probe unreadable");
        return value;
    }

    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        ExprParser::ValuePtr out;
        if (name == "v")
            ExprParser::ReadMethodType<Probe, float, &Probe::read>::instance()->bind(out, this);
        return out;
    }

    float value = 0.0f;
    bool failing = false;
};

// Probes "a", "b" and "c" as the names in scope of expressions compiled
// while it is the current symbol context.
class ProbeScope {
public:
    ProbeScope()
    {
        container.add("a", &a);
        container.add("b", &b);
        container.add("c", &c);
    }

    Probe a;
    Probe b;
    Probe c;
    SymbolContainer container;
};

} // namespace graphtest
