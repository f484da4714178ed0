/*
 * Lets property code walk unlike things through one small handle made of a shared type object and
 * an untyped pointer. Each forwarding method of the handle passes the address of that pointer to
 * its type, which casts it back to what it knows. getPropertyValue sits on top and falls back to
 * the reflection registries when the handle itself gives no value.
 */
#include "base/expr/values/PropertyIterator.h"

#include "base/math/Matrix4.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/RestrictedType.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <string>

using ExprParser::ValuePtr;
using ExprParser::isBareNullValue;

namespace Properties {

// The base answers describe a thing with no value, children, elements or property source, so a
// kind overrides just what it supports.
ValuePtr PropertyIteratorType::getValue(void* const*, int)
{
    return ValuePtr();
}
// Calls the virtual getValue, so a kind that overrides only that one shows the same value.
ValuePtr PropertyIteratorType::getShownValue(void* const* object, int token)
{
    return getValue(object, token);
}
PropertyIterator PropertyIteratorType::getChildByName(void* const*, const std::string&)
{
    return PropertyIterator();
}
PropertyIterator PropertyIteratorType::getChild(void* const*, int)
{
    return PropertyIterator();
}
void PropertyIteratorType::forEach(void* const*, PropertyIterator::CallBack&) {}
bool PropertyIteratorType::isSequence(void* const*)
{
    return false;
}
bool PropertyIteratorType::isSet(void* const*)
{
    return false;
}
bool PropertyIteratorType::isNull(void* const*)
{
    return false;
}
PropertySource* PropertyIteratorType::getPropertySource(void* const*)
{
    return nullptr;
}
int PropertyIteratorType::getTypeToken(void* const*, int token)
{
    return token;
}
PropertyIterator PropertyIteratorType::addElement(void* const*, BaseEventDispatcher*, const PropertyIterator&,
                                                  MetaXMLElement*, PropertySource*)
{
    return PropertyIterator();
}
void PropertyIteratorType::removeElement(void* const*, BaseEventDispatcher*, const PropertyIterator&,
                                         PropertySource*)
{
}
void PropertyIteratorType::renameElement(void* const*, BaseEventDispatcher*, const PropertyIterator&,
                                         const std::string&)
{
}
bool PropertyIteratorType::isNameFree(void* const*, const std::string&)
{
    return true;
}

// Repeated calls return the same static objects, so handles over the same thing compare equal, as
// their equality compares type pointers. Kind 5 has no case and gives null, which the
// PropertyIterator constructor turns into the null type.
PropertyIteratorType* getStandardType(int kind)
{
    using namespace PropertyIteratorTypes;
    static NullType nullType;
    static PropertySourceType sourceType;
    static ConstStringType stringType;
    static VectorTypeIterator<QX::Vector3> vector3Type;
    static VectorTypeIterator<QX::Vector4> vector4Type;
    static MatrixTypeIterator<QX::Matrix4, 4> matrixType;
    switch (kind) {
    case 0:
        return &nullType;
    case 1:
        return &sourceType;
    case 2:
        return &stringType;
    case 3:
        return &vector3Type;
    case 4:
        return &vector4Type;
    case 6:
        return &matrixType;
    default:
        return nullptr;
    }
}

ValuePtr getPropertyValue(const PropertyIterator& iterator, int token, const std::string& name)
{
    ValuePtr value;
    // A token of 899 (kUndefined) skips the iterator's own value, so the name alone decides.
    if (token != PropertyTokens::kUndefined)
        value = iterator.getShownValue(token);
    if (isBareNullValue(value)) {
        // Kinds that keep the base getPropertySource stop here with the null value.
        if (PropertySource* source = iterator.getPropertySource()) {
            ReflectionRegistry::getSecondaryInstance().getSymbol(value, source, name, nullptr);
            // The main registry is asked only when the secondary one left the value null.
            if (isBareNullValue(value))
                ReflectionRegistry::getInstance().getSymbol(value, source, name, nullptr);
        }
    }
    return value;
}

namespace PropertyIteratorTypes {

ValuePtr PropertySourceType::getValue(void* const* object, int token)
{
    // The object word must have been stored as a PropertySource pointer: a derived pointer turned
    // straight into void* may hold another address under multiple inheritance.
    auto* source = static_cast<PropertySource*>(*object);
    return source ? source->getPropertyValue(token) : ValuePtr();
}
PropertyIterator PropertySourceType::getChildByName(void* const* object, const std::string& name)
{
    auto* source = static_cast<PropertySource*>(*object);
    return source ? source->getChildIteratorByName(name) : PropertyIterator();
}
PropertyIterator PropertySourceType::getChild(void* const* object, int token)
{
    auto* source = static_cast<PropertySource*>(*object);
    return source ? source->getChildIterator(token) : PropertyIterator();
}
PropertySource* PropertySourceType::getPropertySource(void* const* object)
{
    return static_cast<PropertySource*>(*object);
}
int PropertySourceType::getTypeToken(void* const* object, int token)
{
    auto* source = static_cast<PropertySource*>(*object);
    // Without a source the token stands for itself, as in the base type.
    return source ? source->getTypeToken(token) : token;
}

ValuePtr ConstStringType::getValue(void* const* object, int)
{
    // The iterator borrows the string, which must outlive it. The value is built from c_str(), so
    // text after an embedded null character is dropped, and it is made read-only because the
    // string is const.
    auto* text = static_cast<const std::string*>(*object);
    if (!text)
        return ValuePtr();
    ValuePtr value(text->c_str());
    value.makeReadOnly();
    return value;
}

} // namespace PropertyIteratorTypes

} // namespace Properties

