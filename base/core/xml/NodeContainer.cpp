/*
 * Keeps the children of an XML node and converts between their text and typed values. A typed
 * setter formats its value and replaces all children with a single text node; the numeric getters
 * parse the combined text strictly and throw an error naming the element when it is no number. On
 * a null node, additions and new values are ignored and numbers read as zero. Code that adds or
 * removes a single child goes through ownChildren first. The free functions at the end do the
 * formatting and parsing independently of the user's locale.
 */
#include "base/core/xml/NodeContainer.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <system_error>
#include <utility>

namespace AdvXMLParser {

NodeContainer::~NodeContainer() = default;

// Takes ownership and returns a plain pointer for further use. If the container is null, the
// passed node is destroyed on return and the result is null.
XMLNode* NodeContainer::addChild(std::unique_ptr<XMLNode> node)
{
    if (!node || isNull(*this))
        return nullptr;
    node->m_parent = this;
    ownChildren().push_back(Children::value_type(node.release()));
    return m_children.back().get();
}

// Adds a separate node even if the last child is text already, or if the text is empty.
void NodeContainer::appendText(std::string text)
{
    if (isNull(*this))
        return;
    ownChildren().push_back(Children::value_type(new Text(this, std::move(text))));
}

// Gives a list that may be changed. Iterators into m_children taken before this call must not be
// used after it, since the children may move.
NodeContainer::Children& NodeContainer::ownChildren()
{
    m_children.makeOwned();
    keepOwnedStorage();
    return m_children;
}

void NodeContainer::releaseStorage()
{
    m_children.release();
}

void NodeContainer::removeChild(const XMLNode* node)
{
    // Looks for the same object, not for equal content. A node that is not a child changes
    // nothing, and the list is not converted for it.
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [node](const Children::value_type& child) { return child.get() == node; });
    if (found == m_children.end())
        return;
    // Owning the children may move them; the place is kept as an index.
    const size_t index = static_cast<size_t>(found - m_children.begin());
    Children& children = ownChildren();
    children.erase(children.begin() + index);
}

void NodeContainer::clear()
{
    m_children.clear();
}

// Appends to what the target already holds. The target must be another container, because adding
// to the list being walked would invalidate the loop.
void NodeContainer::cloneChildrenInto(NodeContainer& target) const
{
    for (const auto& child : m_children)
        target.addChild(child->clone(&target));
}

// Removes element children as well as text. The parameter is a copy, so it may hold text taken
// from one of the children that are cleared.
void NodeContainer::setValue(std::string text)
{
    if (isNull(*this))
        return;
    clear();
    appendText(std::move(text));
}

void NodeContainer::setIntValue(int value)
{
    setValue(formatInt(value));
}

void NodeContainer::setUnsignedValue(unsigned value)
{
    setValue(formatUnsigned(value));
}

void NodeContainer::setBoolValue(bool value)
{
    setValue(formatBool(value));
}

void NodeContainer::setFloatValue(float value)
{
    setValue(formatFloat(value));
}

void NodeContainer::setDoubleValue(double value)
{
    setValue(formatDouble(value));
}

// Only the exact text "true" is true. Unlike the numeric getters, this one does not trim spaces or
// refuse other text.
bool NodeContainer::getBoolValue() const
{
    return getValue() == "true";
}

// Both paths throw, and the numeric getters depend on that: they go on to use the parsed value
// without a further test. For an attribute the error also names the attribute.
void NodeContainer::refuseNumber(const std::string& text, const char* problem) const
{
    // An empty text is shown as such rather than as nothing after "is".
    const std::string shown = text.empty() ? std::string("\"\"") : text;
    const Element& element = owningElement();
    if (isKindOf(ATTRIBUTE_NODE))
        throw InvalidXMLException::impossibleNumber(element, getName(), shown, problem);
    throw InvalidXMLException::impossibleValue(element, shown, problem);
}

// Parsing into a long long first keeps two errors apart: "3.5" is not a whole number, while
// "3000000000" is one that lies beyond an int. Numbers too long even for a long long arrive
// saturated and fail the range test too. A node that exists but is empty is refused.
int NodeContainer::getIntValue() const
{
    if (isNull(*this))
        return 0;
    const std::string text = getValue();
    long long value = 0;
    if (!parseWholeInteger(text, value))
        refuseNumber(text, InvalidXMLException::kNotWholeNumber);
    if (value < INT_MIN || value > INT_MAX)
        refuseNumber(text, InvalidXMLException::kBeyondAnInt);
    return static_cast<int>(value);
}

