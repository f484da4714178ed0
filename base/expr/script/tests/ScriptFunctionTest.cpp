/*
 * Follows script functions from their definition in text to stored and callable values. A
 * definition is parsed into a FunctionRecord, an ExpressionContainer takes its parameters and body
 * from that record or from XML, and compiling ties the names in the body to argument slots or to
 * the owner's symbols. Further tests cover the handles that share a function or a scriptable
 * object, and values that create objects through the class factory. Faulty input is checked for
 * the kind of error and, for stored functions, for leaving the earlier definition in place.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Document.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace ExprParser;
using parsertest::Declarations;
using parsertest::spell;

namespace {

// Opened in binary mode so that line ends reach the byte-for-byte comparisons unchanged. A file
// that cannot be opened gives an empty string, not an error.
std::string readFixture(const std::string& name)
{
    // The library's fixtures live beside the XML tests.
    std::ifstream in(std::string(KESTROVA_TEST_DATA_DIR) + "/functions/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerExpressionTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
    }
};

TEST_F(ScriptFunctionTest, DefinitionGivesNameParametersAndBody)
{
    // The text holds what could mislead a search for separators: a comma inside quotes, braces
    // nested in the body and statements on both sides of the definition.
    Declarations d("Real r; Function f(Real a, b = 2, String s = \"x,y\", Int n = 2.5) { a + {b} }\nr = 1");
    ASSERT_EQ(1u, d.functions.size());
    const FunctionRecord& f = d.functions[0];
    EXPECT_EQ("f", f.name);
    // The body ends at the brace that matches the opening one, not at the first closing brace, and
    // keeps its outer spaces.
    EXPECT_EQ(" a + {b} ", f.body);
    // bodyStart is the position just after the opening brace and bodyEnd that of the closing one,
    // so the body is the range from the first up to, but not including, the second.
    EXPECT_EQ(d.text.find('{') + 1, static_cast<size_t>(f.bodyStart));
    EXPECT_EQ(d.text.rfind('}'), static_cast<size_t>(f.bodyEnd));
    ASSERT_EQ(4u, f.parameters.size());
    // Kept in name order, each with its definition index.
    std::string order;
    for (const FunctionParameter& p : f.parameters)
        order += p.name + std::to_string(p.index) + ":" + std::to_string(p.type->getKind()) + " ";
    // Each entry reads name, index, then kind. The names sort as a, b, n, s, while n was defined
    // last and keeps index 3. Parameter b has no declared type and shows kind 7, the kind of a
    // null value.
    EXPECT_EQ("a0:0 b1:7 n3:1 s2:3 ", order);
    // A parameter without a default holds a null value here.
    EXPECT_EQ(7, valuetest::kind(f.parameters.find("a")->defaultValue));
    EXPECT_EQ(2, valuetest::integer(f.parameters.find("b")->defaultValue));
    EXPECT_EQ("x,y", valuetest::text(f.parameters.find("s")->defaultValue));
    // The default keeps the value as written: 2.5 is not cut to 2 although n is declared Int.
    EXPECT_EQ(2.5f, valuetest::real(f.parameters.find("n")->defaultValue));
    // The definition appends nothing; the statements around it parse on.
    EXPECT_EQ("L0 ;8 I0 = V1", spell(d.tokens));
}

TEST_F(ScriptFunctionTest, FaultyDefinitions)
{
    // The code depends on how far the definition got. Text that ends right after the opening
    // parenthesis is a faulty declaration, but once a parameter name has begun it is a faulty
    // argument. An unclosed quote in a default is reported as such and not as a faulty argument.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"Function f(Real) { }", ErrorCode::kInvalidFunctionArgument},
        {"Function f(a b) { }", ErrorCode::kInvalidFunctionArgument},
        {"Function f(a = x) { }", ErrorCode::kInvalidFunctionArgument},
        {"Function f(a = Vector 1) { }", ErrorCode::kInvalidFunctionArgument},
        {"Function f(a = \"x) { }", ErrorCode::kMissingClosingQuotes},
        {"Function (a) { }", ErrorCode::kInvalidFunctionDeclaration},
        {"Function f a { }", ErrorCode::kInvalidFunctionDeclaration},
        {"Function f(a) a", ErrorCode::kInvalidFunctionDeclaration},
        {"Function f(a) { a", ErrorCode::kInvalidFunctionDeclaration},
        {"Function f(a", ErrorCode::kInvalidFunctionArgument},
        {"Function f(", ErrorCode::kInvalidFunctionDeclaration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Declarations d(c.text);
            // Reached only when the faulty text was accepted, which must count as a failure.
            ADD_FAILURE() << "parsed";
        } catch (const ParseException& e) {
            EXPECT_EQ(c.code, e.getCode());
        }
    }
    // Two parameters may not share a name even when their types differ. This has an exception type
    // of its own, so it stands outside the table of codes.
    EXPECT_THROW(Declarations("Function f(a, Int a) { }"), DuplicateNameException);
}

TEST_F(ScriptFunctionTest, FaultyDefinitionsShowTheirMessage)
{
    // The message quotes the text only as far as the parser had read, so the closing brace is
    // missing, and puts a caret under the offending place. In the first case that is the a where a
    // parenthesis was due; in the second it is the closing parenthesis that follows a type without
    // a name.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Function f a { }", "Error:\n'Function f a { '\n            ^    : Invalid Function Declaration"},
        {"Function f(Real) { }", "Error:\n'Function f(Real) { '\n                ^    : InvalidFunctionArgument"},
    };
    for (const auto& c : cases) {
        // The starting text stays when nothing is thrown, and the comparison then fails.
        std::string message = "parsed";
        try {
            Declarations d(c.text);
        } catch (const ParseException& e) {
            message = e.what();
        }
        EXPECT_EQ(c.message, message) << c.text;
    }
}

TEST_F(ScriptFunctionTest, VectorDefaultsAreEvaluated)
{
    Declarations d("Function f(Vector w = Vector(1, 2, -3)) { w }");
    // Refers into the record held by d, so d has to stay alive while w is used.
    const ValuePtr& w = d.functions[0].parameters.find("w")->defaultValue;
    // Stops the test if the default is not a vector, before its three floats are read through the
    // pointer.
    ASSERT_EQ(4, valuetest::kind(w));
    const float* xyz = w.getType()->getVector3(w);
    EXPECT_EQ(1.0f, xyz[0]);
    EXPECT_EQ(2.0f, xyz[1]);
    EXPECT_EQ(-3.0f, xyz[2]);
}

TEST_F(ScriptFunctionTest, DefinedFunctionsBecomeUserVariables)
{
    // With the second argument true, the definition also ends up as a user variable of type
    // Function that holds the callable object.
    Declarations d("Function twice(Real a) { a * 2 }", true);
    ASSERT_EQ(1u, d.variables.size());
    EXPECT_EQ("twice", d.variables[0]->getName());
    EXPECT_EQ("Function", d.variables[0]->getType());
    ExpressionContainer* f = ExpressionContainerType::functionOf(d.variables[0]->getValue());
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(" a * 2 ", f->getBodyText());
    ASSERT_EQ(1u, f->getArgumentValues().size());
    // The argument slot already has the declared kind, Real, before any call, although the
    // parameter has no default.
    EXPECT_EQ(0, valuetest::kind(f->getArgumentValues()[0]));
    EXPECT_EQ(1, ExpressionContainerType::instance()->getArgumentCount(d.variables[0]->getValue()));
}

TEST_F(ScriptFunctionTest, BodyResolvesParametersAsReferencesToTheArguments)
{
    Declarations d("Function f(Real a, Real b) { a + b * c }");
    parsertest::ScriptOwner owner("owner");
    owner.variables["c"] = ValuePtr(10.0f);
    ExpressionContainer f;
    f.define(d.functions[0]);
    // The names a and b are parameters and become references to slots 0 and 1; c is none, so it is
    // looked up in the owner.
    EXPECT_TRUE(f.compile(&owner));
    EXPECT_EQ("I0 + I1 * I2", spell(f.getExpression().tokens));
    f.getArgumentValues()[1] = ValuePtr(3.0f);
    // The slot was changed after compiling, yet the operand shows 3. The operands must go on
    // referring to the slots, because a copied value would freeze the arguments at compile time.
    EXPECT_EQ(3.0f, valuetest::real(f.getExpression().operands[1]));
    // The symbol of a parameter writes the argument.
    ValuePtr a = f.getSymbol("a");
    a.getType()->assign(a, ValuePtr(7.0f));
    EXPECT_EQ(7.0f, valuetest::real(f.getArgumentValues()[0]));
    // Only parameters are symbols of the function itself. The owner's c is not passed on and gives
    // a null value.
    EXPECT_EQ(7, valuetest::kind(f.getSymbol("c")));

    ExpressionContainer copy;
    copy.copyFrom(&f);
    EXPECT_EQ(f.getBodyText(), copy.getBodyText());
    EXPECT_EQ(2u, copy.getParameters().size());
    // A copy takes the current argument, the 7 assigned above, and not just the definition.
    EXPECT_EQ(7.0f, valuetest::real(copy.getArgumentValues()[0]));
}

TEST_F(ScriptFunctionTest, CallsOfFunctionValuesAreDetectedWhileParsing)
{
    parsertest::ScriptOwner owner("owner");
    auto* function = new ExpressionContainer;
    // The Declarations object is a temporary that is gone after this statement, so define has to
    // keep its own copy of what it needs from the record.
    function->define(Declarations("Function f(a, b) { a }").functions[0]);
    owner.variables["f"] = ObjectContainer::makeHandle(ExpressionContainerType::instance(), function);
    owner.variables["r"] = ValuePtr(1.0f);
    SymbolResolver resolver(&owner);
    Expression e("r + f(1, 2) + r(3)", &owner, true, nullptr);
    // The value behind a name decides how a parenthesis after it is read. Since f holds a
    // function, fN follows it and a comma separates its arguments; r holds a Real, so r(3) gets
    // plain parentheses.
    EXPECT_EQ("I0 + I1 fN ( V2 , V3 ) + I4 ( V5 )", spell(e.tokens));
    // The call's operand is the function value itself, not a reference.
    EXPECT_EQ(6, valuetest::kind(e.operands[1]));
    EXPECT_EQ(function, ExpressionContainerType::functionOf(e.operands[1]));
}

TEST_F(ScriptFunctionTest, ReadingAFunctionValueRunsNothing)
{
    auto* function = new ExpressionContainer;
    // The body calls print, so a read that ran the function would have an effect instead of just
    // failing.
    function->define(Declarations("Function f() { print(1) }").functions[0]);
    const ValuePtr h = ObjectContainer::makeHandle(ExpressionContainerType::instance(), function);
    // Reads as a number, truth value or text are refused with one error, and reads as a vector
    // with another.
    EXPECT_EQ(valuetest::kRestricted, valuetest::thrown([&] { valuetest::real(h); }));
    EXPECT_EQ(valuetest::kRestricted, valuetest::thrown([&] { valuetest::integer(h); }));
    EXPECT_EQ(valuetest::kRestricted, valuetest::thrown([&] { valuetest::boolean(h); }));
    EXPECT_EQ(valuetest::kRestricted, valuetest::thrown([&] { valuetest::text(h); }));
    EXPECT_EQ(valuetest::kInvalid, valuetest::thrown([&] { h.getType()->getVector3(h); }));
    EXPECT_EQ(valuetest::kInvalid, valuetest::thrown([&] { h.getType()->getVector4(h); }));
    EXPECT_EQ(6, valuetest::kind(h));
    EXPECT_TRUE(h.getType()->isFunction());
}

TEST_F(ScriptFunctionTest, BodyErrorsPropagateFromCompiling)
{
    // Parsing the definition takes the body as plain text, so two operands in a row go unnoticed
    // until the body is compiled.
    Declarations d("Function f(a) { a 2 }");
    ExpressionContainer f;
    f.define(d.functions[0]);
    EXPECT_THROW(f.compile(nullptr), ParseException);
}

TEST_F(ScriptFunctionTest, XMLRoundTripIsByteExact)
{
    const std::string fixture = readFixture("function.xml");
    // Without this check, a fixture that could not be read would only show up as a confusing error
    // from loading.
    ASSERT_FALSE(fixture.empty());
    ExpressionContainer f;
    f.loadFromString(fixture);
    EXPECT_EQ("speed * k + s", f.getBodyText());
    std::string saved;
    f.saveToString(saved, true);
    EXPECT_EQ(fixture, saved);

    // A parsed definition saves the same way.
    Declarations d("Function f(Real speed, Int k = 2, String s) {speed * k + s}");
    // The definition has no spaces inside its braces because the body is saved exactly as written,
    // and the fixture has none either.
    ExpressionContainer parsed;
    parsed.define(d.functions[0]);
    std::string fromText;
    parsed.saveToString(fromText, true);
    EXPECT_EQ(fixture, fromText);
}

TEST_F(ScriptFunctionTest, LegacyFormNamesTheKinds)
{
    ExpressionContainer f;
    f.loadFromString(readFixture("legacy_function.xml"));
    std::string saved;
    f.saveToString(saved, true);
    // Loading accepts the older form, while saving writes the current one, so the result must
    // equal the other fixture.
    EXPECT_EQ(readFixture("function.xml"), saved);
}

TEST_F(ScriptFunctionTest, SlotsFollowTheParameterIndexes)
{
    ExpressionContainer f;
    // The attribute au gives the slot and kg the kind. Here a is stored first but has index 1, so
    // slot 0 gets b with kind 4, slot 1 gets a with kind 3 and slot 2 gets c with kind 1.
    f.loadFromString("<Function bq=\"a\"><za fk=\"a\" kg=\"3\" au=\"1\"/><za fk=\"b\" kg=\"4\" au=\"0\"/>"
                     "<za fk=\"c\" kg=\"1\" au=\"2\"/></Function>");
    ASSERT_EQ(3u, f.getArgumentValues().size());
    EXPECT_EQ(4, valuetest::kind(f.getArgumentValues()[0]));
    EXPECT_EQ(3, valuetest::kind(f.getArgumentValues()[1]));
    EXPECT_EQ(1, valuetest::kind(f.getArgumentValues()[2]));
}

TEST_F(ScriptFunctionTest, FaultyStoredParametersAreRefusedAndChangeNothing)
{
    // The first five texts have a kind that is out of range, not allowed for a parameter or not a
    // number. The last two break the rule for indexes: a single parameter has to have index 0, and
    // no two may share one.
    const char* texts[] = {
        "<Function bq=\"x\"><za fk=\"a\" kg=\"11\" au=\"0\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"22\" au=\"0\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"-1\" au=\"0\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"1000000\" au=\"0\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"Real\" au=\"0\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"0\" au=\"1\"/></Function>",
        "<Function bq=\"x\"><za fk=\"a\" kg=\"0\" au=\"0\"/><za fk=\"b\" kg=\"0\" au=\"0\"/></Function>",
    };
    ExpressionContainer f;
    f.loadFromString(readFixture("function.xml"));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(f.loadFromString(text), InvalidXMLException);
        // The earlier definition must survive each refusal, so loading may not replace the body or
        // the parameters before the new ones have passed every check.
        EXPECT_EQ("speed * k + s", f.getBodyText());
        EXPECT_EQ(3u, f.getParameters().size());
    }
    // The indexes 0 and 1 are in order here; only the repeated name is at fault, and it has its
    // own exception type.
    EXPECT_THROW(f.loadFromString("<Function><za fk=\"a\" kg=\"0\" au=\"0\"/><za fk=\"a\" kg=\"1\" au=\"1\"/></Function>"),
                 DuplicateNameException);
}

// A scriptable object that counts its copies and deletions.
class Counted : public SymbolSource {
public:
    Counted() = default;
    Counted(const Counted& other) : SymbolSource(other), level(other.level) {}
    ~Counted() override { ++deleted; }
    std::string getClassName() override { return "Counted"; }
    // A source of another class is ignored and leaves the level as it was.
    void copyFrom(SymbolSource* other) override
    {
        if (auto* same = dynamic_cast<Counted*>(other))
            level = same->level;
    }
    int level = 0;
    static inline int deleted = 0;
};

TEST_F(ScriptFunctionTest, ObjectValuesShareTheirObject)
{
    // The counter is static and outlives a single test, so it is set back before use.
    Counted::deleted = 0;
    auto* object = new Counted;
    {
        ValuePtr a = ObjectContainer::makeHandle(ObjectType::instance(), object);
        ValuePtr b = a;
        EXPECT_EQ(object, b.getType()->getSymbolSource(b));
        EXPECT_EQ("Counted", valuetest::text(b));
        EXPECT_EQ(5, valuetest::kind(b));
        a = ValuePtr();
        // Dropping one handle must not delete the object while b still holds it. The deletion
        // comes when b leaves the block, and exactly once.
        EXPECT_EQ(0, Counted::deleted);
    }
    EXPECT_EQ(1, Counted::deleted);

    ValuePtr empty = ObjectContainer::makeHandle(ObjectType::instance(), nullptr);
    // A handle without an object can still be read as text and gives an empty string.
    EXPECT_EQ("", valuetest::text(empty));
    EXPECT_FALSE(ObjectType::instance()->isWritable());
    EXPECT_FALSE(ObjectType::instance()->isReadable());
}

TEST_F(ScriptFunctionTest, ObjectDeclarationsMakeRegisteredClasses)
{
    static std::once_flag once;
    // The factory is one shared instance, so the class is registered once even if the test is
    // repeated in the same process.
    std::call_once(once, [] { ClassFactory<SymbolSource>::getInstance().registerClass<Counted>(); });
    QXData::ValuePtrData unknown("u", "Object", "NoSuchClass");
    // A class name that the factory does not know gives a null value and no exception.
    EXPECT_EQ(7, valuetest::kind(unknown.getValue()));

    QXData::ValuePtrData known("k", "Object", "Counted");
    ASSERT_EQ(5, valuetest::kind(known.getValue()));
    auto* first = dynamic_cast<Counted*>(ObjectType::instance()->getSymbolSource(known.getValue()));
    ASSERT_NE(nullptr, first);
    first->level = 4;
    // A rebuilt value is a new object copied from the current one.
    ValuePtr rebuilt;
    known.createValue(rebuilt, nullptr, false);
    auto* second = dynamic_cast<Counted*>(ObjectType::instance()->getSymbolSource(rebuilt));
    ASSERT_NE(nullptr, second);
    // The level of 4 was set on the first object after it was created, so finding it in a
    // different object shows that the current state was copied, not the initial one.
    EXPECT_NE(first, second);
    EXPECT_EQ(4, second->level);

    const std::vector<std::string> keys = ClassFactory<SymbolSource>::getInstance().getKeys();
    ASSERT_FALSE(keys.empty());
    // The default value of the object type is the first class name in the factory's list, which
    // must not be empty for front() to be valid.
    EXPECT_EQ(keys.front(), valuetest::text(ObjectType::instance()->getDefaultValue(nullptr)));
}

} // namespace
