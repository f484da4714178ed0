/*
 * Checks scripted assignments that pair a target name with an expression text, alone and in a
 * list. An entry gets both texts, is compiled against an owner and can then be evaluated
 * repeatedly, a successful run writing its result to the target. The list passes these steps to
 * its entries, keeps them in target order and carries them to and from XML. Compile and run errors
 * go to standard output, so the tests capture that stream.
 */
#include "base/core/xml/Document.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Parser.h"
#include "base/expr/script/ExpressionEntry.h"
#include "base/expr/script/ExpressionEntryList.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ExprParser::ValuePtr;

class ExpressionEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerStandardTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
        scene.variables["speed"] = ValuePtr(2.0f);
        // No expression below yields -1, so finding it again shows that nothing was written.
        scene.variables["out"] = ValuePtr(-1.0f);
        scene.variables["label"] = ValuePtr("none");
    }

    static std::unique_ptr<ExpressionEntry> entry(const std::string& target, const std::string& expression)
    {
        auto made = std::make_unique<ExpressionEntry>();
        made->setTarget(target);
        made->setExpression(expression);
        return made;
    }

    float out() { return valuetest::real(scene.variables["out"]); }

    // Declared before the resolver that is given its address: members are built in this order and
    // destroyed in reverse, so the scene outlives the resolver.
    parsertest::ScriptOwner scene{"scene"};
    SymbolResolver resolver{&scene};
};

TEST_F(ExpressionEntryTest, ANewEntryCompilesItsPlaceholder)
{
    ExpressionEntry made;
    // The quotes belong to the text, which makes the placeholder a valid string literal and lets a
    // new entry compile unedited. Evaluating it yields the text without them.
    EXPECT_EQ("\"<edit expression>\"", made.getExpression());
    made.setTarget("label");
    EXPECT_TRUE(made.compile(&scene));
    made.evaluate();
    EXPECT_EQ("<edit expression>", valuetest::text(scene.variables["label"]));
}

TEST_F(ExpressionEntryTest, EvaluatesIntoItsTargetOnEveryTick)
{
    ExpressionEntryList list;
    list.insert(entry("out", "speed * 2 + 1"));
    list.compileAll(&scene);
    list.evaluateAll();
    EXPECT_FLOAT_EQ(5.0f, out());
    // Only the variable changes, with no second compileAll: the same compiled form gives 2 * 2 + 1
    // = 5 before and 3 * 2 + 1 = 7 after.
    scene.variables["speed"] = ValuePtr(3.0f);
    list.evaluateAll();
    EXPECT_FLOAT_EQ(7.0f, out());
    // A lone name reads the value live.
    list.clear();
    list.insert(entry("out", "speed"));
    list.compileAll(&scene);
    // Set between compiling and evaluating, so a value captured at compile time would show as 3.
    scene.variables["speed"] = ValuePtr(4.5f);
    list.evaluateAll();
    EXPECT_FLOAT_EQ(4.5f, out());
}

TEST_F(ExpressionEntryTest, AssignmentsAndEmptyTextsDoNotCompile)
{
    struct Case {
        const char* expression;
        const char* message;
    };
    for (const Case& c : {Case{"out = 1", "Assignment in read-only expression"},
                          Case{"", "The expression is empty"}}) {
        SCOPED_TRACE(c.expression);
        auto made = entry("out", c.expression);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(made->compile(&scene));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, printed.find(c.message)) << printed;
        EXPECT_FALSE(made->isCompiled());
        // Evaluating an entry that failed to compile does nothing: no output, and the target keeps
        // its -1.
        testing::internal::CaptureStdout();
        made->evaluate();
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_FLOAT_EQ(-1.0f, out());
    }
}