// The shared strict reading behind the float and double getters; surrounding spaces are accepted,
// trailing text is not.
double NodeContainer::wholeReal() const
{
    if (isNull(*this))
        return 0.0;
    const std::string text = getValue();
    double value = 0.0;
    if (!parseWholeDouble(text, value))
        refuseNumber(text, InvalidXMLException::kNotANumber);
    return value;
}

float NodeContainer::getFloatValue() const
{
    return static_cast<float>(wholeReal());
}

double NodeContainer::getDoubleValue() const
{
    return wholeReal();
}

std::string NodeContainer::concatenatedRawValues() const
{
    std::string value;
    for (const auto& child : m_children)
        value += child->getRawValue();
    return value;
}

std::string NodeContainer::concatenatedValues() const
{
    std::string value;
    for (const auto& child : m_children)
        value += child->getValue();
    return value;
}

void NodeContainer::writeChildren(XMLFormatter& formatter) const
{
    for (const auto& child : m_children)
        child->write(formatter);
}

namespace {

// Writes fixed notation and strips the trailing zeros but one: with six decimals 2.5 goes from
// "2.500000" to "2.5", and 3 from "3.000000" to "3.0".
std::string formatFixed(double value, int decimals)
{
    char buffer[400]; // the largest double in fixed notation needs 309 digits
    // std::to_chars ignores the locale, so the search for a point below works under any user
    // setting. If the buffer were too small, the text would be empty.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    size_t point = text.find('.');
    if (point == std::string::npos)
        return text; // inf and nan
    size_t last = text.find_last_not_of('0');
    if (last == point)
        ++last; // keep one digit after the point
    text.erase(last + 1);
    return text;
}

// Same set as isspace in the "C" locale, without its dependence on the current locale or its
// trouble with negative char values.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string formatInt(int value)
{
    return std::to_string(value);
}

std::string formatUnsigned(unsigned value)
{
    return std::to_string(value);
}

std::string formatBool(bool value)
{
    return value ? "true" : "false";
}

std::string formatFloat(float value)
{
    return formatFixed(static_cast<double>(value), 6);
}

// Rounds to 15 decimals, so reading the text back need not give the identical double:
// 0.30000000000000004 is written as "0.3".
std::string formatDouble(double value)
{
    return formatFixed(value, 15);
}

// Lenient counterpart of parseWholeInteger: reads the leading digits and ignores the rest, so
// "12px" gives 12 and "abc" gives 0, with no sign of failure.
int parseInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Out-of-range values saturate instead of wrapping.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at one above INT_MAX keeps the next multiplication within a long long and still
        // lets "-2147483648" reach INT_MIN. A positive value at the cap is brought down to INT_MAX
        // by the final clamp.
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double parseDouble(std::string_view text)
{
    // strtod under the "C" locale: the same prefix rules as atof, without
    // depending on the user's decimal separator.
    static const locale_t kCLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l needs a terminating null, which a string_view does not promise. Text without a
    // leading number gives 0.0.
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, kCLocale);
}

namespace {

std::string_view withoutCSpaces(std::string_view text)
{
    while (!text.empty() && isCSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Returns false, leaving the value untouched, unless the whole trimmed text is an optional sign
// and digits. A number out of range still counts as whole: it returns true with the value
// saturated, and the caller checks the range.
bool parseWholeInteger(std::string_view text, long long& value)
{
    text = withoutCSpaces(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative))
        text.remove_prefix(1);
    // from_chars takes no sign of its own here: "+-5" is no number.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    unsigned long long magnitude = 0;
    // On overflow std::from_chars still moves the end past all the digits, so the test for
    // trailing text holds for oversized numbers too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (end != text.data() + text.size())
        return false;
    // The magnitude of LLONG_MIN is one above this limit, so "-9223372036854775808" takes the
    // saturating branch and comes out exact, without negating a value that does not fit.
    constexpr auto kLargest = static_cast<unsigned long long>(LLONG_MAX);
    if (error == std::errc::result_out_of_range || magnitude > kLargest)
        value = negative ? LLONG_MIN : LLONG_MAX;
    else
        value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Accepts whatever strtod reads to the end, including "1e3", "inf" and "nan"; "1,5" fails because
// the point is the only decimal separator. The value may have been overwritten even when the
// result is false.
bool parseWholeDouble(std::string_view text, double& value)
{
    static const locale_t kCLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    text = withoutCSpaces(text);
    if (text.empty())
        return false;
    const std::string copy(text);
    char* end = nullptr;
    value = strtod_l(copy.c_str(), &end, kCLocale);
    return end == copy.c_str() + copy.size();
}

} // namespace AdvXMLParser
