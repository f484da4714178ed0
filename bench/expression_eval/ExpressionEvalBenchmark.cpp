// Expressions run on every physics tick: one evaluation of a compiled
// behaviour-style expression (arithmetic, a vector operation, a built-in
// and property reads through bindings) should cost about what the same
// computation costs in an embedded Lua, and allocate nothing. A second case
// runs the body of a script function with a loop and a branch beside its
// Lua twin.

#include "base/expr/script/Evaluator.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/script/FunctionRecord.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Vector3.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

namespace {

// Both sides of a pair read their inputs here: the expressions through the handles getSymbol
// binds, the Lua chunks through luaMass, luaPhase and luaPosition. Each benchmark makes its own
// Body with the same starting numbers, so the "value" counters of a pair can be compared.
class Body : public SymbolSource {
public:
    float getMass() const { return mass; }
    void setMass(float value) { mass = value; }
    float getPhase() const { return phase; }
    void setPhase(float value) { phase = value; }
    const QX::Vector3& getPosition() const { return position; }
    void setPosition(const QX::Vector3& value) { position = value; }

    // The matching binding ties the handle to this object and its getter and setter, not to a
    // number read here. A name outside the three gives back the handle as it was
    // default-constructed.
    ValuePtr getSymbol(const std::string& name) override
    {
        ValuePtr h;
        if (name == "mass")
            MassBinding::instance()->bind(h, this);
        else if (name == "phase")
            PhaseBinding::instance()->bind(h, this);
        else if (name == "position")
            PositionBinding::instance()->bind(h, this);
        return h;
    }

    float mass = 2.0f;
    float phase = 0.7f;
    QX::Vector3 position{1.0f, 2.0f, 2.0f};

private:
    using MassBinding = ExprParser::ReadWriteMethodType<Body, float, &Body::getMass, float, &Body::setMass>;
    using PhaseBinding = ExprParser::ReadWriteMethodType<Body, float, &Body::getPhase, float, &Body::setPhase>;
    using PositionBinding = ExprParser::ReadWriteMethodType<Body, const QX::Vector3&, &Body::getPosition,
                                                            const QX::Vector3&, &Body::setPosition>;
};

// With the starting numbers of Body, position * 0.5 is (0.5, 1, 1), of length 1.5, so the result
// is 4 + sin(0.7) * 1.5 - 1, about 3.966, taking abs as the length the way the Lua twin does.
const char* const kExpression = "mass * 2 + sin(phase) * abs(position * 0.5) - 1";

// The vector is kept as three plain numbers instead of a table, so the Lua side creates no object
// for it on each call.
const char* const kLuaBehaviour = R"(
function behaviour()
  local x, y, z = body_position()
  x, y, z = x * 0.5, y * 0.5, z * 0.5
  return body_mass() * 2 + math.sin(body_phase()) * math.sqrt(x * x + y * y + z * z) - 1
end
)";

// Ten turns, every third one adding, the others subtracting: 33 for a
// mass of 2.
const char* const kLoopFunction =
    "Function looped() { Real s; Real i; while (i < 10) { if (i % 3 < 1) s += i * mass; else s -= 0.5; i += 1; } s }";

// i is 0, 3, 6 and 9 in the adding turns, giving 2 * 18 = 36; the other six take away 6 * 0.5 = 3,
// which leaves 33.
const char* const kLuaLoop = R"(
function looped()
  local s, i = 0, 0
  while i < 10 do
    if i % 3 < 1 then s = s + i * body_mass() else s = s - 0.5 end
    i = i + 1
  end
  return s
end
)";

// Works only inside a C closure made by newLuaWithBody, which stores the Body's address as the
// first upvalue. The Lua state holds a bare pointer, so the Body has to outlive its use.
Body* luaBody(lua_State* lua)
{
    return static_cast<Body*>(lua_touserdata(lua, lua_upvalueindex(1)));
}

int luaMass(lua_State* lua)
{
    lua_pushnumber(lua, luaBody(lua)->getMass());
    return 1;
}

int luaPhase(lua_State* lua)
{
    lua_pushnumber(lua, luaBody(lua)->getPhase());
    return 1;
}

int luaPosition(lua_State* lua)
{
    const QX::Vector3& p = luaBody(lua)->getPosition();
    lua_pushnumber(lua, p[0]);
    lua_pushnumber(lua, p[1]);
    lua_pushnumber(lua, p[2]);
    return 3;
}

