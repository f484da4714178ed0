// Programs whose values are all Reals run as plain floats; every result,
// error and jump limit stays what the operator-precedence machine gives.
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/PostfixProgram.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "base/math/Vector3.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace {

using ExprParser::ValuePtr;

// An owner whose names are properties read and written through its
// getters and setters.
class LaneBody : public SymbolSource {
public:
    // Counts each call, so a test can tell how often a program went through the getter. The
    // counter is mutable because the binding below names a const getter.
    float getMass() const
    {
        ++massReads;
        return mass;
    }
    void setMass(float value) { mass = value; }
    int getCount() const { return count; }
    void setCount(int value) { count = value; }
    const QX::Vector3& getPosition() const { return position; }
    void setPosition(const QX::Vector3& value) { position = value; }

    // The three bound names give handles tied to this object, so the tests can change a field and
    // see the next read follow it. The name number gives a plain Real value with no owner behind
    // it, and a name that is not listed leaves the handle null.
    ValuePtr getSymbol(const std::string& name) override
    {
        ValuePtr h;
        if (name == "mass")
            MassBinding::instance()->bind(h, this);
        else if (name == "count")
            CountBinding::instance()->bind(h, this);
        else if (name == "position")
            PositionBinding::instance()->bind(h, this);
        else if (name == "number")
            h = ValuePtr(2.5f);
        return h;
    }

    float mass = 2.0f;
    int count = 3;
    QX::Vector3 position{1.0f, 2.0f, 2.0f};
    mutable int massReads = 0;

private:
    using MassBinding = ExprParser::ReadWriteMethodType<LaneBody, float, &LaneBody::getMass, float, &LaneBody::setMass>;
    using CountBinding = ExprParser::ReadWriteMethodType<LaneBody, int, &LaneBody::getCount, int, &LaneBody::setCount>;
    using PositionBinding = ExprParser::ReadWriteMethodType<LaneBody, const QX::Vector3&, &LaneBody::getPosition,
                                                            const QX::Vector3&, &LaneBody::setPosition>;
};

class RealLaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerStandardTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
    }

    // The compiled run, twice, against the reference run of a copy.
    static void expectSameAsReference(const char* text, SymbolSource* owner)
    {
        SCOPED_TRACE(text);
        ExprParser::Expression expression(text, owner, true, nullptr);
        ASSERT_TRUE(expression.runsCompiled());
        // The copy is taken before either expression runs, so the reference run and the compiled
        // runs start from the same unevaluated state.
        ExprParser::Expression twin(expression);
        const std::string reference = parsertest::evaluationOutcome<std::exception>(twin, true);
        EXPECT_EQ(reference, parsertest::evaluationOutcome<std::exception>(expression, false));
        // The second run shows that nothing left in the locals by the first one changes the
        // outcome. The texts assign only to their own locals; one that wrote a property of the
        // owner would carry its effect into the next run and break the comparison.
        EXPECT_EQ(reference, parsertest::evaluationOutcome<std::exception>(expression, false));
    }

    static bool hasLane(const char* text, SymbolSource* owner)
    {
        ExprParser::Expression expression(text, owner, true, nullptr);
        ExprParser::PostfixProgram program;
        // Compiles the tokens again into a program of its own, because the lane is asked of a
        // PostfixProgram. A text counts as having a lane only when its expression also runs
        // compiled.
        program.compile(expression.tokens);
        return expression.runsCompiled() && program.getRealLane().isUsable();
    }
};