TEST_F(ExpressionEntryTest, ErrorsAtEveryTickArePrintedAndLeaveTheTarget)
{
    ExpressionEntryList list;
    // The missing operand is noticed only when the expression runs, so the message returns at each
    // tick. The list sorts by target, which puts this failing entry ahead of 'speed'.
    list.insert(entry("out", "1 +"));
    list.insert(entry("speed", "10"));
    list.compileAll(&scene);
    for (int tick = 0; tick < 2; ++tick) {
        testing::internal::CaptureStdout();
        list.evaluateAll();
        EXPECT_EQ("Error at ScriptOwner [scene]:\n'1 +': NotEnoughValues\n", testing::internal::GetCapturedStdout());
        EXPECT_FLOAT_EQ(-1.0f, out());
        // The next entry still runs.
        EXPECT_EQ(10, valuetest::integer(scene.variables["speed"]));
    }
    // An unresolved target: the assignment fails at every tick.
    list.clear();
    list.insert(entry("nowhere", "1"));
    list.compileAll(&scene);
    testing::internal::CaptureStdout();
    list.evaluateAll();
    EXPECT_NE("", testing::internal::GetCapturedStdout());
}

TEST_F(ExpressionEntryTest, TargetsAreUniqueAndSorted)
{
    ExpressionEntryList list;
    list.insert(entry("b", "2"));
    list.insert(entry("a", "1"));
    list.insert(entry("c", "3"));
    try {
        list.insert(entry("b", "4"));
        ADD_FAILURE() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("ExpressionEntry")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("'b'")) << e.what();
    }
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("a", list.at(0).getTarget());
    EXPECT_EQ("c", list.at(2).getTarget());
    // The refused entry carried 4, so reading 2 shows that the first one stayed in place.
    EXPECT_EQ("2", list.findByTarget("b")->getExpression());
    EXPECT_EQ(nullptr, list.findByTarget("d"));
}

TEST_F(ExpressionEntryTest, XmlSavesInTargetOrder)
{
    auto parsed = AdvXMLParser::Parser().parse(std::string(
        "<Scene><ExpressionEntries>"
        "<ExpressionEntry target='z.y' expression='speed * 2'/>"
        "<ExpressionEntry target='a.b' expression='&quot;text&quot;'/>"
        "</ExpressionEntries></Scene>"));
    ExpressionEntryList list;
    // Loading replaces the contents, so this entry must be gone. The two in the text stand in
    // reverse order to show the sorting.
    list.insert(entry("stale", "1"));
    list.load(parsed->getRootElement());
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("a.b", list.at(0).getTarget());
    EXPECT_EQ("\"text\"", list.at(0).getExpression());

    AdvXMLParser::Document document("Scene");
    list.save(document.getRootElement());
    const AdvXMLParser::Element& entries = document.getRootElement().getElement("ExpressionEntries");
    EXPECT_EQ("a.b", entries.getElement("ExpressionEntry", 0).getAttribute("target").getValue());
    EXPECT_EQ("z.y", entries.getElement("ExpressionEntry", 1).getAttribute("target").getValue());
    EXPECT_EQ("speed * 2", entries.getElement("ExpressionEntry", 1).getAttribute("expression").getValue());

    ExpressionEntryList empty;
    AdvXMLParser::Document blank("Scene");
    // An empty list adds no ExpressionEntries element at all.
    empty.save(blank.getRootElement());
    EXPECT_TRUE(blank.getRootElement().isEmpty());

    // A duplicate target stops loading there.
    auto twice = AdvXMLParser::Parser().parse(std::string(
        "<Scene><ExpressionEntries><ExpressionEntry target='a' expression='1'/>"
        "<ExpressionEntry target='a' expression='2'/></ExpressionEntries></Scene>"));
    EXPECT_THROW(list.load(twice->getRootElement()), DuplicateNameException);
    // The earlier contents are gone and the first 'a' was stored before the second one threw: a
    // failed load leaves a partly filled list.
    EXPECT_EQ(1u, list.size());
}

TEST_F(ExpressionEntryTest, ExpressionIsAReadWriteStringProperty)
{
    ExpressionEntry made;
    ValuePtr property = made.getExpressionProperty();
    EXPECT_EQ("\"<edit expression>\"", valuetest::text(property));
    // Assigning through the property's type lands in the entry's own text. The string is taken as
    // expression source, so it carries no inner quotes.
    property.getType()->assign(property, ValuePtr("speed + 1"));
    EXPECT_EQ("speed + 1", made.getExpression());
}

} // namespace
