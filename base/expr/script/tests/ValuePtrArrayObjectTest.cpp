/*
 * Exercises an array of script values from C++, through XML and from script text. Most checks turn
 * the whole array into one string of kinds and texts, so a comparison covers the number, order,
 * type and value of the elements at once. Loading from XML rebuilds values out of their texts,
 * which needs an evaluator that the fixture installs before each test and removes afterwards.
 * Errors are compared by their message.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/script/ValuePtrArrayObject.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ExprParser::ValuePtr;
using namespace valuetest;

// The formatter writes into out, so the string has to exist before it and is complete once the
// node has been written.
std::string render(const AdvXMLParser::XMLNode& node)
{
    std::string out;
    XMLFormatter formatter(out, std::nullopt, XMLFormatter::VERBATIM);
    node.write(formatter);
    return out;
}

class ValuePtrArrayObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerStandardTypesOnce();
        registerBuiltinBindingsOnce();
        // Stored values are rebuilt from their texts by the compiler.
        ExprParser::ExpressionTextEvaluator::install();
    }
    // The evaluator is set through a static call and not on one object, so it is taken out again
    // to keep it from reaching later tests.
    void TearDown() override { ExprParser::InitialValueEvaluator::install(nullptr); }

    // Writes each element as kind, colon, text and semicolon, so an Int 2 becomes 1:2; in the
    // result. A null element has kind 7 and its text is left empty without being asked for.
    static std::string describe(ValuePtrArrayObject& array)
    {
        std::string out;
        for (int i = 0; i < array.getSize(); ++i) {
            const ValuePtr& element = array.getElement(i);
            out += std::to_string(kind(element)) + ":" + (kind(element) == 7 ? "" : text(element)) + ";";
        }
        return out;
    }

    // Returns a fixed text when nothing is thrown, so a call that wrongly succeeds fails the
    // comparison.
    static std::string thrownText(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const QXException& e) {
            return e.what();
        }
        return "no exception";
    }
};

TEST_F(ValuePtrArrayObjectTest, IndicesOutsideTheArrayAreRefused)
{
    ValuePtrArrayObject array;
    array.push(ValuePtr(1.5f));
    array.push(intValue(2));
    // With two elements the valid indexes are 0 and 1, so 2 tests the first position past the end.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ("Array bounds violation", thrownText([&] { array.getElement(index); }));
        EXPECT_EQ("Array bounds violation", thrownText([&] { array.setElement(index, intValue(9)); }));
    }
    // The refused writes of 9 have left both elements as they were.
    EXPECT_EQ("0:1.5;1:2;", describe(array));
    array.setElement(1, ValuePtr("text"));
    EXPECT_EQ("0:1.5;3:text;", describe(array));
}

TEST_F(ValuePtrArrayObjectTest, SizeGrowsWithNullsShrinksAndRefusesNegatives)
{
    ValuePtrArrayObject array;
    array.setSize(3);
    // New places are filled with null values, not with zeros.
    EXPECT_EQ("7:;7:;7:;", describe(array));
    array.setElement(0, intValue(4));
    array.setSize(1);
    EXPECT_EQ("1:4;", describe(array));
    EXPECT_THROW(array.setSize(-1), QXException);
    // A refused size leaves the array untouched, with the one element kept from the shrink.
    EXPECT_EQ(1, array.getSize());
    array.clear();
    EXPECT_EQ(0, array.getSize());
}

TEST_F(ValuePtrArrayObjectTest, PushStoresTheReferredValue)
{
    ValuePtrArrayObject array;
    ValuePtr variable(1.0f);
    // The argument refers to the variable. The array stores the value it has at this moment, 1.0,
    // while the returned handle still follows the variable and reads 5 after the change.
    const ValuePtr returned = array.push(ValuePtr::proxy(variable));
    variable = ValuePtr(5.0f);
    EXPECT_EQ("0:1.0;", describe(array));
    EXPECT_FLOAT_EQ(5.0f, real(returned));
}

TEST_F(ValuePtrArrayObjectTest, XmlKeepsTypesAndOrder)
{
    ValuePtrArrayObject array;
    array.push(ValuePtr(2.5f));
    array.push(ValuePtr("some text"));
    array.push(vector3(1, 2, 3));
    array.push(intValue(-4));
    array.push(boolValue(true));
    array.push(ValuePtr());
    AdvXMLParser::Document document("Element");
    array.saveToElement(document.getRootElement());
    const std::string xml = render(document.getRootElement());
    // Each child carries the kind in kg and the text in ja. A null value has no text, so ja is
    // left out and the kind alone restores it.
    EXPECT_EQ("\n<Element>\n\t<ValuePtr kg=\"0\" ja=\"2.5\"/>\n\t<ValuePtr kg=\"3\" ja=\"some text\"/>"
              "\n\t<ValuePtr kg=\"4\" ja=\"Vector(1.0, 2.0, 3.0)\"/>\n\t<ValuePtr kg=\"1\" ja=\"-4\"/>"
              "\n\t<ValuePtr kg=\"2\" ja=\"true\"/>\n\t<ValuePtr kg=\"7\"/>\n</Element>",
              xml);

    auto parsed = AdvXMLParser::Parser().parse(xml);
    ValuePtrArrayObject loaded;
    // Loading has to replace the contents; this element would remain in front if it only added to
    // them.
    loaded.push(ValuePtr("stale"));
    loaded.loadFromElement(parsed->getRootElement());
    SCOPED_TRACE(xml);
    EXPECT_EQ(describe(array), describe(loaded));

    // Children of any name load; an empty array writes no child.
    auto other = AdvXMLParser::Parser().parse(std::string("<A><X kw='Real' ja='0.5'/><Y kg='1' ja='3'/></A>"));
    loaded.loadFromElement(other->getRootElement());
    // The type may be given by name in kw or by number in kg.
    EXPECT_EQ("0:0.5;1:3;", describe(loaded));
    ValuePtrArrayObject empty;
    AdvXMLParser::Document blank("Element");
    empty.saveToElement(blank.getRootElement());
    EXPECT_EQ("\n<Element/>", render(blank.getRootElement()));
}

TEST_F(ValuePtrArrayObjectTest, CopiesAndClones)
{
    ValuePtrArrayObject source;
    source.push(ValuePtr(1.0f));
    source.push(ValuePtr("a"));
    ValuePtrArrayObject target;
    target.push(intValue(9));
    target.copyFrom(&source);
    EXPECT_EQ(describe(source), describe(target));
    source.setElement(0, ValuePtr(7.0f));
    // The later change to the source does not show in the target, so the copy has its own
    // elements.
    EXPECT_EQ("0:1.0;3:a;", describe(target));

    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    std::unique_ptr<SymbolSource> clone = factory.create("ValuePtrArrayObject", &source, true);
    auto* copy = dynamic_cast<ValuePtrArrayObject*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(describe(source), describe(*copy));
    // The factory can make the array only from another array; a plain SymbolSource is refused with
    // an error instead of giving an empty copy.
    SymbolSource stranger;
    EXPECT_EQ("Incorrect source type for cloning SymbolSource",
              thrownText([&] { factory.create("ValuePtrArrayObject", &stranger, true); }));
}

TEST_F(ValuePtrArrayObjectTest, ScriptsUseTheMembers)
{
    ValuePtrArrayObject array;
    SymbolResolver resolver(&array);
    // The value of a script is that of its last statement, here the size after two pushes.
    EXPECT_EQ(2, integer(ExprParser::evaluateText("push(2.5); push(\"x\"); size", &array, true)));
    EXPECT_EQ("x", text(ExprParser::evaluateText("getElement(1)", &array, true)));
    ExprParser::evaluateText("setElement(0, Vector(1, 2, 3))", &array, true);
    EXPECT_EQ("4:Vector(1.0, 2.0, 3.0);3:x;", describe(array));
    // The script can also assign to size, which grows the array from two elements to three just as
    // setSize does.
    ExprParser::evaluateText("size = 3", &array, true);
    EXPECT_EQ(3, array.getSize());
    const std::string message = [&] {
        try {
            ExprParser::evaluateText("getElement(5)", &array, true);
        } catch (const QXException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    }();
    // Searches within the message because an error raised inside a script may come with further
    // text around it.
    EXPECT_NE(std::string::npos, message.find("Array bounds violation")) << message;
    ExprParser::evaluateText("clear()", &array, true);
    EXPECT_EQ(0, array.getSize());
}

} // namespace
