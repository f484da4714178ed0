#pragma once

#include "base/core/framebuffer/HasBufferedValuePtr.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ValuePtr.h"

#include <string>
#include <utility>

class FrameBuffer;

namespace AdvXMLParser {
class Element;
}

namespace ExprParser {
class ValuePtrType;
}

namespace QXData {

// A named, typed user variable: the variables of a behaviour state, the
// parameters of a behaviour event, the variables of an evolution setup and
// the locals the expression parser declares. It keeps a name, a standard
// value type chosen by kind name, the initial-value text its value is built
// from, that value, the schema definition the property grid describes the
// value with, and a comment. While a state machine runs, the variable is
// linked to the live value in the run-time state's name table, so that the
// editor and the frame buffer see the live value.
class ValuePtrData : public PropertySource, public HasBufferedValuePtr, public LoadableFromXML {
public:
    static constexpr int kNoSlot = -1;
    // The name every prototype of getDefaultTypeVariable carries.
    static constexpr const char* kDefaultTypeName = "defaultType";

    // No name, the Real type, initial value "0", no value yet.
    ValuePtrData();
    // The stored form of any value: no name, the value's type, its text as
    // the initial value and a copy of the value.
    explicit ValuePtrData(const ExprParser::ValuePtr& value);
    // Stores the name and text, then setType(typeName), which builds the
    // value.
    ValuePtrData(std::string name, const std::string& typeName, std::string initialValue);
    // A copy starts without a buffer slot and without a live-value link: the
    // slot's registration and the live value belong to the source, which
    // still uses them.
    ValuePtrData(const ValuePtrData& other);
    // Copies the stored fields; this variable keeps its own slot and link.
    ValuePtrData& operator=(const ValuePtrData& other);
    // Gives the buffer slot back.
    ~ValuePtrData() override;

    const std::string& getName() override { return m_name; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Why the variable keeps its name, when its holder finds it by that name
    // and nothing follows a rename (a behaviour event's parameter, which the
    // behaviour's code reads by name): the rest of the sentence that begins
    // with the name. Empty for a variable whose name is the person's. It
    // belongs to the holder: a copy starts without it, an assignment keeps
    // the target's.
    const std::string& getNameFollows() const { return m_nameFollows; }
    void setNameFollows(std::string why) { m_nameFollows = std::move(why); }
    // The "name" property: setName, but a variable whose name follows
    // another's refuses any other name with a QXException telling why.
    void changeName(const std::string& name);
    const std::string& getComment() const { return m_comment; }
    void setComment(const std::string& comment) { m_comment = comment; }
    const std::string& getPropertyType() const { return m_propertyType; }
    void setPropertyType(const std::string& name) { m_propertyType = name; }
    const std::string& getInitialValue() const { return m_initialValue; }
    // Stores the text. Only an Object variable rebuilds its value at once
    // (the text names the class to create); the others are rebuilt when a
    // run-time state is built.
    void setInitialValue(const std::string& text);

    // The standard type; null only when a stored kind number named none.
    ExprParser::ValuePtrType* getValueType() const { return m_type; }
    const ExprParser::ValuePtr& getValue() const { return m_value; }

    // The kind name of the value type ("Real", "Vector", ...); empty when no
    // type is set.
    std::string getType() const;
    // The standard type of that kind name (Real when no kind has the name).
    // An initial value of exactly "0" becomes the new type's default text
    // (empty when the type has no default value); then the value is built.
    void setType(const std::string& typeName);

    // out := the value the type builds from this variable, compiling the
    // initial-value text with the scope (names resolved only with
    // resolveNames), or the null value when there is no type. An error on
    // the way gives the null value and, while the program runs without its
    // user interface, the console line "Error creating Variable <full
    // name>: <message>". While clearing is on, an initial-value text that
    // only spells the default zero is emptied.
    ExprParser::ValuePtr& createValue(ExprParser::ValuePtr& out, SymbolSource* scope, bool resolveNames);

    // Process-wide clearing of zero initial-value texts (off by default).
    static void setClearZeroInitialValues(bool on);
    static bool getClearZeroInitialValues();

    // The type, the name and, while linked to a live value of a plain type,
    // that value: "Real   speed   { 2.5 }".
    std::string getPropertyDescription();

    // The prototype variable of a value kind (0 to 23): named
    // "defaultType", of that kind's type, without initial-value text. All
    // are made on the first call, which must come after the standard types
    // are registered, and live as long as the process. NotFoundException
    // for any other number.
    static ValuePtrData& getDefaultTypeVariable(int kind);

    // Writes "fk" (the name, through the name writer), "kg" (the kind
    // number), then "ja", "de" and "gu" (initial value, property type,
    // comment) when set, then the value in its type's own element form.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Reads the long form ("type", "name", "initialValue", "propertyType",
    // "comment") when the element has "type", else the compact form ("kw"
    // or "kg", "fk" through the name reader, "ja", "de", "gu"); builds the
    // value from the text (no scope, names not resolved), then lets the
    // value's type read its own contents.
    void loadFromElement(AdvXMLParser::Element& element) override;

    // The frame buffer that holds the variables' recorded values, program
    // wide; the World sets it while it runs and clears it after.
    static void setVariableFrameBuffer(FrameBuffer* frameBuffer);
    static FrameBuffer* getVariableFrameBuffer();

    // The variable's slot in the variable frame buffer, or noSlot.
    int getSlot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }
    // Gives the slot back to the variable frame buffer when the variable
    // holds one and the buffer exists; the variable holds none after.
    void releaseSlot();

