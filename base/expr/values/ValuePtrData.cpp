/*
 * Keeps a user variable's stored text and its typed value in step, and links the variable to the
 * property grid, XML and the frame buffer. A change of type or a load ends in createValue, which
 * hands the text to the type object and takes back a value. While a machine runs, the live value
 * stands beside the stored one: recording reads it, playback writes it, and the stored value stays
 * as it was. Two process-wide settings are shared by the variables: the zero-clearing flag, read
 * at each build, and the frame buffer pointer, through which slots are given back.
 */
#include "base/expr/values/ValuePtrData.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/persist/ValuePtrAttribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/values/ObjectType.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"

#include <array>
#include <atomic>
#include <utility>

namespace QXData {

namespace {

std::atomic<bool> clearZeroInitialValues{false};
// Not owned. releaseSlot tests it for null, so a variable that outlives the buffer can still be
// destroyed.
FrameBuffer* variableFrameBuffer = nullptr;

// Object and function values are held by reference; only the other types
// have a value the frame buffer can record and the description can show.
bool isPlainType(ExprParser::ValuePtrType* type)
{
    // A null type counts as not plain, so the type of a moved-from handle may be passed in.
    return type && !dynamic_cast<ExprParser::ObjectType*>(type);
}

} // namespace

// The value stays null although the text is "0", so a later setType("Real") still builds one: it
// compares the value's type as well as the name.
ValuePtrData::ValuePtrData() : m_type(ExprParser::getStandardType(ExprParser::ValueKinds::Real)) {}

// The text member starts as "0" through its initializer, so it is emptied first; otherwise a null
// value would be stored with the text "0".
ValuePtrData::ValuePtrData(const ExprParser::ValuePtr& value) : m_type(value.getType()), m_value(value)
{
    // The null value has no text form.
    m_initialValue.clear();
    if (!ExprParser::isNullValue(value))
        value.getString(m_initialValue);
}

ValuePtrData::ValuePtrData(std::string name, const std::string& typeName, std::string initialValue)
    : m_name(std::move(name)), m_type(nullptr), m_initialValue(std::move(initialValue))
{
    // m_type is null at this point, so setType cannot take its early return and the value is built
    // from the text stored above.
    setType(typeName);
}

// Slot, live-value link and rename reason are absent from the list and so start from their member
// initializers. A new stored field has to be added both here and in operator=.
ValuePtrData::ValuePtrData(const ValuePtrData& other)
    : PropertySource(other), HasBufferedValuePtr(other), LoadableFromXML(other), m_name(other.m_name),
      m_type(other.m_type), m_initialValue(other.m_initialValue), m_value(other.m_value),
      m_propertyType(other.m_propertyType), m_comment(other.m_comment)
{
}

ValuePtrData& ValuePtrData::operator=(const ValuePtrData& other)
{
    if (this == &other)
        return *this;
    // The live value is not touched: a running machine keeps its current value, and the assigned
    // one is seen when a state is next built from this variable.
    PropertySource::operator=(other);
    m_name = other.m_name;
    m_type = other.m_type;
    m_initialValue = other.m_initialValue;
    m_value = other.m_value;
    m_propertyType = other.m_propertyType;
    m_comment = other.m_comment;
    return *this;
}

ValuePtrData::~ValuePtrData()
{
    // The buffer was given this object's address in registerBuffer, so the registration has to end
    // before the object does.
    releaseSlot();
}

void ValuePtrData::changeName(const std::string& name)
{
    // Writing the present name back is accepted even when a reason is set. With the name "speed"
    // and the reason "is read by the code", any other name gives the message "'speed' is read by
    // the code." The check sits here and not in setName, which stores whatever it is given.
    if (name != m_name && !m_nameFollows.empty())
        throw QXException("'" + m_name + "' " + m_nameFollows + ".");
    setName(name);
}

std::string ValuePtrData::getType() const
{
    return m_type ? ExprParser::getKindName(m_type->getKind()) : "";
}

void ValuePtrData::setType(const std::string& typeName)
{
    // Keeps the existing value when nothing would change. The third test matters for a variable
    // whose value was not built yet or failed to build: its type name matches, but the value is of
    // another type and has to be made.
    if (m_type && typeName == getType() && m_value.getType() == m_type)
        return;
    m_type = ExprParser::getStandardTypeByName(typeName);
    // Must stand between the two neighbouring steps: it asks the new type for its default, and
    // createValue then compiles the text it leaves.
    replaceZeroInitialValue();
    createValue(m_value, nullptr, false);
}

void ValuePtrData::replaceZeroInitialValue()
{
    // The match is exact, so "0.0" or " 0" stays as typed. A type whose default is the null value
    // gets an empty text, which ValuePtrType::makeInitialValue takes as "use the default" without
    // running the evaluator.
    if (!m_type || m_initialValue != "0")
        return;
    const ExprParser::ValuePtr fresh(m_type->getDefaultValue(this));
    m_initialValue.clear();
    if (!ExprParser::isNullValue(fresh))
        fresh.getString(m_initialValue);
}

ExprParser::ValuePtr& ValuePtrData::createValue(ExprParser::ValuePtr& out, SymbolSource* scope, bool resolveNames)
{
    if (!m_type) {
        out = ExprParser::ValuePtr();
        return out;
    }
    // The value is built in a local handle because out is usually m_value: the old value stays
    // whole until the new one is complete. Exceptions other than QXException pass through and
    // leave out unchanged.
    try {
        ExprParser::ValuePtr value;
        // When clearing is on, the type gets the address of the same string that the declaration
        // returns as its initial value, so it may empty the text only after it has finished
        // reading it.
        m_type->makeInitialValue(value, *this, scope, resolveNames,
                                 getClearZeroInitialValues() ? &m_initialValue : nullptr);
        out = std::move(value);
    } catch (const QXException& e) {
        // With the user interface up the variable simply stays without a
        // value; the grid shows that.
        if (!UserInterfaceFlag::isSet())
            printConsoleLine("Error creating Variable " + getFullName() + ": " + e.what());
        out = ExprParser::ValuePtr();
    }
    return out;
}

void ValuePtrData::setInitialValue(const std::string& text)
{
    // An unchanged text leaves an Object variable's present object in place, where a rebuild would
    // replace it with a new one.
    if (m_type && m_type->getKind() == ExprParser::ValueKinds::Object && text != m_initialValue) {
        m_initialValue = text;
        createValue(m_value, nullptr, false);
        return;
    }
    m_initialValue = text;
}

void ValuePtrData::setClearZeroInitialValues(bool on)
{
    clearZeroInitialValues = on;
}

bool ValuePtrData::getClearZeroInitialValues()
{
    return clearZeroInitialValues;
}

std::string ValuePtrData::getPropertyDescription()
{
    std::string description = getType() + "   " + m_name;
    // The live value's own type is tested, not m_type, since that is the type getString will be
    // sent to. Without a link the description ends after the name.
    if (m_liveValue && isPlainType(m_liveValue->getType())) {
        std::string live;
        m_liveValue->getString(live);
        description += "   { " + live + " }";
    }
    return description;
}

ValuePtrData& ValuePtrData::getDefaultTypeVariable(int kind)
{
    // Made together on first use and never freed: expressions all over the
    // program point at them until the process ends.
    static std::array<ValuePtrData*, ExprParser::kKindCount>* const kTable = [] {
        auto* made = new std::array<ValuePtrData*, ExprParser::kKindCount>;
        for (int k = 0; k < ExprParser::kKindCount; ++k)
            (*made)[static_cast<std::size_t>(k)] = new ValuePtrData(kDefaultTypeName, ExprParser::getKindName(k), "");
        return made;
    }();
    // The range is tested before the number becomes an index: with kinds 0 to 23, both -1 and 24
    // throw. The table has already been made by then, even for a bad number.
    if (kind < 0 || kind >= ExprParser::kKindCount)
        throw NotFoundException("ValuePtrData", std::to_string(kind));
    return *(*kTable)[static_cast<std::size_t>(kind)];
}

AdvXMLParser::Element& ValuePtrData::saveToElement(AdvXMLParser::Element& element)
{
    writeValuePtrAttribute(element, m_name, "fk");
    // The kind goes out as a number and no "type" or "kw" is written, so loadFromElement takes its
    // compact branch and finds the type by that number.
    element.addAttribute("kg").setIntValue(m_type ? m_type->getKind() : ExprParser::ValueKinds::Null);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "ja", m_initialValue);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "de", m_propertyType);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "gu", m_comment);
    if (m_type)
        m_value.saveToElement(element);
    return element;
}