void registerTypesOnce()
{
    // The initializer of a function-local static runs once, on the first call, so every benchmark
    // can call this, and be rerun, without registering the types again.
    static const bool kRegistered = [] {
        ExprParser::registerStandardTypes();
        ExprParser::registerExpressionTypes();
        return true;
    }();
    benchmark::DoNotOptimize(kRegistered);
}

void BM_ExpressionEvaluate(benchmark::State& state)
{
    registerTypesOnce();
    Body body;
    SymbolResolver resolver(&body);
    ExprParser::Expression expression(kExpression, &body, false, nullptr);
    for (auto _ : state) {
        expression.evaluate();
        benchmark::DoNotOptimize(expression.result.getPayloadWord());
    }
    state.counters["value"] = expression.result.getType()->getReal(expression.result);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionEvaluate);

// On success the caller owns the state and has to close it. If the chunk fails to load or run, the
// benchmark is marked as failed, the state is closed here and null is returned.
lua_State* newLuaWithBody(Body& body, const char* chunk, benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"body_mass", luaMass}, {"body_phase", luaPhase}, {"body_position", luaPosition}};
    for (const auto& [name, function] : functions) {
        lua_pushlightuserdata(lua, &body);
        // Pops the pointer and keeps it as the closure's one upvalue; lua_setglobal then pops the
        // closure, so the stack is level after each turn.
        lua_pushcclosure(lua, function, 1);
        lua_setglobal(lua, name);
    }
    if (luaL_dostring(lua, chunk) != LUA_OK) {
        // Must come before lua_close, because the message is a string owned by the state.
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return nullptr;
    }
    return lua;
}

void runLua(benchmark::State& state, const char* chunk, const char* function)
{
    Body body;
    lua_State* lua = newLuaWithBody(body, chunk, state);
    if (lua == nullptr)
        return;
    double value = 0.0;
    for (auto _ : state) {
        // The lookup by name is timed along with the call. The call replaces the function with one
        // result, which lua_pop removes, so the stack does not grow with the iterations.
        lua_getglobal(lua, function);
        lua_call(lua, 0, 1);
        value = lua_tonumber(lua, -1);
        lua_pop(lua, 1);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
    state.SetItemsProcessed(state.iterations());
    lua_close(lua);
}

void BM_LuaEvaluate(benchmark::State& state)
{
    runLua(state, kLuaBehaviour, "behaviour");
}
BENCHMARK(BM_LuaEvaluate);

// The function's body, compiled against the body as a call compiles it,
// run as a call runs it.
void BM_ScriptFunctionLoop(benchmark::State& state)
{
    registerTypesOnce();
    Body body;
    SymbolResolver resolver(&body);
    ExprParser::BlockStack blocks;
    std::vector<ExprParser::TokenEntry> tokens;
    std::vector<ValuePtr> operands;
    ExprParser::LocalNameTable names;
    std::vector<QXData::ValuePtrData*> prototypes;
    std::vector<ExprParser::FunctionRecord> functions;
    ExprParser::ExpressionParser parser(&blocks, kLoopFunction, nullptr, true, true, nullptr, false, &tokens,
                                        &operands, &names, &prototypes, nullptr, nullptr, &functions);
    parser.parse();
    // kLoopFunction holds one definition, so another count means parsing did not give what the
    // steps below need; front() on an empty vector would be undefined.
    if (functions.size() != 1) {
        state.SkipWithError("the function was not defined");
        return;
    }
    ExprParser::ExpressionContainer function;
    function.define(functions.front());
    function.compile(&body);
    // Fetched once, after define and compile, so the loop times evaluate alone. The result should
    // read 33, as in BM_LuaFunctionLoop.
    ExprParser::Expression& expression = function.getExpression();
    for (auto _ : state) {
        expression.evaluate();
        benchmark::DoNotOptimize(expression.result.getPayloadWord());
    }
    state.counters["value"] = expression.result.getType()->getReal(expression.result);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptFunctionLoop);

void BM_LuaFunctionLoop(benchmark::State& state)
{
    runLua(state, kLuaLoop, "looped");
}
BENCHMARK(BM_LuaFunctionLoop);

void BM_ExpressionCompile(benchmark::State& state)
{
    registerTypesOnce();
    Body body;
    SymbolResolver resolver(&body);
    ExprParser::Expression expression;
    for (auto _ : state) {
        // One Expression takes the same text again on each turn, so the time covers setExpression
        // but not constructing the object.
        expression.setExpression(kExpression, &body, false, false, nullptr, true);
        benchmark::DoNotOptimize(expression.tokens.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionCompile);

} // namespace
