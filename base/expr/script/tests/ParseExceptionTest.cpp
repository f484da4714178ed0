/*
 * Pins down the exact wording of script error messages. A message is built from three parts: a
 * prefix naming the owner, a location quoting the failing statement with a caret below it, and the
 * text of the error code. The parts are tested one by one first and then joined in the exceptions.
 */
#include "base/expr/script/ParseException.h"

#include "base/expr/values/SymbolSource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ExprParser;

// Supplies a fixed class name and a chosen name, the two things the prefix prints about an owner.
class NamedSource : public SymbolSource {
public:
    explicit NamedSource(std::string name) : m_name(std::move(name)) {}
    const std::string& getName() override { return m_name; }
    std::string getClassName() override { return "Pendulum"; }

private:
    std::string m_name;
};

// The texts themselves are checked where scripts fail (the expression,
// evaluator and script function tests); a number outside the codes has none.
TEST(ParseExceptionTest, NumbersOutsideTheCodesHaveNoText)
{
    EXPECT_STREQ("", getErrorMessage(-1));
    EXPECT_STREQ("", getErrorMessage(ErrorCode::kCount));
}

TEST(ParseExceptionTest, PrefixNamesTheOwnerByClassAndFullName)
{
    EXPECT_EQ("Error:", getErrorPrefix(nullptr));
    NamedSource owner("bob");
    EXPECT_EQ("Error at Pendulum [bob]:", getErrorPrefix(&owner));
}

TEST(ParseExceptionTest, LocationQuotesTheStatementAndPutsTheCaretUnderTheCursor)
{
    struct Case {
        const char* text;
        int statementStart;
        int cursor;
        const char* expected;
    };
    // The caret is indented by the cursor's offset in the statement plus one for the opening
    // quote, then padded to the quoted width. For "a & b" with start 7 and cursor 9 that is 2 + 1
    // = 3 blanks, the caret and 3 more blanks, 7 columns in all.
    const Case cases[] = {
        {"a b", 0, 3, "\n'a b'\n    ^: "},
        {"a b", 0, 1, "\n'a b'\n  ^  : "},
        // The statement ends before the next ";" or "}" at or after the cursor.
        {"x = 1; a & b; c", 7, 9, "\n'a & b'\n   ^   : "},
        {"{ y }", 0, 2, "\n'{ y '\n   ^  : "},
        {"", 0, 0, "\n''\n ^: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, getErrorLocation(c.text + c.statementStart, c.text + c.cursor)) << c.text;
    EXPECT_EQ(" ", getErrorLocation(nullptr, nullptr));
}

TEST(ParseExceptionTest, MessageJoinsPrefixLocationAndText)
{
    const char* text = "a b";
    ParseException e(ErrorCode::kMissingOperator, getErrorPrefix(nullptr), getErrorLocation(text, text + 3));
    EXPECT_EQ(ErrorCode::kMissingOperator, e.getCode());
    EXPECT_STREQ("Error:\n'a b'\n    ^: MissingOperator", e.what());

    // Without a position the location is a single blank, which separates prefix and text on one
    // line.
    ParseException empty(ErrorCode::kEmptyExpression, "Error:", getErrorLocation(nullptr, nullptr));
    EXPECT_STREQ("Error: The expression is empty", empty.what());

    const char* path = "foo.bar";
    // The cursor stands at the end of the 7 characters, so the caret falls under the closing
    // quote. The symbol name can also be read on its own through getName.
    UnknownSymbolException unknown("foo.bar", "Error:", getErrorLocation(path, path + 7));
    EXPECT_EQ("foo.bar", unknown.getName());
    EXPECT_STREQ("Error:\n'foo.bar'\n        ^: The symbol 'foo.bar' could not be resolved", unknown.what());
}

} // namespace
