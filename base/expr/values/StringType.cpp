/*
 * Implements the value type for texts, whose payload word is the address of a std::string built in
 * a block from the type's pool, or 0 for none. Reads go through textOf, which accepts the 0;
 * writes go through ownText, which allocates first. newText and releasePayload are the matching
 * pair that constructs and destroys, so a block must return to the pool it came from. Operations
 * on two values ask each one's type for its text, so mixed kinds work but both need a type.
 */
#include "base/expr/values/StringType.h"

#include "base/core/xml/NodeContainer.h"
#include "base/math/CompareHelpers.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValueText.h"

#include <new>

namespace ExprParser {

namespace {

const std::string kEmptyText;

} // namespace

StringType::StringType() : m_pool(sizeof(std::string), 32, 16) {}

StringType* StringType::instance()
{
    static StringType* const kType = new StringType;
    return kType;
}

const std::string& StringType::textOf(const ValuePtr& h)
{
    const std::string* text = h.payloadAs<std::string>();
    return text ? *text : kEmptyText;
}

std::string& StringType::ownText(ValuePtr& h)
{
    if (!h.getPayloadWord())
        allocatePayload(h);
    return *h.payloadAs<std::string>();
}

Payload StringType::newText(const std::string& text)
{
    void* block = m_pool.allocate();
    // Copying the text may throw; the block then goes back to the pool instead of leaking.
    try {
        return reinterpret_cast<Payload>(new (block) std::string(text));
    } catch (...) {
        m_pool.free(block);
        throw;
    }
}

ValuePtr& StringType::getValue(ValuePtr& out, const ValuePtr& h)
{
    if (&out != &h)
        out = h;
    return out;
}

float StringType::getReal(const ValuePtr& h)
{
    return static_cast<float>(AdvXMLParser::parseDouble(textOf(h)));
}

int StringType::getInt(const ValuePtr& h)
{
    return stringToInt(textOf(h));
}

bool StringType::getBool(const ValuePtr& h)
{
    const std::string& text = textOf(h);
    return text == "true" || text == "TRUE";
}

std::string& StringType::getString(std::string& out, const ValuePtr& h)
{
    out = textOf(h);
    return out;
}

void StringType::setString(ValuePtr& h, const std::string& text)
{
    ownText(h) = text;
}

int StringType::getKind() const
{
    return 3;
}

const ValuePtr& StringType::getDefaultValue(const QXData::ValuePtrData*)
{
    static const ValuePtr* const kEmpty = new ValuePtr("");
    return *kEmpty;
}

ValuePtr& StringType::makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource*, bool,
                                       std::string*)
{
    ValuePtr value(declaration.getInitialValue().c_str());
    out = std::move(value);
    return out;
}

std::string& StringType::getExpressionText(std::string& out, const ValuePtr& h)
{
    out = "\"" + textOf(h) + "\"";
    return out;
}

Payload StringType::clonePayload(const ValuePtr& source)
{
    // A 0 payload is cloned into a real empty string.
    return newText(textOf(source));
}

void StringType::allocatePayload(ValuePtr& h)
{
    h.setPayloadWord(newText(std::string()));
}

void StringType::releasePayload(ValuePtr& h)
{
    if (auto* text = h.payloadAs<std::string>()) {
        // The pool hands out raw blocks, so the string must be destroyed before its block is
        // freed; zeroing the word lets the handle read as empty afterwards.
        text->~basic_string();
        m_pool.free(text);
    }
    h.setPayloadWord(0);
}

void StringType::assign(ValuePtr& h, const ValuePtr& source)
{
    std::string text;
    // Fetched before h is touched, so a source whose type throws leaves h unchanged.
    source.getType()->getString(text, source);
    ownText(h) = std::move(text);
}

bool StringType::equals(const ValuePtr& a, const ValuePtr& b)
{
    // Two buffers, as both texts must be alive at the comparison.
    std::string first, second;
    return a.getType()->getString(first, a) == b.getType()->getString(second, b);
}

void StringType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    std::string tail;
    b.getType()->getString(tail, b);
    // Adding a handle holding "ab" to itself gives "abab", since tail is a copy.
    ownText(a) += tail;
}

void StringType::assertEqual(const ValuePtr& a, const ValuePtr& b, double)
{
    std::string first, second;
    compareStringsOrThrow(a.getType()->getString(first, a), b.getType()->getString(second, b), "StringValue");
}

} // namespace ExprParser
