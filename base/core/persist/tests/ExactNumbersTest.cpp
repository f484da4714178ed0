/*
 * Checks that floats and doubles keep their exact bits when they pass through XML attributes. A
 * number is written twice, as the hexadecimal digits of its bit pattern and as decimal text, and
 * reading takes the pattern first and falls back to the decimal. The tests build elements in
 * memory, write with one helper and read with its counterpart, then go on to vectors, and to lists
 * held as one hexadecimal attribute or as child elements.
 */
#include "base/core/persist/ExactNumbers.h"

#include "base/core/xml/Element.h"
#include "tests/support/BinaryAttributes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using AdvXMLParser::Element;

namespace {

// Values that decimal text or a plain comparison would blur: the sign of zero, denormals, infinity
// and a NaN whose payload has to survive.
const float kInterestingFloats[] = {
    1.0f,
    -0.0f,
    0.0f,
    0.1f,
    -123.456f,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min() * 77,
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::infinity(),
    std::bit_cast<float>(uint32_t{0x7fc12345}), // NaN with a payload
};


} // namespace

TEST(ExactNumbersTest, FloatAttributesRoundTripBitForBit)
{
    for (float value : kInterestingFloats) {
        Element element(nullptr, "V");
        writeFloatAttribute(element, value, "bv", "v");
        float back = readFloatAttribute(element, "bv", "v");
        // Compared as integers, because NaN is unequal to itself and -0.0f equals 0.0f, so a float
        // comparison would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(back)) << floatToHex(value);
    }
}

TEST(ExactNumbersTest, FloatTextForms)
{
    Element element(nullptr, "V");
    writeFloatAttribute(element, 1.0f, "bx", "x");
    ASSERT_EQ(2u, element.getAttributes().size());
    EXPECT_EQ("bx", element.getAttributes()[0]->getName());
    EXPECT_EQ("3f800000", element.getAttribute("bx").getValue());
    EXPECT_EQ("1.0", element.getAttribute("x").getValue());
    EXPECT_EQ("80000000", floatToHex(-0.0f));
    EXPECT_EQ("00000001", floatToHex(std::numeric_limits<float>::denorm_min()));

    // Reading stops at the first character that is not a hexadecimal digit.
    EXPECT_EQ(1.0f, hexToFloat("3F800000zz"));
    // With no digit at all the pattern is zero, which is 0.0f.
    EXPECT_EQ(0.0f, hexToFloat("zz"));
    // Nine digits do not fit 32 bits and saturate to all ones. That pattern is a NaN, hence the
    // comparison of bits.
    EXPECT_EQ(0xffffffffu, std::bit_cast<uint32_t>(hexToFloat("123456789")));
}

TEST(ExactNumbersTest, ReadingPrefersTheBitPattern)
{
    Element element(nullptr, "V");
    element.addAttribute("x").setValue("5.0");
    EXPECT_EQ(5.0f, readFloatAttribute(element, "bx", "x"));
    EXPECT_EQ(0.0f, readFloatAttribute(element, "bx", nullptr));
    EXPECT_EQ(0.0f, readFloatAttribute(element, "bx", "y"));
    // The pattern says 2.0 while the decimal still says 5.0, so the result shows which one was
    // read.
    element.addAttribute("bx").setValue("40000000");
    EXPECT_EQ(2.0f, readFloatAttribute(element, "bx", "x"));
}

TEST(ExactNumbersTest, OnlyTheDecimalTextIsWrittenWithBinaryAttributesOff)
{
    // Must be constructed before the write, since it turns the hexadecimal attribute off.
    testsupport::BinaryAttributes off(false);
    Element element(nullptr, "V");
    writeFloatAttribute(element, 1.5f, "bx", "x");
    ASSERT_EQ(1u, element.getAttributes().size());
    EXPECT_EQ("1.5", element.getAttribute("x").getValue());
    EXPECT_EQ(1.5f, readFloatAttribute(element, "bx", "x"));
}