    // The live value in a run-time state's name table (not owned), or null
    // while no machine runs.
    ExprParser::ValuePtr* getLiveValue() const { return m_liveValue; }
    void setLiveValue(ExprParser::ValuePtr* value) { m_liveValue = value; }

    // Takes a slot in the buffer for a variable of a plain type (not object
    // or function); with onlyIfNew a variable that holds a slot keeps it. A
    // slot held before is given back first, so the buffer never keeps a
    // registration this variable no longer releases.
    void registerBuffer(FrameBuffer& buffer, bool onlyIfNew);
    // Copies the value the buffer shows for the slot (its visible frame)
    // into the live value; nothing without a live value or a slot.
    void restoreFromBuffer(FrameBuffer& buffer);
    // The value recorded for the slot: the live value when linked, else the
    // variable's own value.
    void fillBufferedValue(ExprParser::ValuePtr& out) override;
    // A value played back reaches the live value when linked.
    void applyBufferedValue(const ExprParser::ValuePtr& value) override;

    // Property grid: "name", "type", "initialValue", "propertyType" and the
    // read-only "description"; nothing for other tokens.
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // "initialValue" of an Object variable is described as
    // "CreateableSymbol"; otherwise a set property type names the schema
    // definition that describes the initial value.
    int mapTypeToken(int token, XMLSchema* schema, MetaXMLElement*& definition) override;
    // A value holding an object with properties is shown embedded: as
    // "EmbeddedObjectWithProperties" when that word is asked, else as
    // "EmbeddedObject", iterating over the object's properties.
    int getTypeToken(int token) override;
    PropertyIterator getPropertyIterator() override;

    // Publishes "comment" for scripts. Runs once per process, from
    // registerBaseClasses; a second run throws DuplicateNameException.
    static void registerBindings();

private:
    // The object the value holds when that object has properties; else null.
    PropertySource* getEmbeddedSource() const;
    // setType's rewrite of an initial value of exactly "0".
    void replaceZeroInitialValue();

    std::string m_name;
    ExprParser::ValuePtrType* m_type;
    std::string m_initialValue = "0";
    ExprParser::ValuePtr m_value;
    std::string m_propertyType;
    std::string m_comment;
    std::string m_nameFollows;
    int m_slot = kNoSlot;
    ExprParser::ValuePtr* m_liveValue = nullptr;
};

} // namespace QXData
