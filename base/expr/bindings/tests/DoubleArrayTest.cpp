/*
 * Checks two views of a stored double: the script handle, which works in single precision, and the
 * XML text, which must keep all the bits. The XML tests save an array as children of an element,
 * parse the rendered text and load it back.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/expr/bindings/DoubleArray.h"
#include "base/expr/bindings/DoubleWithProperties.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

using namespace AdvXMLParser;
using ExprParser::ValuePtr;

namespace {

std::string render(const XMLNode& node)
{
    std::string out;
    XMLFormatter formatter(out, std::nullopt, XMLFormatter::VERBATIM);
    node.write(formatter);
    return out;
}

TEST(DoubleArrayTest, ElementHandleIsASinglePrecisionReadWriteReal)
{
    valuetest::registerStandardTypesOnce();
    DoubleWithProperties number{0.25};
    ValuePtr h = number.getHandle();
    ASSERT_NE(nullptr, h.getType());
    EXPECT_TRUE(h.getType()->isWritable());
    EXPECT_EQ(0.25f, h.getType()->getReal(h));
    // A script writing 0.1 stores 0.1f widened.
    h.getType()->assign(h, ValuePtr(0.1f));
    EXPECT_EQ(0.10000000149011612, number.value);
    number.value = 1.0 / 3.0;
    // The member keeps the full double; only the value read through the handle is narrowed.
    EXPECT_EQ(static_cast<float>(1.0 / 3.0), h.getType()->getReal(h));
}

TEST(DoubleArrayTest, RoundTripsThroughXmlTextKeepingFullDoubles)
{
    DoubleArray array;
    // The values are ones that careless formatting loses: a negative zero, a repeating fraction,
    // the smallest denormal and a very large magnitude.
    for (double v : {0.1, -0.0, 1.0 / 3.0, std::numeric_limits<double>::denorm_min(), -1e300})
        array.push_back(v);
    Document document("Gene");
    array.save(document.getRootElement(), "Value");
    const std::string text = render(document);
    const auto parsed = Parser().parse(text);
    DoubleArray loaded;
    // Loading must replace this element; appending would give six entries instead of five.
    loaded.push_back(99.0);
    loaded.load(parsed->getRootElement());
    ASSERT_EQ(array.size(), loaded.size()) << text;
    // Bits are compared because == would accept 0.0 in place of -0.0.
    for (std::size_t i = 0; i < array.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(array[i]), std::bit_cast<std::uint64_t>(loaded[i])) << i;
}

TEST(DoubleArrayTest, LoadingIgnoresChildNamesAndEmptyArraysStayEmpty)
{
    // The text node adds no entry, while Z, which has no value, still counts and loads as 0.
    const auto parsed = Parser().parse(std::string("<A><X value='1.5'/>text<Y value='2'/><Z/></A>"));
    DoubleArray loaded;
    loaded.load(parsed->getRootElement());
    ASSERT_EQ(3u, loaded.size());
    EXPECT_EQ(1.5, loaded[0]);
    EXPECT_EQ(2.0, loaded[1]);
    EXPECT_EQ(0.0, loaded[2]);

    DoubleArray empty;
    Document document("A");
    empty.save(document.getRootElement(), "Value");
    EXPECT_TRUE(document.getRootElement().isEmpty());
    // Loading an element without children must clear the three earlier entries.
    loaded.load(document.getRootElement());
    EXPECT_TRUE(loaded.empty());
}

} // namespace
