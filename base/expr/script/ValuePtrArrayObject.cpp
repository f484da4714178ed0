/*
 * Keeps script values in a vector and exposes it to scripts through the bindings registered at the
 * end. Access by index goes through getElement, which checks the bounds, so the script forms that
 * read and assign an element fail alike on a bad index. Values are read through getValue before
 * they are stored or handed out. XML loading and saving pass each element through a temporary
 * ValuePtrData.
 */
#include "base/expr/script/ValuePtrArrayObject.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/errors/QXException.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <string>

using ExprParser::ValuePtr;

namespace {

void checkIndex(int index, std::size_t size)
{
    // With three elements, 0 to 2 pass while 3 and -1 throw; an empty array refuses every index.
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw QXException("Array bounds violation");
}

} // namespace

ValuePtrArrayObject::~ValuePtrArrayObject() = default;

void ValuePtrArrayObject::setSize(int size)
{
    // A negative count would otherwise reach the vector as a huge one.
    if (size < 0)
        throw QXException("Invalid array size " + std::to_string(size));
    m_elements.resize(static_cast<std::size_t>(size));
}

ValuePtr& ValuePtrArrayObject::getElement(int index)
{
    checkIndex(index, m_elements.size());
    return m_elements[static_cast<std::size_t>(index)];
}

void ValuePtrArrayObject::setElement(int index, const ValuePtr& value)
{
    ValuePtr& element = getElement(index);
    ValuePtr plain;
    value.getValue(plain);
    // The type the element already has carries out the assignment, unlike push, which stores the
    // plain value directly.
    element.getType()->assignHandle(element, plain);
}

ValuePtr ValuePtrArrayObject::push(const ValuePtr& value)
{
    ValuePtr plain;
    value.getValue(plain);
    m_elements.push_back(std::move(plain));
    return value;
}

void ValuePtrArrayObject::clear()
{
    m_elements.clear();
}

ValuePtr ValuePtrArrayObject::getElementValue(int index)
{
    ValuePtr copy;
    getElement(index).getValue(copy);
    return copy;
}

void ValuePtrArrayObject::copyFrom(SymbolSource* other)
{
    // The cast gives null both for a null pointer and for a source of another class; either way
    // the array stays as it was.
    auto* source = dynamic_cast<ValuePtrArrayObject*>(other);
    if (source != nullptr && source != this)
        m_elements = source->m_elements;
}

void ValuePtrArrayObject::loadFromElement(AdvXMLParser::Element& element)
{
    // Collected aside, so an exception from one child leaves the present elements intact; on
    // success they are replaced, not appended to.
    std::vector<ValuePtr> loaded;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        QXData::ValuePtrData stored{ValuePtr()};
        stored.loadFromElement(*it);
        loaded.push_back(stored.getValue());
    }
    m_elements = std::move(loaded);
}

AdvXMLParser::Element& ValuePtrArrayObject::saveToElement(AdvXMLParser::Element& element)
{
    for (const ValuePtr& value : m_elements)
        QXData::ValuePtrData(value).saveToElement(element.addElement("ValuePtr"));
    return element;
}

void ValuePtrArrayObject::registerBindings()
{
    using namespace ExprParser;
    using Self = ValuePtrArrayObject;
    ReflectionRegistry::SymbolTable& symbols =
        ReflectionRegistry::getInstance().getClassSymbols("ValuePtrArrayObject");
    // Writing the property runs setSize, so a script grows or truncates the array by assigning to
    // it.
    addBinding(symbols, "size", ReadWriteMethodType<Self, int, &Self::getSize, int, &Self::setSize>::instance());
    // Bound to getElementValue because getElement returns a reference into the vector, which a
    // later push or resize can invalidate.
    addBinding(symbols, "getElement", FunctionType<Self, ValuePtr, int, &Self::getElementValue>::instance());
    addBinding(symbols, "setElement", Method2Type<Self, int, const ValuePtr&, &Self::setElement>::instance());
    addBinding(symbols, "push", FunctionType<Self, ValuePtr, const ValuePtr&, &Self::push>::instance());
    addBinding(symbols, "clear", Method0Type<Self, &Self::clearElements>::instance());
    ClassFactory<SymbolSource>::getInstance().registerClass<ValuePtrArrayObject>();
}