TEST(ExactNumbersTest, DoubleAttributes)
{
    Element element(nullptr, "D");
    writeDoubleAttribute(1.0, element);
    EXPECT_EQ("1.0", element.getAttribute("value").getValue());
    // Sixteen digits in two groups, high half first: 1.0 is 3ff00000 followed by a zero low half.
    EXPECT_EQ("3ff00000 00000000", element.getAttribute("bin").getValue());

    const double values[] = {-0.0, 0.1, std::numeric_limits<double>::denorm_min(), -1e300, 1.0 / 3.0};
    for (double value : values) {
        Element e(nullptr, "D");
        writeDoubleAttribute(value, e);
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(readDoubleAttribute(e))) << doubleToHex(value);
    }

    Element decimalOnly(nullptr, "D");
    decimalOnly.addAttribute("value").setValue("2.5");
    EXPECT_EQ(2.5, readDoubleAttribute(decimalOnly));
    // A pattern cut short reads its missing low half as zero.
    EXPECT_EQ(1.0, hexToDouble("3ff00000"));
}

TEST(ExactNumbersTest, VectorAttributes)
{
    Element element(nullptr, "P");
    writeVector3Attributes(element, 1.0f, -0.0f, 2.0f);
    std::vector<std::string> names;
    for (const auto& attribute : element.getAttributes())
        names.push_back(attribute->getName());
    EXPECT_EQ((std::vector<std::string>{"bx", "x", "by", "y", "bz", "z"}), names);
    auto v = readVector3Attributes(element);
    EXPECT_EQ(1.0f, v[0]);
    EXPECT_TRUE(std::signbit(v[1]));
    EXPECT_EQ(2.0f, v[2]);

    Element q(nullptr, "Q");
    writeVector4Attributes(q, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ("40800000", q.getAttribute("bw").getValue());
    auto w = readVector4Attributes(q);
    EXPECT_EQ((std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}), w);

    // Components without an attribute read as zero, here x and z; a null element gives zeros
    // throughout.
    Element decimal(nullptr, "P");
    decimal.addAttribute("y").setValue("3");
    EXPECT_EQ((std::array<float, 3>{0.0f, 3.0f, 0.0f}), readVector3Attributes(decimal));
    EXPECT_EQ((std::array<float, 3>{}), readVector3Attributes(AdvXMLParser::XMLNode::nullElement()));
    EXPECT_EQ((std::array<float, 4>{}), readVector4Attributes(AdvXMLParser::XMLNode::nullElement()));
}

TEST(ExactNumbersTest, VectorListsAsHex)
{
    Element mesh(nullptr, "Mesh");
    writeVector3ListAsHex({}, mesh, "Points", "data");
    EXPECT_TRUE(mesh.isEmpty());

    writeVector3ListAsHex({{1.0f, 0.0f, 2.0f}, {-0.0f, 1.0f, 1.0f}}, mesh, "Points", "data");
    const Element& points = mesh.getElement("Points");
    EXPECT_EQ("3f800000 00000000 40000000 80000000 3f800000 3f800000 ",
              points.getAttribute("data").getRawValue());

    // Starts with an entry so that the test sees the reader replace the list, not append to it.
    std::vector<std::array<float, 3>> list{{9, 9, 9}};
    readVector3ListFromHex(points, list, "data");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ((std::array<float, 3>{1.0f, 0.0f, 2.0f}), list[0]);
    EXPECT_TRUE(std::signbit(list[1][0]));

    Element partial(nullptr, "Points");
    // Four numbers make one vector, and the leftover fourth is dropped. Tabs and repeated blanks
    // separate numbers as well as one blank does.
    partial.addAttribute("data").setValue("3f800000 00000000\t40000000  3f800000 ");
    readVector3ListFromHex(partial, list, "data");
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ((std::array<float, 3>{1.0f, 0.0f, 2.0f}), list[0]);

    readVector3ListFromHex(partial, list, "missing");
    EXPECT_TRUE(list.empty());
}

TEST(ExactNumbersTest, VectorListFromChildren)
{
    Element mesh(nullptr, "Mesh");
    writeVector3Attributes(mesh.addElement("P"), 1, 2, 3);
    // Skipped by its name, so the list gets two vectors from three children.
    mesh.addElement("Other");
    writeVector3Attributes(mesh.addElement("P"), 4, 5, 6);
    std::vector<std::array<float, 3>> list{{9, 9, 9}};
    readVector3ListFromChildren(mesh, list, "P");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ((std::array<float, 3>{1, 2, 3}), list[0]);
    EXPECT_EQ((std::array<float, 3>{4, 5, 6}), list[1]);
}
