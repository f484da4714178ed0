/*
 * Turns floats and doubles into hexadecimal bit patterns and back, and stores single numbers,
 * vectors and vector lists with them in XML. The vector functions go through the float attribute
 * functions one component at a time, so the choice between exact and decimal form is made there
 * for each component. Lists have two layouts: one long attribute of patterns, or one child element
 * per vector. Templates hold the list code once for both vector types, and the public list
 * functions forward to them.
 */
#include "base/core/persist/ExactNumbers.h"

#include "base/core/persist/HexListGroups.h"
#include "base/core/util/StringUtils.h"

#include "base/core/xml/Element.h"
#include "base/core/persist/BinaryAttributesSwitch.h"

#include <bit>
#include <cstdio>

namespace {

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

// Leading hexadecimal digits from the position; saturates at 32 bits.
uint32_t parseHex32(const std::string& text, size_t position)
{
    // Text without a leading digit gives 0. The limit is tested after each digit, so the 64-bit
    // value stays below 37 bits and cannot overflow, however long the text is.
    uint64_t value = 0;
    for (size_t i = position; i < text.size(); ++i) {
        int digit = hexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xffffffffu)
            return 0xffffffffu;
    }
    return static_cast<uint32_t>(value);
}

std::string hex32(uint32_t bits)
{
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

bool hasAttribute(const Element& element, const std::string& name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

// Both arrays share one index: a component's decimal and hexadecimal names must stand at the same
// place. Vectors of three use the first three entries.
const char* const kDecimalNames[] = {"x", "y", "z", "w"};
const char* const kHexNames[] = {"bx", "by", "bz", "bw"};

} // namespace

std::string floatToHex(float value)
{
    return hex32(std::bit_cast<uint32_t>(value));
}

float hexToFloat(const std::string& text)
{
    return std::bit_cast<float>(parseHex32(text, 0));
}

std::string doubleToHex(double value)
{
    // The halves are split by shifting, so the text does not depend on the machine's byte order:
    // 1.0 gives "3ff00000 00000000".
    uint64_t bits = std::bit_cast<uint64_t>(value);
    return hex32(static_cast<uint32_t>(bits >> 32)) + " " + hex32(static_cast<uint32_t>(bits));
}

double hexToDouble(const std::string& text)
{
    uint64_t high = parseHex32(text, 0);
    // Eight digits and the blank fill positions 0 to 8, so the low half starts at 9. A text with
    // the high half alone gets a low half of 0: "3ff00000" still reads as 1.0.
    uint64_t low = text.size() > 9 ? parseHex32(text, 9) : 0;
    return std::bit_cast<double>(high << 32 | low);
}

void writeFloatAttribute(Element& element, float value, const std::string& hexName, const std::string& decimalName)
{
    // The switch drops only the exact form: without the decimal text the
    // value would be lost from the file.
    if (BinaryAttributesSwitch::isOn())
        element.addAttribute(hexName).setValue(floatToHex(value));
    element.addAttribute(decimalName).setFloatValue(value);
}

float readFloatAttribute(const Element& element, const std::string& hexName, const char* decimalName)
{
    // The bit pattern wins even if the decimal text differs, so editing the decimal by hand has no
    // effect while the hexadecimal attribute is there.
    if (hasAttribute(element, hexName))
        return hexToFloat(element.getAttribute(hexName).getValue());
    // A null name means the caller has no decimal form to fall back on.
    if (decimalName)
        return element.getAttribute(decimalName).getFloatValue();
    return 0.0f;
}

void writeDoubleAttribute(double value, Element& element)
{
    // Both forms are written here without asking BinaryAttributesSwitch.
    element.addAttribute("value").setDoubleValue(value);
    element.addAttribute("bin").setValue(doubleToHex(value));
}

double readDoubleAttribute(const Element& element)
{
    if (hasAttribute(element, "bin"))
        return hexToDouble(element.getAttribute("bin").getValue());
    return element.getAttribute("value").getDoubleValue();
}

void writeVector3Attributes(Element& element, float x, float y, float z)
{
    const float values[] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        writeFloatAttribute(element, values[i], kHexNames[i], kDecimalNames[i]);
}

std::array<float, 3> readVector3Attributes(const Element& element)
{
    std::array<float, 3> values{};
    // A null element gives a zero vector, so callers may pass the result of a failed element
    // lookup.
    if (XMLNode::isNull(element))
        return values;
    for (int i = 0; i < 3; ++i)
        values[i] = readFloatAttribute(element, kHexNames[i], kDecimalNames[i]);
    return values;
}

void writeVector4Attributes(Element& element, float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    for (int i = 0; i < 4; ++i)
        writeFloatAttribute(element, values[i], kHexNames[i], kDecimalNames[i]);
}

std::array<float, 4> readVector4Attributes(const Element& element)
{
    std::array<float, 4> values{};
    if (XMLNode::isNull(element))
        return values;
    for (int i = 0; i < 4; ++i)
        values[i] = readFloatAttribute(element, kHexNames[i], kDecimalNames[i]);
    return values;
}

namespace {

// Both list forms index their components the same way.
template <typename Vector>
void writeListAsHex(const std::vector<Vector>& list, Element& parent, const std::string& elementName,
                    const std::string& attributeName)
{
    if (list.empty())
        return;
    std::string text;
    // Three components of eight digits and a blank take 27 characters per vector, so the text
    // grows without reallocating.
    text.reserve(list.size() * 27);
    for (const auto& vector : list)
        for (int i = 0; i < 3; ++i) {
            text += floatToHex(vector[i]);
            text += ' ';
        }
    parent.addElement(elementName).addAttribute(attributeName).setValue(text);
}

template <typename Vector>
void readListFromHex(const Element& element, std::vector<Vector>& list, const std::string& attributeName)
{
    list.clear();
    if (!hasAttribute(element, attributeName))
        return;
    const std::string text = element.getAttribute(attributeName).getValue();
    Vector vector{};
    // Counts the components of the vector being filled. Seven groups make two vectors; the seventh
    // value stays in the unfinished vector and is not added.
    int filled = 0;
    forEachHexListGroup(text, [&](std::string_view group) {
        vector[filled++] = hexToFloat(std::string(group));
        if (filled == 3) {
            list.push_back(vector);
            filled = 0;
        }
        return true;
    });
}

template <typename Vector>
void readListFromChildren(const Element& element, std::vector<Vector>& list, const std::string& childName)
{
    list.clear();
    for (const auto& child : element.getChildren()) {
        // The kind is tested first because the cast to Element below is valid for element nodes
        // alone. Children of other names are passed over.
        if (child->isKindOf(XMLNode::ELEMENT_NODE) && child->getName() == childName) {
            const std::array<float, 3> values = readVector3Attributes(static_cast<const Element&>(*child));
            list.push_back(Vector{values[0], values[1], values[2]});
        }
    }
}

} // namespace

// The functions from here on give the templates fixed signatures for std::array and QX::Vector3,
// so the template code can stay private to this source. A change to the stored layout belongs in
// the templates, where it reaches both types.
void writeVector3ListAsHex(const std::vector<std::array<float, 3>>& list, Element& parent,
                           const std::string& elementName, const std::string& attributeName)
{
    writeListAsHex(list, parent, elementName, attributeName);
}

void readVector3ListFromHex(const Element& element, std::vector<std::array<float, 3>>& list,
                            const std::string& attributeName)
{
    readListFromHex(element, list, attributeName);
}

void readVector3ListFromChildren(const Element& element, std::vector<std::array<float, 3>>& list,
                                 const std::string& childName)
{
    readListFromChildren(element, list, childName);
}

void writeVectorListAsHex(const std::vector<QX::Vector3>& list, Element& parent, const std::string& elementName,
                          const std::string& attributeName)
{
    writeListAsHex(list, parent, elementName, attributeName);
}

void readVectorListFromHex(const Element& element, std::vector<QX::Vector3>& list, const std::string& attributeName)
{
    readListFromHex(element, list, attributeName);
}

void readVectorListFromChildren(const Element& element, std::vector<QX::Vector3>& list, const std::string& childName)
{
    readListFromChildren(element, list, childName);
}
