/*
 * Pins down the two text forms of the math types: a Vector3 as x, y and z attributes of an XML
 * element, and a Matrix4 as rows printed to a stream. The vector tests write into a document in
 * memory and read back, in places into a vector that already holds other numbers, so that a
 * component left untouched would show. One of them also goes through formatted text and the
 * parser.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace AdvXMLParser;
using QX::Matrix4;
using QX::Vector3;

TEST(Vector3Xml, WriteElementAppendsAVector3Child)
{
    Document document("Root");
    Element& root = document.getRootElement();
    Element& child = Vector3(1, 0, 0.5f).writeElement(root);
    EXPECT_EQ(&child, &root.getElement("Vector3"));
    EXPECT_EQ("1.0", child.getAttribute("x").getValue());
    EXPECT_EQ("0.0", child.getAttribute("y").getValue());
    EXPECT_EQ("0.5", child.getAttribute("z").getValue());
    Vector3 read(9, 9, 9);
    read.read(child);
    EXPECT_EQ(Vector3(1, 0, 0.5f), read);
    Vector3(-2.25f, 3, 4).writeElement(root);
    // Index 1 is the second Vector3 child: writing again adds a sibling and leaves the first in
    // place.
    read.read(root.getElement("Vector3", 1));
    EXPECT_EQ(Vector3(-2.25f, 3, 4), read);
}

TEST(Vector3Xml, WriteAttributesReusesThemAndReadTakesMissingAsZero)
{
    Document document("V");
    Element& element = document.getRootElement();
    Vector3(1, 2, 3).writeAttributes(element);
    // A second write returns the same element and replaces the values, so there are three
    // attributes afterwards and not six.
    EXPECT_EQ(&element, &Vector3(4, 5, 6).writeAttributes(element));
    EXPECT_EQ(3u, element.getAttributes().size());
    Vector3 read;
    read.read(element);
    EXPECT_EQ(Vector3(4, 5, 6), read);

    // The attribute bx does not stand in for x: x and z are absent, so both read as 0 and the
    // preset 7s go.
    const auto parsed = Parser().parse(std::string("<V y=\"2.5\" bx=\"3f800000\"/>"));
    read.set(7, 7, 7);
    read.read(parsed->getRootElement());
    EXPECT_EQ(Vector3(0, 2.5f, 0), read);
    read.set(7, 7, 7);
    read.read(parsed->getRootElement().getElement("Missing"));
    EXPECT_EQ(Vector3(0, 0, 0), read);
}

TEST(Vector3Xml, RoundTripThroughTheWrittenText)
{
    Document document("Root");
    Vector3(0.125f, -1e-3f, 12345.5f).writeElement(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, std::nullopt, XMLFormatter::VERBATIM);
    document.write(formatter);
    const auto parsed = Parser().parse(text);
    Vector3 read;
    read.read(parsed->getRootElement().getElement("Vector3"));
    EXPECT_EQ(Vector3(0.125f, -1e-3f, 12345.5f), read);
}

TEST(Matrix4Dump, IdentityIsFourLinesOfFourBlankPrefixedNumbers)
{
    std::ostringstream out;
    std::ostream& returned = out << Matrix4();
    EXPECT_EQ(&out, &returned);
    // Cells are ten columns wide: a blank, then the number left-aligned in nine. One empty line
    // closes the dump.
    const std::string row0 = " 1.0       0.0       0.0       0.0      \n";
    EXPECT_EQ(row0 + " 0.0       1.0       0.0       0.0      \n" + " 0.0       0.0       1.0       0.0      \n"
                  + " 0.0       0.0       0.0       1.0      \n\n",
              out.str());
}

TEST(Matrix4Dump, NegativeAndNaNValuesGetNoBlank)
{
    Matrix4 m;
    // A negative number takes the blank's column and is padded to ten, so the columns still line
    // up.
    m(0, 0) = -2.5f;
    m(0, 1) = std::nanf("");
    m(0, 2) = -0.0f;
    m(3, 0) = 12.0625f;
    std::ostringstream out;
    out << m;
    std::istringstream lines(out.str());
    std::string first, second, third, fourth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    // Negative zero is not below zero: it keeps its blank and its sign.
    EXPECT_EQ("-2.5      nan        -0.0      0.0      ", first);
    EXPECT_EQ(" 12.0625   0.0       0.0       1.0      ", fourth);
}
