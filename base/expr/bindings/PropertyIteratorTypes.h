#pragma once

#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/PropertySource.h"

#include <memory>
#include <type_traits>

// The standard iterator types and the templates for containers of elements.
namespace Properties::PropertyIteratorTypes {

class NullType : public PropertyIteratorType {
public:
    bool isNull(void* const*) override { return true; }
};

class PropertySourceType : public PropertyIteratorType {
public:
    ExprParser::ValuePtr getValue(void* const* object, int token) override;
    PropertyIterator getChildByName(void* const* object, const std::string& name) override;
    PropertyIterator getChild(void* const* object, int token) override;
    PropertySource* getPropertySource(void* const* object) override;
    int getTypeToken(void* const* object, int token) override;
};

// The object is a std::string; every token answers the text, read-only.
class ConstStringType : public PropertyIteratorType {
public:
    ExprParser::ValuePtr getValue(void* const* object, int token) override;
};

// x, y and z as writable reals bound to the components; a fourth component
// has no token. The object is a V or the first of its floats (a matrix row).
template <typename V>
class VectorTypeIterator : public PropertyIteratorType {
    static_assert(std::is_standard_layout_v<V> && sizeof(V) % sizeof(float) == 0 && sizeof(V) >= 3 * sizeof(float),
                  "a vector is walked as its block of floats");

public:
    ExprParser::ValuePtr getValue(void* const* object, int token) override
    {
        auto* components = static_cast<float*>(*object);
        const int index = token == PropertyTokens::kX   ? 0
                          : token == PropertyTokens::kY ? 1
                          : token == PropertyTokens::kZ ? 2
                                                       : -1;
        if (!components || index < 0)
            return ExprParser::ValuePtr();
        ExprParser::ValuePtr h;
        h.setTypeWord(ExprParser::PrimitiveProxyType<float>::instance());
        h.setPayloadPointer(components + index);
        return h;
    }
    int getTypeToken(void* const*, int) override { return PropertyTokens::kVector3; }
};

// Rows of a matrix through "Vi", "Vj", "Vk" and "Vp", each walked as a
// four-number vector.
template <typename M, int N>
class MatrixTypeIterator : public PropertyIteratorType {
public:
    PropertyIterator getChild(void* const* object, int token) override
    {
        M* matrix = static_cast<M*>(*object);
        const int row = token == PropertyTokens::kVi   ? 0
                        : token == PropertyTokens::kVj ? 1
                        : token == PropertyTokens::kVk ? 2
                        : token == PropertyTokens::kVp ? 3
                                                      : -1;
        if (!matrix || row < 0 || row >= N)
            return PropertyIterator();
        return PropertyIterator(4, matrix->data() + N * row);
    }
    int getTypeToken(void* const*, int) override { return PropertyTokens::kTransformMatrix; }
};

} // namespace Properties::PropertyIteratorTypes

namespace Properties {

// How an element of a container becomes an iterator.
struct GetPropertySource {
    static PropertyIterator get(PropertySource* element) { return PropertyIterator(element); }
};

// One object that is not a property source; T says how its fields answer
// tokens through a static getPropertyValue(T&, int token), and, where the
// property grid shows them otherwise, getShownPropertyValue(T&, int token).
template <typename T>
class TerminalParentType : public PropertyIteratorType {
public:
    static TerminalParentType* instance()
    {
        static TerminalParentType* const kType = new TerminalParentType;
        return kType;
    }
    ExprParser::ValuePtr getValue(void* const* object, int token) override
    {
        T* value = static_cast<T*>(*object);
        return value ? T::getPropertyValue(*value, token) : ExprParser::ValuePtr();
    }
    ExprParser::ValuePtr getShownValue(void* const* object, int token) override
    {
        T* value = static_cast<T*>(*object);
        if (!value)
            return ExprParser::ValuePtr();
        if constexpr (requires { T::getShownPropertyValue(*value, token); })
            return T::getShownPropertyValue(*value, token);
        else
            return T::getPropertyValue(*value, token);
    }
};

template <typename T>
struct GetTerminalParent {
    static PropertyIterator get(T* element) { return PropertyIterator(TerminalParentType<T>::instance(), element); }
};

// Elements held by value or by pointer.
struct DeRefValue {
    template <typename E>
    static E* get(E& element)
    {
        return &element;
    }
};
struct DeRefPointer {
    template <typename E>
    static auto get(E& element)
    {
        return &*element;
    }
};

// A vector or set of elements, walked in container order.
template <typename C, typename G, typename D>
class SequenceType : public PropertyIteratorType {
public:
    static SequenceType* instance()
    {
        static SequenceType* const kType = new SequenceType;
        return kType;
    }
    void forEach(void* const* object, PropertyIterator::CallBack& callBack) override
    {
        C* container = static_cast<C*>(*object);
        if (!container)
            return;
        for (auto& element : *container) {
            // Sets hand out const elements; the walk may still edit them.
            auto* address = D::get(const_cast<std::remove_const_t<std::remove_reference_t<decltype(element)>>&>(element));
            if (!callBack(G::get(address)))
                return;
        }
    }
    bool isSequence(void* const*) override { return true; }
};

} // namespace Properties
