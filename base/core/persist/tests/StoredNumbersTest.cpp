/*
 * Checks how whole and real numbers are read from XML, with tables of small documents. Each case
 * is parsed, read through StoredNumbers, and compared by value and by the refusal it leaves. An
 * accepted number comes back with no refusal, a missing one gives -1 with no refusal, and a
 * refused one gives a fallback (5 for whole numbers, 3 for reals) with one message. The distinct
 * values show which path was taken.
 */
#include "base/core/persist/StoredNumbers.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One number read from an attribute or an element's text: what the reader
// gives, and what it refused, if anything.
struct StoredNumberCase {
    const char* xml;
    const char* attribute; // null: the root's first child's text
    // A double serves both tests: it holds the small whole numbers used here exactly.
    double expected;
    std::string refusal; // empty: taken
};

// Reads the case's number with `read` and checks the value and the refusal.
template <typename Read>
void expectStoredNumber(const StoredNumberCase& c, Read read)
{
    SCOPED_TRACE(c.xml);
    // Must outlive `root` and `node`, which refer into the document.
    const std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(c.xml);
    AdvXMLParser::Element& root = document->getRootElement();
    const AdvXMLParser::Element& node = c.attribute ? root : root.getElement("N");
    // New for each case, because refusals gather in the object and the count below must cover this
    // one read.
    StoredNumbers numbers;
    EXPECT_EQ(c.expected, read(numbers, node));
    if (c.refusal.empty()) {
        EXPECT_TRUE(numbers.refused().empty()) << numbers.refused().front().what();
    } else {
        // Stops here on a wrong count, so front() is not called on an empty list.
        ASSERT_EQ(1u, numbers.refused().size());
        EXPECT_EQ(c.refusal, numbers.refused().front().what());
    }
}

} // namespace

TEST(StoredNumbersTest, AWholeNumberIsOneDecimalNumberWithinItsRange)
{
    // Each bound has its own closing text: 101 ends with the first one and 0 with the second. The
    // bounds themselves are allowed, as 100 shows. Numbers too large for an int, or even for 64
    // bits, are still reported as above 100 with their digits intact, not wrapped or called
    // malformed.
    const StoredNumbers::WholeRange range{1, 100, "what it keeps", "what the floor keeps"};
    const std::vector<StoredNumberCase> cases = {
        {R"(<S n="42"/>)", "n", 42, ""},
        {R"(<S n=" 7 "/>)", "n", 7, ""},
        {R"(<S/>)", "n", -1, ""}, // missing
        {R"(<S n="100"/>)", "n", 100, ""},
        {R"(<S n="101"/>)", "n", 5, "The attribute n of <S> is 101, above 100: what it keeps"},
        {R"(<S n="0"/>)", "n", 5, "The attribute n of <S> is 0, below 1: what the floor keeps"},
        {R"(<S n="2147483648"/>)", "n", 5, "The attribute n of <S> is 2147483648, above 100: what it keeps"},
        {R"(<S n="12abc"/>)", "n", 5, "The attribute n of <S> is 12abc, not a whole number"},
        {R"(<S n="0x10"/>)", "n", 5, "The attribute n of <S> is 0x10, not a whole number"},
        {R"(<S n="1e2"/>)", "n", 5, "The attribute n of <S> is 1e2, not a whole number"},
        {R"(<S><N>99999999999999999999</N></S>)", nullptr, 5, "The value of <N> is 99999999999999999999, above 100: what it keeps"},
    };
    for (const StoredNumberCase& c : cases)
        expectStoredNumber(c, [&](StoredNumbers& numbers, const AdvXMLParser::Element& node) {
            return static_cast<double>(numbers.whole(node, c.attribute, range, 5, -1));
        });
}

TEST(StoredNumbersTest, ARealIsOneFiniteDecimalNumberWithinItsRange)
{
    // 1e39 fits a double but passes the largest float, about 3.4e38, so it counts as not finite.
    // Hexadecimal forms are refused in either case and with a sign, though the C library's number
    // parsing accepts them. The accepted values, 0.25 and -25, are exact in binary, so comparing
    // with equality works.
    const std::vector<StoredNumberCase> cases = {
        {R"(<S r="0.25"/>)", "r", 0.25, ""},
        {R"(<S r="-2.5e1"/>)", "r", -25, ""},
        {R"(<S/>)", "r", -1, ""},
        {R"(<S r="nan"/>)", "r", 3, "The attribute r of <S> is nan, not a finite number"},
        {R"(<S r="inf"/>)", "r", 3, "The attribute r of <S> is inf, not a finite number"},
        {R"(<S r="0x1p+100"/>)", "r", 3, "The attribute r of <S> is 0x1p+100, not a number"},
        {R"(<S r="-0X1P3"/>)", "r", 3, "The attribute r of <S> is -0X1P3, not a number"},
        {R"(<S r="1.5 2"/>)", "r", 3, "The attribute r of <S> is 1.5 2, not a number"},
        // Past a float: named by the text the file holds.
        {R"(<S r="1e39"/>)", "r", 3, "The attribute r of <S> is 1e39, not a finite number"},
        {R"(<S r="-1E40"/>)", "r", 3, "The attribute r of <S> is -1E40, not a finite number"},
        {R"(<S r="NaN"/>)", "r", 3, "The attribute r of <S> is NaN, not a finite number"},
        {R"(<S r="+Infinity"/>)", "r", 3, "The attribute r of <S> is +Infinity, not a finite number"},
        {R"(<S><N>1e39</N></S>)", nullptr, 3, "The value of <N> is 1e39, not a finite number"},
        {R"(<S><N>1e30</N></S>)", nullptr, 3, "The value of <N> is 1e30, above 1000: a bound"},
    };
    const StoredNumbers::RealRange within{-1000, 1000, "a bound"};
    for (const StoredNumberCase& c : cases)
        expectStoredNumber(c, [&](StoredNumbers& numbers, const AdvXMLParser::Element& node) {
            // Attributes are read with no bound beyond a float's own, element texts within -1000
            // to 1000. The text 1e39 is therefore outside both limits, and its message shows that
            // the finite check comes before the range; 1e30 is finite and fails on the range.
            return c.attribute ? numbers.real(node, c.attribute, StoredNumbers::kAnyFloat, 3, -1)
                               : numbers.real(node, c.attribute, within, 3, -1);
        });
}
