#pragma once

#include "base/expr/values/ValuePtr.h"

#include <string>

class FrameBuffer;
class SymbolSource;

namespace AdvXMLParser {
class Element;
}

namespace ExprParser {
class ValuePtrType;
}

namespace QXData {

// A user variable: a name, a standard value type, the initial-value text
// its value is built from, and the current value.
class ValuePtrData {
public:
    // Stores the name and text, then sets the type by kind name, which
    // builds the value.
    ValuePtrData(std::string name, const std::string& typeName, std::string initialValue);

    const std::string& getName() const { return m_name; }
    const std::string& getInitialValue() const { return m_initialValue; }
    // The standard type; null when no type is set.
    ExprParser::ValuePtrType* getValueType() const { return m_type; }
    const ExprParser::ValuePtr& getValue() const { return m_value; }

    // Stores the text; a changed text rebuilds the value when a type is set.
    void setInitialValue(const std::string& text);
    const std::string& getComment() const { return m_comment; }
    void setComment(const std::string& comment) { m_comment = comment; }

    // The shared record of a kind (0 to 23): named "defaultType", typed by
    // the kind's name, without initial-value text. All are made on the first
    // call, which must come after the standard types are registered, and
    // live as long as the process. Null for a number outside 0..23.
    static ValuePtrData* getDefaultTypePrototype(int kind);

    // The kind name of the value type ("Real", "Vector", ...); empty when no
    // type is set.
    std::string getType() const;
    // The standard type of that kind name (Real when no kind has the name);
    // a changed type rebuilds the value.
    void setType(const std::string& typeName);

    // out := the value the type builds from this declaration, or the null
    // value when there is no type. An error on the way is printed as
    // "Error creating Variable <name>: <message>" (unless errors are quiet)
    // and gives the null value. While clearing is on, an initial-value text
    // that only spells the default zero is emptied.
    ExprParser::ValuePtr& createValue(ExprParser::ValuePtr& out, SymbolSource* scope, bool resolveNames);

    // Process-wide switches: clearing of zero initial-value texts (off by
    // default) and quiet errors (off by default).
    static void setClearZeroInitialValues(bool on);
    static bool getClearZeroInitialValues();
    static void setQuietErrors(bool on);
    static bool getQuietErrors();

    // The stored form of any value: no name, the value's type, its text as
    // the initial value and a copy of the value.
    explicit ValuePtrData(const ExprParser::ValuePtr& value);
    // Writes "fk" (the name, when set), "kg" (the kind number), "ja" (the
    // initial-value text, when set), "gu" (the comment, when set), then the
    // value in its type's own element form.
    void saveToElement(AdvXMLParser::Element& element) const;
    // Reads the long form ("type", "name", "initialValue", "comment") when
    // the element has "type", else the compact form ("kw" or "kg", "fk",
    // "ja", "gu"); builds the value from the text (no scope, names not
    // resolved), then lets the value's type read its own contents.
    void loadFromElement(const AdvXMLParser::Element& element);

    // The frame buffer that holds the variables' recorded values, program
    // wide; the World sets it while it runs and clears it after.
    static void setVariableFrameBuffer(FrameBuffer* frameBuffer);
    static FrameBuffer* getVariableFrameBuffer();

    static constexpr int noSlot = -1;
    // The variable's slot in the variable frame buffer, or noSlot.
    int getSlot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }
    // Gives the slot back to the variable frame buffer when the variable
    // holds one and the buffer exists; the variable holds none after.
    void releaseSlot();

private:
    std::string m_name;
    ExprParser::ValuePtrType* m_type = nullptr;
    std::string m_initialValue;
    ExprParser::ValuePtr m_value;
    std::string m_comment;
    int m_slot = noSlot;
};

} // namespace QXData
