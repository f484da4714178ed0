#pragma once

#include "base/math/Vector3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

// Numbers stored exactly: the IEEE 754 bit pattern in hexadecimal beside the
// decimal text, which stays for people and older readers. Reading prefers the
// bit pattern, so every float and double (negative zero, denormals, NaN
// payloads) comes back bit for bit.

// "%08x" of the float's bit pattern: 1.0 gives "3f800000".
std::string floatToHex(float value);
// The leading hexadecimal digits of the text as a bit pattern; a value too
// large for 32 bits reads as ffffffff.
float hexToFloat(const std::string& text);
// Two 8-digit groups, the high half first, separated by a blank.
std::string doubleToHex(double value);
// The high half from the start, the low half from the tenth character on.
double hexToDouble(const std::string& text);

// The hexadecimal attribute, then the decimal one; only the decimal one
// when binary attributes are switched off.
void writeFloatAttribute(AdvXMLParser::Element& element, float value, const std::string& hexName,
                         const std::string& decimalName);
// The hexadecimal attribute when present, else the decimal one when named
// (absent reads as 0), else 0.
float readFloatAttribute(const AdvXMLParser::Element& element, const std::string& hexName,
                         const char* decimalName);

// "value" (decimal) and "bin" (bit pattern).
void writeDoubleAttribute(double value, AdvXMLParser::Element& element);
double readDoubleAttribute(const AdvXMLParser::Element& element);

// Components as x, y, z (, w) with their bit patterns in bx, by, bz (, bw).
void writeVector3Attributes(AdvXMLParser::Element& element, float x, float y, float z);
std::array<float, 3> readVector3Attributes(const AdvXMLParser::Element& element);
void writeVector4Attributes(AdvXMLParser::Element& element, float x, float y, float z, float w);
std::array<float, 4> readVector4Attributes(const AdvXMLParser::Element& element);

// The compact form of mesh data: one child element whose attribute holds the
// bit patterns of all components, each followed by a blank. An empty list
// writes nothing.
void writeVector3ListAsHex(const std::vector<std::array<float, 3>>& list, AdvXMLParser::Element& parent,
                           const std::string& elementName, const std::string& attributeName);
// Empties the list, then reads the attribute's groups three at a time; one
// or two trailing values are dropped.
void readVector3ListFromHex(const AdvXMLParser::Element& element, std::vector<std::array<float, 3>>& list,
                            const std::string& attributeName);
// Empties the list, then reads the vector attributes of every child element
// of that name, in order.
void readVector3ListFromChildren(const AdvXMLParser::Element& element, std::vector<std::array<float, 3>>& list,
                                 const std::string& childName);

// The same three forms over lists of QX::Vector3 (the mesh lists of shapes).
void writeVectorListAsHex(const std::vector<QX::Vector3>& list, AdvXMLParser::Element& parent,
                          const std::string& elementName, const std::string& attributeName);
void readVectorListFromHex(const AdvXMLParser::Element& element, std::vector<QX::Vector3>& list,
                           const std::string& attributeName);
void readVectorListFromChildren(const AdvXMLParser::Element& element, std::vector<QX::Vector3>& list,
                                const std::string& childName);
