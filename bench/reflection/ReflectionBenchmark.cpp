// Bound members are resolved once per name and then read and written on
// every tick of every expression: a read or write through a binding should
// cost a call of the getter or setter and nothing else, and a lookup along
// a chain of base classes should stay cheap.

#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"

#include <benchmark/benchmark.h>

#include <string>

using ExprParser::ValuePtr;

namespace {

class Body : public SymbolSource {
public:
    float getMass() const { return m_mass; }
    void setMass(float mass) { m_mass = mass; }

private:
    float m_mass = 1.0f;
};

class Limb : public Body {};
class Hand : public Limb {};

using MassBinding = ExprParser::ReadWriteMethodType<Body, float, &Body::getMass, float, &Body::setMass>;

void registerOnce()
{
    static const bool kRegistered = [] {
        ReflectionRegistry& registry = ReflectionRegistry::getInstance();
        addBinding(registry.getClassSymbols("Body"), "mass", MassBinding::instance());
        for (const char* name : {"density", "friction", "restitution", "volume"})
            addBinding(registry.getClassSymbols("Body"), name, MassBinding::instance());
        registry.getClassSymbols("Limb", "Body");
        registry.getClassSymbols("Hand", "Limb");
        return true;
    }();
    benchmark::DoNotOptimize(kRegistered);
}

void BM_ReadBoundProperty(benchmark::State& state)
{
    registerOnce();
    Body body;
    ValuePtr mass;
    MassBinding::instance()->bind(mass, &body);
    for (auto _ : state) {
        float value = mass.getType()->getReal(mass);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadBoundProperty);

void BM_WriteBoundProperty(benchmark::State& state)
{
    registerOnce();
    Body body;
    ValuePtr mass;
    MassBinding::instance()->bind(mass, &body);
    const ValuePtr two(2.0f);
    for (auto _ : state) {
        mass.getType()->assign(mass, two);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteBoundProperty);

void BM_LookUpThroughTwoBases(benchmark::State& state)
{
    registerOnce();
    Hand hand;
    const std::string name = "mass";
    for (auto _ : state) {
        ValuePtr value;
        ReflectionRegistry::getInstance().getSymbol(value, &hand, name, nullptr);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpThroughTwoBases);

} // namespace