TEST_F(RealLaneTest, LoopsOfRealsGiveWhatTheMachineGives)
{
    LaneBody body;
    SymbolResolver resolver(&body);
    // Expected values are not written here, because each text is compared with its own reference
    // run. The fourth text, for instance, starts with 2.5 >= 3.5, which is false, so y drops to
    // 2.5 and the sum is 25 + 2.5 = 27.5. The fifth uses 16777217, which is 2^24 + 1 and has no
    // exact float, so rounding has to agree as well. Others cover division and remainder by zero.
    const char* const texts[] = {
        "Real s; Real i; while (i < 10) { if (i % 3 < 1) s += i * mass; else s -= 0.5; i += 1; } s",
        "Real s; Real i; while (i <= 7) { s = s + i * mass - i / 2; i += 1 } s",
        "Real x = 7.5; Real y = 0.5; x % y + x % 0 + x / 0 + y / 4 - x % 2",
        "Real x = 2.5; Real y = 3.5; if (x >= y) x = 1.5; else y -= 1; x * 10 + y",
        "Real x = 16777217.0; x % 3 + (x + 1) % 5",
        "Real x; x = 3.5; x /= 0; x",
        "Real x; while (x < 20000) x += 1; x",
        // The jump limit reached by the loop's test and by its way back.
        "Real x; while (x < 10000) x += 1; x",
        "Real x; while (x < 10001) x += 1; x",
        "Real x; while (x < 9999) { if (x < 0.5) x += 1; else x += 1; } x",
        "Real x = 3.5; while (x > 0.5) { if (x > 2.5) x -= 0.25; x -= 1 } x",
        "Real x; Real y; while (x < 30000) { if (x < 0) y = 1.5; x += 1 } x",
        "Real s; Real i; while (i < 4) { s += i + mass; s -= i * mass; i += 1 } s",
    };
    for (const char* text : texts) {
        // Checked first, since equal outcomes alone would not show that the lane was in use.
        EXPECT_TRUE(hasLane(text, &body)) << text;
        expectSameAsReference(text, &body);
    }
}

// A run whose locals or operands do not hold Reals, and programs with
// operators the lane leaves alone, take the compiled run.
TEST_F(RealLaneTest, OtherValuesKeepTheirOwnArithmetic)
{
    LaneBody body;
    SymbolResolver resolver(&body);
    // These texts are only compared with the reference run. Whether one of them has a lane is left
    // open here, apart from the three kinds of program checked after the loop.
    const char* const texts[] = {
        "Int n; while (n < 5) n += 1; n * 2",
        "Real x = 2; Real y = 3; if (x >= y) x = 1; else y = x; x * 10 + y",
        "Real x = 1; x + (x = 5) + x",
        "Real x = 1.5; x + (x = 5.5) + x",
        "Real x = 7.5; Real y = -2; x % y + (x > y) * 2",
        "Real x; while (x > -1) { if (x > 0) x = 1; x -= 1 }",
        "Real s; Real i; while (i < 4) { s += mass + i; s -= number * mass; i += 1 } s",
        "Real x; x = 3; x",
        "Real x = 2; x = x * count; x / count + count",
        "Real x = 2; x * position",
        "Real x = 1; x += position; x",
        "Real x = 3; x % mass + x / mass + (x < mass)",
        "Real x = 3; -x + abs(x)",
        "Real x; x = \"abc\" - 1; x",
        "Real x = 1; x = number; x + number",
        "Real x = 2; if (x) x = 4; x",
        "Real x = 2; x < 3",
    };
    for (const char* text : texts)
        expectSameAsReference(text, &body);
    // Negation and a function call keep a program out of the lane.
    EXPECT_FALSE(hasLane("Real x = 3; -x + abs(x)", &body));
    // A comparison as the value of the whole program has no lane, though the same operator does
    // have one as the test of a loop or an if.
    EXPECT_FALSE(hasLane("Real x = 2; x < 3", &body));
    // A remainder by a property has no lane, while a remainder by a constant, as in i % 3 above,
    // does.
    EXPECT_FALSE(hasLane("Real x = 3; x % mass", &body));
}

// The lane reads a property at each use, through its getter, as the
// machine's operators do.
TEST_F(RealLaneTest, APropertyIsReadAtEachUse)
{
    LaneBody body;
    SymbolResolver resolver(&body);
    ExprParser::Expression expression("Real s; Real i; while (i < 4) { s += i * mass; i += 1 } s", &body, true,
                                      nullptr);
    ASSERT_TRUE(hasLane("Real s; Real i; while (i < 4) { s += i * mass; i += 1 } s", &body));
    // The loop takes i through 0, 1, 2 and 3, so s is 6 * 2 = 12 with one read of mass for each
    // pass. The exact count of 4 also shows that building the expression and asking for its lane
    // read nothing.
    expression.evaluate();
    EXPECT_FLOAT_EQ(expression.result.getType()->getReal(expression.result), 12.0f);
    EXPECT_EQ(body.massReads, 4);
    // The same expression must pick up the changed field: 6 * 0.5 = 3, with four more reads making
    // 8. A value of mass kept from the first run would fail both checks.
    body.mass = 0.5f;
    expression.evaluate();
    EXPECT_FLOAT_EQ(expression.result.getType()->getReal(expression.result), 3.0f);
    EXPECT_EQ(body.massReads, 8);
}

} // namespace