void ValuePtrData::loadFromElement(AdvXMLParser::Element& element)
{
    std::string kindName;
    // The presence of "type" alone chooses the form; the attributes of the two forms are not
    // mixed.
    if (!AdvXMLParser::XMLNode::isNull(element.getAttribute("type"))) {
        kindName = element.getAttribute("type").getValue();
        m_name = element.getAttribute("name").getValue();
        m_initialValue = element.getAttribute("initialValue").getValue();
        m_propertyType = element.getAttribute("propertyType").getValue();
        m_comment = element.getAttribute("comment").getValue();
    } else {
        kindName = element.getAttribute("kw").getValue();
        readValuePtrAttribute(element, m_name, "fk");
        m_initialValue = element.getAttribute("ja").getValue();
        m_propertyType = element.getAttribute("de").getValue();
        m_comment = element.getAttribute("gu").getValue();
    }
    if (!kindName.empty()) {
        // The value comes from the text just read, also when the variable
        // already held a value of that type (which setType would keep).
        m_value = ExprParser::ValuePtr();
        setType(kindName);
    } else {
        // A kind number that names no standard type leaves the variable
        // without a type and so without a value.
        m_type = ExprParser::getStandardType(element.getAttribute("kg").getIntValue());
        // The same two steps that setType takes after its lookup, in the same order, for a type
        // found by number instead of by name.
        replaceZeroInitialValue();
        createValue(m_value, nullptr, false);
    }
    // Comes last because the type reads into the value that was just built; a build after this
    // would discard what was read.
    if (m_type)
        m_value.loadFromElement(element);
}

