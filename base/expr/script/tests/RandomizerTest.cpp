/*
 * Tests the script-facing Randomizer: its stored seed, its number ranges, loading and saving,
 * cloning, and access from scripts. The stored seed and the generator are separate state, and
 * setSeed changes the first while applySeed restarts the second from it. Expected values come from
 * a MersenneTwister with the same seed or from a copied Randomizer, which must draw as often and
 * in the same order as the object under test. Script access is checked through the reflection
 * registry and through expressions assembled from tokens.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/errors/QXException.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/script/tests/EvaluatorTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace K = ExprParser::TokenKind;
using ExprParser::ValuePtr;
using evaluatortest::num;
using evaluatortest::op;

// Registers the value types and built-in bindings before each test body, since member finds its
// symbols through those bindings.
class RandomizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerStandardTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
    }

    // Looks the name up with the given object as its source, so reading or calling the returned
    // value acts on that object and advances its generator.
    static ValuePtr member(Randomizer& object, const char* name)
    {
        ValuePtr h;
        ReflectionRegistry::getInstance().getSymbol(h, &object, name, nullptr);
        return h;
    }
};

TEST_F(RandomizerTest, ApplySeedRestartsTheSequenceOfTheStoredSeed)
{
    Randomizer randomizer;
    MersenneTwister reference;
    reference.seed(7);
    randomizer.getRand();
    randomizer.setSeed(7);
    EXPECT_EQ(7, randomizer.getSeed());
    // Storing the seed leaves the generator alone.
    Randomizer twin(randomizer);
    EXPECT_EQ(twin.getRand(), randomizer.getRand());
    // From here on both generators run from the start of seed 7, and each line below uses up one
    // output on both sides, so the lines cannot be reordered on one side alone.
    randomizer.applySeed();
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randInt() / 4294967295.0), randomizer.getRand());
    // The divisor decides which ends are possible: 4294967295 allows 0 and 1, 4294967296 leaves
    // out 1, and adding 1 over 4294967297 leaves out both, as far as double precision goes.
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randInt() / 4294967296.0), randomizer.getRandExc());
    EXPECT_FLOAT_EQ(static_cast<float>((reference.randInt() + 1.0) / 4294967297.0), randomizer.getRandDblExc());
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randInt() / 4294967295.0 * 3.0), randomizer.randN(3.0f));
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randInt() / 4294967296.0 * 3.0), randomizer.randExcN(3.0f));
    EXPECT_FLOAT_EQ(static_cast<float>((reference.randInt() + 1.0) / 4294967297.0 * 3.0),
                    randomizer.randDblExcN(3.0f));
}

TEST_F(RandomizerTest, RangesOfTheScriptFunctions)
{
    Randomizer randomizer;
    for (int i = 0; i < 1000; ++i) {
        const float bounded = randomizer.randBounded(-2.0f, 3.0f);
        ASSERT_GE(bounded, -2.0f);
        ASSERT_LE(bounded, 3.0f);
        const int integer = randomizer.randIntExcN(6);
        ASSERT_GE(integer, 0);
        ASSERT_LT(integer, 6);
        const float open = randomizer.getRandDblExc();
        ASSERT_GT(open, 0.0f);
        // The limit is inclusive because the result is a float: a double just below 1, such as
        // 4294967295 / 4294967296, rounds to 1.0f. The lower end stays strict, since the smallest
        // value, about 2.3e-10, does not round to zero.
        ASSERT_LE(open, 1.0f);
        const float half = randomizer.getRandExc();
        ASSERT_GE(half, 0.0f);
        ASSERT_LE(half, 1.0f);
    }
}

TEST_F(RandomizerTest, IntegerBoundsZeroOneAndNegative)
{
    Randomizer randomizer;
    randomizer.setSeed(3);
    randomizer.applySeed();
    // The copy takes over the generator's state, so comparing nextRaw on both sides shows how many
    // outputs a call has used.
    Randomizer copy(randomizer);
    // 0 draws nothing.
    EXPECT_EQ(0, randomizer.randIntExcN(0));
    EXPECT_EQ(copy.nextRaw(), randomizer.nextRaw());
    // 1 always gives 0 but draws.
    EXPECT_EQ(0, randomizer.randIntExcN(1));
    // Makes up for the one output that the bound of 1 used; without it the copy would lag behind
    // by one.
    copy.nextRaw();
    EXPECT_EQ(copy.nextRaw(), randomizer.nextRaw());
    // A negative bound is refused and draws nothing.
    EXPECT_THROW(randomizer.randIntExcN(-3), QXException);
    EXPECT_EQ(copy.nextRaw(), randomizer.nextRaw());
}

TEST_F(RandomizerTest, GaussianReadsUseTheCachedDeviate)
{
    Randomizer randomizer;
    randomizer.applySeed();
    MersenneTwister reference;
    // No seed was ever set, so applySeed used the initial stored seed, which has to be 0 for the
    // values to match.
    reference.seed(0);
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randNorm()), randomizer.getGaussian());
    // Comes from the cache filled by the first read, so both reads together cover a single pair.
    EXPECT_FLOAT_EQ(static_cast<float>(reference.randNorm()), randomizer.getGaussian());
}

TEST_F(RandomizerTest, SeedAttributeLoadsAndSaves)
{
    Randomizer randomizer;
    auto parsed = AdvXMLParser::Parser().parse(std::string("<Element seed='-3'/>"));
    randomizer.loadFromElement(parsed->getRootElement());
    EXPECT_EQ(-3, randomizer.getSeed());
    auto missing = AdvXMLParser::Parser().parse(std::string("<Element/>"));
    // A missing attribute sets the seed to 0 and does not leave the -3 loaded before.
    randomizer.loadFromElement(missing->getRootElement());
    EXPECT_EQ(0, randomizer.getSeed());

    randomizer.setSeed(-42);
    AdvXMLParser::Document document("Element");
    randomizer.saveToElement(document.getRootElement());
    EXPECT_EQ("-42", document.getRootElement().getAttribute("seed").getValue());
    EXPECT_EQ("Element", randomizer.getElementName());
}

// There are two ways to copy: copyFrom takes the stored seed but not the place in the sequence,
// while a clone made by the factory takes both.
TEST_F(RandomizerTest, CopyFromTakesTheSeedAndClonesContinueTheSequence)
{
    Randomizer source;
    source.setSeed(11);
    source.applySeed();
    // Moves the source away from the start of its sequence, so a clone that merely re-seeded with
    // 11 would not match it below.
    source.nextRaw();
    Randomizer target;
    target.copyFrom(&source);
    EXPECT_EQ(11, target.getSeed());
    EXPECT_NE(source.getRand(), target.getRand());

    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    std::unique_ptr<SymbolSource> clone = factory.create("Randomizer", &source, true);
    auto* copy = dynamic_cast<Randomizer*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(11, copy->getSeed());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(source.nextRaw(), copy->nextRaw());
    // With no source the factory creates a new object instead of a clone.
    EXPECT_NE(nullptr, dynamic_cast<Randomizer*>(factory.create("Randomizer", nullptr, true).get()));
    // A plain SymbolSource is not a Randomizer, so it cannot serve as the source of a clone and
    // the factory has to throw.
    SymbolSource stranger;
    try {
        factory.create("Randomizer", &stranger, true);
        ADD_FAILURE() << "no error";
    } catch (const QXException& e) {
        EXPECT_STREQ("Incorrect source type for cloning SymbolSource", e.what());
    }
}

TEST_F(RandomizerTest, ScriptsReachTheMembers)
{
    Randomizer randomizer;
    randomizer.setSeed(5);
    randomizer.applySeed();
    // Copied at the same place in the sequence. Each script access below is matched by one direct
    // call on the twin, in the same order, or the two would drift apart.
    Randomizer twin(randomizer);

    ValuePtr rand = member(randomizer, "rand");
    EXPECT_FLOAT_EQ(twin.getRand(), valuetest::real(rand));

    // randN(2) and randBounded(1, 3) called through their values.
    ExprParser::Expression expression;
    // The member's value goes in as an identifier token followed by the bracketed argument, so the
    // call runs through the evaluator as it would in a script.
    evaluatortest::build(expression, {evaluatortest::value(member(randomizer, "randN"), K::IdentifierToken),
                                      op(K::LeftParenthesis), num(2), op(K::RightParenthesis)});
    expression.evaluate();
    EXPECT_FLOAT_EQ(twin.randN(2.0f), valuetest::real(expression.result));
    evaluatortest::build(expression, {evaluatortest::value(member(randomizer, "randBounded"), K::IdentifierToken),
                                      op(K::LeftParenthesis), num(1), op(K::Comma), num(3), op(K::RightParenthesis)});
    expression.evaluate();
    EXPECT_FLOAT_EQ(twin.randBounded(1.0f, 3.0f), valuetest::real(expression.result));
    evaluatortest::build(expression, {evaluatortest::value(member(randomizer, "randIntExcN"), K::IdentifierToken),
                                      op(K::LeftParenthesis), num(4), op(K::RightParenthesis)});
    expression.evaluate();
    EXPECT_EQ(twin.randIntExcN(4), valuetest::integer(expression.result));

    // setSeed stores, applySeed re-seeds.
    ValuePtr setSeed = member(randomizer, "setSeed");
    // Assigning through the type of the value is what runs the setter, as an assignment in a
    // script would.
    setSeed.getType()->assign(setSeed, valuetest::intValue(9));
    EXPECT_EQ(9, randomizer.getSeed());
    ValuePtr applySeed = member(randomizer, "applySeed");
    ValuePtr ignored;
    // Reading the value is what runs applySeed; the result it delivers does not matter.
    applySeed.getType()->getValue(ignored, applySeed);
    MersenneTwister reference;
    reference.seed(9);
    EXPECT_EQ(reference.randInt(), randomizer.nextRaw());

    // "seed" is a grid property, not a script symbol.
    EXPECT_EQ(nullptr, ReflectionRegistry::getInstance().findBinding("Randomizer", "seed"));
    EXPECT_NE(nullptr, ReflectionRegistry::getSecondaryInstance().findBinding("Randomizer", "seed"));
}

TEST_F(RandomizerTest, RandOperatorLiesBetweenItsBounds)
{
    ExprParser::Expression expression;
    // rand(5, 1) lies in [5, 9].
    evaluatortest::build(expression, {op(K::Random), op(K::LeftParenthesis), num(5), op(K::Comma), num(1),
                                      op(K::RightParenthesis)});
    float low = 100.0f;
    float high = -100.0f;
    for (int i = 0; i < 2000; ++i) {
        expression.evaluate();
        const float value = valuetest::real(expression.result);
        ASSERT_GE(value, 5.0f);
        ASSERT_LE(value, 9.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Each of these end strips is an eighth of the range from 5 to 9, so 2000 draws practically
    // cannot miss one. A result stuck in the middle of the range would fail here.
    EXPECT_LT(low, 5.5f);
    EXPECT_GT(high, 8.5f);
    // The shared generator drives it.
    Randomizer::getGlobal().seed(21);
    // Evaluates the expression built above once more, directly after the seeding, so that the
    // operator takes the first output of seed 21. With u as that output over 4294967295, the
    // result is 5 + 4u: 5 for u = 0 and 9 for u = 1.
    expression.evaluate();
    MersenneTwister reference;
    reference.seed(21);
    EXPECT_FLOAT_EQ(static_cast<float>(5.0 + reference.randInt() / 4294967295.0 * 4.0),
                    valuetest::real(expression.result));
}

} // namespace