PropertyIterator::PropertyIterator() : m_type(Properties::getStandardType(0)), m_object(nullptr) {}

PropertyIterator::PropertyIterator(PropertySource* source)
    : m_type(Properties::getStandardType(1)), m_object(source)
{
}

PropertyIterator::PropertyIterator(int kind, void* object) : PropertyIterator(Properties::getStandardType(kind), object)
{
}

// A null type drops the object as well, so PropertyIterator(5, p) equals PropertyIterator().
// m_type is thus never null, and the forwarding methods below call it unchecked.
PropertyIterator::PropertyIterator(Properties::PropertyIteratorType* type, void* object)
    : m_type(type ? type : Properties::getStandardType(0)), m_object(type ? object : nullptr)
{
}

// Passes the object word as a pointer to const, so a type can change the thing but not which thing
// the handle walks.
ValuePtr PropertyIterator::getValue(int token) const
{
    return m_type->getValue(&m_object, token);
}
ValuePtr PropertyIterator::getShownValue(int token) const
{
    return m_type->getShownValue(&m_object, token);
}
PropertyIterator PropertyIterator::getChildByName(const std::string& name) const
{
    return m_type->getChildByName(&m_object, name);
}
PropertyIterator PropertyIterator::getChild(int token) const
{
    return m_type->getChild(&m_object, token);
}
void PropertyIterator::forEach(CallBack& callBack) const
{
    m_type->forEach(&m_object, callBack);
}
bool PropertyIterator::isSequence() const
{
    return m_type->isSequence(&m_object);
}
bool PropertyIterator::isSet() const
{
    return m_type->isSet(&m_object);
}
bool PropertyIterator::isNull() const
{
    return m_type->isNull(&m_object);
}
PropertySource* PropertyIterator::getPropertySource() const
{
    return m_type->getPropertySource(&m_object);
}
int PropertyIterator::getTypeToken(int token) const
{
    return m_type->getTypeToken(&m_object, token);
}
// The const covers the handle only; the walked container may change. A kind that keeps the base
// version adds nothing and returns the null iterator.
PropertyIterator PropertyIterator::addElement(BaseEventDispatcher* notifier, const PropertyIterator& position,
                                              MetaXMLElement* definition, PropertySource* owner) const
{
    return m_type->addElement(&m_object, notifier, position, definition, owner);
}
void PropertyIterator::removeElement(BaseEventDispatcher* notifier, const PropertyIterator& element,
                                     PropertySource* owner) const
{
    m_type->removeElement(&m_object, notifier, element, owner);
}
void PropertyIterator::renameElement(BaseEventDispatcher* notifier, const PropertyIterator& element,
                                     const std::string& newName) const
{
    m_type->renameElement(&m_object, notifier, element, newName);
}
// True also comes from kinds that keep the base answer, so it does not show that the thing holds
// named elements.
bool PropertyIterator::isNameFree(const std::string& name) const
{
    return m_type->isNameFree(&m_object, name);
}