void ValuePtrData::setVariableFrameBuffer(FrameBuffer* frameBuffer)
{
    // Swaps the pointer and nothing else: slot numbers held by variables stay as they are, and a
    // later releaseSlot goes to the buffer set at that time.
    variableFrameBuffer = frameBuffer;
}

FrameBuffer* ValuePtrData::getVariableFrameBuffer()
{
    return variableFrameBuffer;
}

void ValuePtrData::releaseSlot()
{
    // Makes a second call harmless, so the destructor and registerBuffer can call this without
    // asking first. The number is forgotten even when no buffer exists to take it back.
    if (m_slot == kNoSlot)
        return;
    if (variableFrameBuffer)
        variableFrameBuffer->unregisterValuePtr(m_slot);
    m_slot = kNoSlot;
}

void ValuePtrData::registerBuffer(FrameBuffer& buffer, bool onlyIfNew)
{
    // A variable holding slot 5 keeps it with onlyIfNew; without it, 5 is given back and the
    // buffer hands out a slot anew.
    if (onlyIfNew && m_slot != kNoSlot)
        return;
    if (!isPlainType(m_type))
        return;
    releaseSlot();
    m_slot = buffer.registerValuePtr(this);
}

void ValuePtrData::restoreFromBuffer(FrameBuffer& buffer)
{
    if (!m_liveValue || m_slot == kNoSlot)
        return;
    applyBufferedValue(buffer.getVisibleIterator().getBufferedValuePtr(m_slot));
}

void ValuePtrData::fillBufferedValue(ExprParser::ValuePtr& out)
{
    // Copy assignment clones a payload that is not plain through its type, so the recorded handle
    // holds its own share.
    out = m_liveValue ? *m_liveValue : m_value;
}

// Without a link the played-back value is dropped; the stored value is not overwritten by
// playback.
void ValuePtrData::applyBufferedValue(const ExprParser::ValuePtr& value)
{
    // A slot the frame never filled gives the null value: the live value
    // keeps what it has rather than losing its type.
    if (m_liveValue && !ExprParser::isNullValue(value))
        *m_liveValue = value;
}

