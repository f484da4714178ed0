// Values are made, copied and combined on every step of every script, so
// what each costs matters: plain kinds should need no allocation at all and
// pooled kinds no call to the general heap.

#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"

#include <benchmark/benchmark.h>

using ExprParser::ValuePtr;

namespace {

// Only x varies; y and z stay at 2 and 3, so makeVector(1.0f) gives (1, 2, 3).
ValuePtr makeVector(float x)
{
    const float xyz[3] = {x, 2.0f, 3.0f};
    ValuePtr v;
    v.setVector3(xyz);
    return v;
}

void BM_CreateReal(benchmark::State& state)
{
    // x changes on every pass, so the value built is not a constant the compiler could prepare
    // beforehand.
    float x = 0.0f;
    for (auto _ : state) {
        ValuePtr v(x);
        // Makes the compiler treat v as used; otherwise it could drop the construction as dead
        // work. v dies at the end of each pass, so its destruction is timed too.
        benchmark::DoNotOptimize(v);
        x += 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateReal);

void BM_CreateString(benchmark::State& state)
{
    for (auto _ : state) {
        ValuePtr v("position");
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateString);

void BM_CreateVector3(benchmark::State& state)
{
    float x = 0.0f;
    for (auto _ : state) {
        ValuePtr v = makeVector(x);
        benchmark::DoNotOptimize(v);
        x += 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateVector3);

// The caller builds the source before the loop, so only the copy and its destruction are timed. A
// temporary passed as source lives until this call returns, which keeps the reference valid.
void copyBenchmark(benchmark::State& state, const ValuePtr& source)
{
    for (auto _ : state) {
        ValuePtr copy(source);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CopyReal(benchmark::State& state)
{
    copyBenchmark(state, ValuePtr(1.5f));
}
BENCHMARK(BM_CopyReal);

void BM_CopyString(benchmark::State& state)
{
    copyBenchmark(state, ValuePtr("a variable's text value"));
}
BENCHMARK(BM_CopyString);

void BM_CopyVector3(benchmark::State& state)
{
    copyBenchmark(state, makeVector(1.0f));
}
BENCHMARK(BM_CopyVector3);

void BM_AddReals(benchmark::State& state)
{
    // The sum is made once and carries over from pass to pass, leaving just the addition in the
    // timed loop.
    ValuePtr sum(0.0f);
    const ValuePtr step(0.5f);
    for (auto _ : state) {
        sum.getType()->addAssign(sum, step);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddReals);

void BM_AddVectors(benchmark::State& state)
{
    ValuePtr sum = makeVector(0.0f);
    const ValuePtr step = makeVector(0.5f);
    for (auto _ : state) {
        sum.getType()->addAssign(sum, step);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddVectors);

// The shape of a behaviour line: a copy of a variable, scaled, dotted.
void BM_ScaleAndDotVectors(benchmark::State& state)
{
    const ValuePtr velocity = makeVector(1.0f);
    const ValuePtr factor(0.25f);
    const ValuePtr direction = makeVector(-1.0f);
    for (auto _ : state) {
        // Each pass starts from a new copy because multiplyAssign writes into v. As numbers: (1,
        // 2, 3) scaled by 0.25 is (0.25, 0.5, 0.75), and its dot product with (-1, 2, 3) is -0.25
        // + 1 + 2.25 = 3.
        ValuePtr v(velocity);
        v.getType()->multiplyAssign(v, factor);
        v.getType()->multiplyAssign(v, direction);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaleAndDotVectors);

void BM_ConcatenateStrings(benchmark::State& state)
{
    const ValuePtr tail(1.5f);
    for (auto _ : state) {
        // The text is rebuilt on each pass; appending to one kept string would make it longer
        // every time, and the cost would depend on the number of iterations.
        ValuePtr text("speed = ");
        text.getType()->addAssign(text, tail);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcatenateStrings);

// Through a writable reference, as scripts write to their variables.
void BM_AddThroughReference(benchmark::State& state)
{
    ValuePtr variable(0.0f);
    // The variable is declared before its reference, so it is destroyed after it.
    ValuePtr reference = ValuePtr::proxy(variable);
    const ValuePtr step(0.5f);
    for (auto _ : state) {
        reference.getType()->addAssign(reference, step);
        // The write is meant to land in the variable, so that is the value kept observable, not
        // the reference.
        benchmark::DoNotOptimize(variable);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddThroughReference);

} // namespace
