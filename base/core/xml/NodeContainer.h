#pragma once

#include "base/core/xml/NodeList.h"
#include "base/core/xml/XMLNode.h"

#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {

// A node with an ordered list of owned children: attributes, elements and
// the document. Also the value helpers that read and write a node's text.
class NodeContainer : public XMLNode {
public:
    using Children = NodeList<XMLNode>;

    using XMLNode::XMLNode;
    ~NodeContainer() override;

    const Children& getChildren() const { return m_children; }
    bool isEmpty() const { return m_children.empty(); }
    unsigned getOrderNumber() const { return m_orderNumber; }

    // Appends an owned child and makes this its parent; returns it. A null
    // node takes no children: the node is discarded and null is returned.
    XMLNode* addChild(std::unique_ptr<XMLNode> node);
    // Appends a new Text child (also for empty text); nothing on a null node.
    void appendText(std::string text);
    // Deletes the child with this identity; unknown nodes are ignored.
    void removeChild(const XMLNode* node);
    void clear();
    void cloneChildrenInto(NodeContainer& target) const;

    // Value setters replace every child by one Text child. On a null node
    // they do nothing, so the shared null nodes stay empty.
    void setValue(std::string text);
    void setIntValue(int value);
    void setUnsignedValue(unsigned value);
    void setBoolValue(bool value);
    void setFloatValue(float value);
    void setDoubleValue(double value);

    // Value getters read getValue(): an element's text is normalised, an
    // attribute's trimmed. A number is the whole text, read independently of
    // the locale: a missing node reads 0, and a present one whose text is
    // not one decimal integer within an int (for an int: "", "abc",
    // "12abc", "1e40") or not one number as strtod reads it (for a real:
    // "", "abc", "1.5e") throws InvalidXMLException::impossibleNumber
    // (impossibleValue for an element's text) naming the element, the
    // attribute and the text, so that no reader takes a word, or the digits
    // before one, as a number. Whether a real is finite is the file's
    // reader's question (refuseNonFiniteNumbers for a scene): a file that
    // may hold "nan" (an individual's fitness) reads it as written.
    std::string getStringValue() const { return getValue(); }
    bool getBoolValue() const;
    int getIntValue() const;
    float getFloatValue() const;
    double getDoubleValue() const;

protected:
    // Frees owned children (a parsed document calls it for nodes it made).
    void releaseStorage() override;
    // Throws the refusal of this node's number text.
    [[noreturn]] void refuseNumber(const std::string& text, const char* problem) const;
    // The whole text as a double.
    double wholeReal() const;
    std::string concatenatedRawValues() const;
    std::string concatenatedValues() const;
    void writeChildren(XMLFormatter& formatter) const;

private:
    friend class Parser;
    friend class FastParser;
    // The children to change: borrowed ones are copied into an array of their
    // own first.
    Children& ownChildren();

    // First, so that it fills the space left at the end of the base.
    unsigned m_orderNumber = 0;
    Children m_children;
};

// Number texts of the file format, independent of the locale.
std::string formatInt(int value);
std::string formatUnsigned(unsigned value);
std::string formatBool(bool value);
// Fixed-point with 6 (float) or 15 (double) decimals, trailing zeros removed
// but one digit after the point kept: 2 -> "2.0", 0.5 -> "0.5".
std::string formatFloat(float value);
std::string formatDouble(double value);
int parseInt(std::string_view text);
double parseDouble(std::string_view text);
// The whole text, white space around it aside, as one decimal integer (an
// optional sign and digits) or one number as strtod reads it: false when it
// is empty or anything else is left, so a bound checks the very number that
// is used. An integer past the range of long long saturates.
bool parseWholeInteger(std::string_view text, long long& value);
bool parseWholeDouble(std::string_view text, double& value);

} // namespace AdvXMLParser
