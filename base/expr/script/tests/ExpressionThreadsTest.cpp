#include "base/expr/script/Expression.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using ExprParser::evaluateText;
using ExprParser::ValuePtr;

// Enough rounds for the two threads' compiles and runs to overlap many times.
constexpr int kOverlappingRounds = 300;

std::string scriptFailureOf(const std::string& text, SymbolSource* owner)
{
    try {
        evaluateText(text, owner, true);
    } catch (const QXException& e) {
        return e.what();
    }
    return "no error";
}

// One thread's scripts: its own owner, whose x differs from the other
// thread's, seen through a resolver of its own.
void runScriptsOfOneThread(float x, const std::string& expectedFailure, std::atomic<int>& wrong)
{
    parsertest::ScriptOwner owner("owner");
    owner.variables["x"] = ValuePtr(x);
    SymbolResolver resolver(&owner);
    for (int round = 0; round < kOverlappingRounds; ++round) {
        // Blocks, locals and branches go through the parse's lists.
        const ValuePtr sum = evaluateText(
            "Int s = 0; Int i = 0; while (i < 5) { i += 1; if (i == 3) s += 10; else s += 1; } s", &owner, true);
        // eval and resolve work on the owner of the run in progress.
        const ValuePtr evaluated = evaluateText("eval(\"x * 2 + 1\")", &owner, true);
        const ValuePtr resolved = evaluateText("resolve(\"x\")", &owner, true);
        const std::string failure = scriptFailureOf("(1", &owner);
        if (valuetest::integer(sum) != 14 || valuetest::real(evaluated) != x * 2 + 1 ||
            valuetest::real(resolved) != x || failure != expectedFailure || &SymbolResolver::getCurrent() != &resolver)
            ++wrong;
    }
}

} // namespace

// The strobe pass evaluates the scene's entries while the user-interface
// thread compiles an edited one: each thread keeps its own parse lists,
// run stacks, owners and resolvers, so both get the results and the error
// texts they get alone.
TEST(ExpressionThreadsTest, TwoThreadsCompilingAndEvaluatingAtOnceGetTheirOwnResultsAndErrors)
{
    valuetest::registerStandardTypesOnce();
    valuetest::registerBuiltinBindingsOnce();
    parsertest::ScriptOwner alone("owner");
    const std::string expectedFailure = scriptFailureOf("(1", &alone);
    ASSERT_EQ("Error at ScriptOwner [owner]:\n'(1'\n   ^: InvalidSyntax", expectedFailure);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const float x : {2.0f, 5.0f})
        threads.emplace_back([x, &expectedFailure, &wrong] { runScriptsOfOneThread(x, expectedFailure, wrong); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(nullptr, SymbolResolver::peekCurrent()) << "the threads' resolvers left with them";
}