namespace {

using Self = ValuePtrData;
using NameBinding =
    ExprParser::ReadWriteMethodType<Self, const std::string&, static_cast<const std::string& (Self::*)() const>(
                                                                  &Self::getName),
                                    std::string, &Self::changeName>;
using TypeBinding = ExprParser::ReadWriteMethodType<Self, std::string, &Self::getType, std::string, &Self::setType>;
using InitialValueBinding = ExprParser::ReadWriteMethodType<Self, const std::string&, &Self::getInitialValue,
                                                            std::string, &Self::setInitialValue>;
using PropertyTypeBinding = ExprParser::ReadWriteMethodType<Self, const std::string&, &Self::getPropertyType,
                                                            std::string, &Self::setPropertyType>;
using CommentBinding =
    ExprParser::ReadWriteMethodType<Self, const std::string&, &Self::getComment, std::string, &Self::setComment>;
using DescriptionBinding = ExprParser::ReadMethodType<Self, std::string, &Self::getPropertyDescription>;

} // namespace

// Returns a handle bound to this variable, not a copy of the property: reading it runs the getter
// and writing it runs the setter, so a new "name" passes through changeName and may be refused.
// The tokens are looked up once, on the first call. An unknown token gives the null value the
// handle starts with.
ExprParser::ValuePtr ValuePtrData::getPropertyValue(int token)
{
    static const int kNameToken = XMLNames::getToken("name");
    static const int kTypeToken = XMLNames::getToken("type");
    static const int kInitialValueToken = XMLNames::getToken("initialValue");
    static const int kPropertyTypeToken = XMLNames::getToken("propertyType");
    static const int kDescriptionToken = XMLNames::getToken("description");
    ExprParser::ValuePtr handle;
    if (token == kNameToken)
        return NameBinding::instance()->bind(handle, this);
    if (token == kTypeToken)
        return TypeBinding::instance()->bind(handle, this);
    if (token == kInitialValueToken)
        return InitialValueBinding::instance()->bind(handle, this);
    if (token == kPropertyTypeToken)
        return PropertyTypeBinding::instance()->bind(handle, this);
    if (token == kDescriptionToken)
        return DescriptionBinding::instance()->bind(handle, this);
    return handle;
}

int ValuePtrData::mapTypeToken(int token, XMLSchema* schema, MetaXMLElement*& definition)
{
    static const int kInitialValueToken = XMLNames::getToken("initialValue");
    static const int kCreateableToken = XMLNames::getToken("CreateableSymbol");
    if (token != kInitialValueToken)
        return token;
    // Tested before the property type, which therefore has no effect on an Object variable.
    if (m_type && m_type->getKind() == ExprParser::ValueKinds::Object)
        return kCreateableToken;
    // Without a schema, or when the name is not found in it, definition keeps what the caller put
    // there.
    if (!m_propertyType.empty() && schema) {
        if (MetaXMLElement* found = schema->findDefinition(m_propertyType))
            definition = found;
    }
    return token;
}

PropertySource* ValuePtrData::getEmbeddedSource() const
{
    // A moved-from or cleared handle has no type to ask. A type that holds no object answers null,
    // which the cast passes on.
    if (!m_value.getType())
        return nullptr;
    return dynamic_cast<PropertySource*>(m_value.getType()->getSymbolSource(m_value));
}

int ValuePtrData::getTypeToken(int token)
{
    static const int kEmbeddedToken = XMLNames::getToken("EmbeddedObject");
    static const int kWithPropertiesToken = XMLNames::getToken("EmbeddedObjectWithProperties");
    if (!getEmbeddedSource())
        return token;
    // For a value with an embedded object, any token other than the "with properties" one, such as
    // "name", becomes "EmbeddedObject".
    return token == kWithPropertiesToken ? kWithPropertiesToken : kEmbeddedToken;
}

PropertyIterator ValuePtrData::getPropertyIterator()
{
    if (PropertySource* embedded = getEmbeddedSource())
        return PropertyIterator(embedded);
    return PropertyIterator();
}

void ValuePtrData::registerBindings()
{
    ReflectionRegistry::SymbolTable& symbols =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<ValuePtrData>());
    // Goes into the class's symbol table under its own name; getPropertyValue does not answer for
    // "comment".
    addBinding(symbols, "comment", CommentBinding::instance());
}

} // namespace QXData
