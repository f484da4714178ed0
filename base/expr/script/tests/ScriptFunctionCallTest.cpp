/*
 * Runs script functions through the whole path from their text to the result of a call. The
 * fixture parses definitions, stores each function as a handle among the owner's variables and
 * compiles the bodies against that owner, so calls in a text and calls inside a body find
 * functions by the same names. A function therefore has to be defined before a text that calls it
 * is run. Results are compared as values, and errors by their message.
 */
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/ExpressionException.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ExprParser;

// Script functions defined by text and held as Function values of an owner,
// so that texts (and their own bodies) call them by name.
class ScriptFunctionCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerExpressionTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
    }

    void define(const std::string& definition)
    {
        // The parser is handed pointers to these containers and fills them, so they are declared
        // before it and outlive it.
        BlockStack blocks;
        std::vector<TokenEntry> tokens;
        std::vector<ValuePtr> operands;
        LocalNameTable names;
        std::vector<QXData::ValuePtrData*> prototypes;
        std::vector<FunctionRecord> functions;
        ExpressionParser parser(&blocks, definition.c_str(), nullptr, true, true, nullptr, false, &tokens, &operands,
                                &names, &prototypes, nullptr, nullptr, &functions);
        parser.parse();
        for (const FunctionRecord& record : functions) {
            auto* function = new ExpressionContainer;
            function->define(record);
            // The handle takes over the new object and frees it with the last handle. Defining a
            // name again replaces the earlier function.
            owner.variables[record.name] = ObjectContainer::makeHandle(ExpressionContainerType::instance(), function);
        }
        // Bodies are compiled once every function has its name.
        for (const FunctionRecord& record : functions)
            ExpressionContainerType::functionOf(owner.variables[record.name])->compile(&owner);
    }

    // A body that names its own function holds a counted handle of it:
    // the cycle is broken here so that the functions are freed.
    void TearDown() override
    {
        for (auto& [name, value] : owner.variables) {
            // A variable that holds no function gives null here and is skipped.
            if (ExpressionContainer* function = ExpressionContainerType::functionOf(value))
                function->getExpression() = Expression();
        }
    }

    ValuePtr run(const std::string& text) { return evaluateText(text, &owner, true); }

    // Gives the message of a QXException, or a fixed text when the run succeeds, so that a missing
    // error shows up as a plain mismatch. Exceptions of other types pass through.
    std::string failure(const std::string& text)
    {
        try {
            run(text);
        } catch (const QXException& e) {
            return e.what();
        }
        return "no error";
    }

    parsertest::ScriptOwner owner{"owner"};
    SymbolResolver resolver{&owner};
};

TEST_F(ScriptFunctionCallTest, ArgumentsAndDefaults)
{
    // With b left out, f(3) is 3 + 2 = 5; a given argument replaces the default, so f(3, 4) is 7.
    // A third argument is refused rather than dropped.
    define("Function f(Real a, b = 2) { a + b }");
    EXPECT_FLOAT_EQ(5.0f, valuetest::real(run("f(3)")));
    EXPECT_FLOAT_EQ(7.0f, valuetest::real(run("f(3, 4)")));
    EXPECT_FLOAT_EQ(8.0f, valuetest::real(run("f(3, 4) + 1")));
    EXPECT_EQ("Error at ScriptOwner [owner]:\n'f(1, 2, 3)': InvalidFunctionArgument", failure("f(1, 2, 3)"));
}

TEST_F(ScriptFunctionCallTest, RecursiveCallsKeepTheirOwnArguments)
{
    // Each level needs its own n while the inner call runs: fact(5) multiplies 5, 4, 3, 2 and 1 to
    // 120.
    define("Function fact(Int n) { if (n <= 1) 1; else n * fact(n - 1); }");
    EXPECT_EQ(120, valuetest::integer(run("fact(5)")));
    EXPECT_EQ(1, valuetest::integer(run("fact(1)")));

    // Fibonacci reads its argument after both inner calls.
    define("Function fib(Int n) { if (n < 2) n; else fib(n - 1) + fib(n - 2); }");
    // fib(n - 2) is worked out after fib(n - 1) has returned, so an inner call that left its
    // argument behind would give a wrong sum.
    EXPECT_EQ(55, valuetest::integer(run("fib(10)")));
}

TEST_F(ScriptFunctionCallTest, NestedCallsOfOneFunction)
{
    define("Function twice(Real a) { a * 2 }");
    EXPECT_FLOAT_EQ(12.0f, valuetest::real(run("twice(twice(3))")));
    // The inner call finishes before its result becomes the argument of the outer one: 6 + 4 * 2 =
    // 14.
    EXPECT_FLOAT_EQ(14.0f, valuetest::real(run("twice(3) + twice(twice(1)) * 2")));
    define("Function g(Real x) { x + twice(x) }");
    // The body of g finds twice through the owner, where the earlier define left it: 3 + 6 = 9.
    EXPECT_FLOAT_EQ(9.0f, valuetest::real(run("g(3)")));
}

TEST_F(ScriptFunctionCallTest, AFunctionWithoutBodyReportsInvalidSyntax)
{
    // The definition itself is accepted; the error comes only with the call.
    define("Function empty() { }");
    EXPECT_NE(std::string::npos, failure("empty()").find("InvalidSyntax"));
}

} // namespace
