#pragma once

#include "base/expr/values/ValuePtr.h"

#include <string>

class BaseEventDispatcher;
class MetaXMLElement;
class PropertySource;

namespace Properties {
class PropertyIteratorType;
}

// Tokens with fixed meanings in property walks: positions in the sorted
// table of XML names.
namespace PropertyTokens {
inline constexpr int kTransformMatrix = 409;
inline constexpr int kVector3 = 436;
inline constexpr int kVi = 440;
inline constexpr int kVj = 449;
inline constexpr int kVk = 450;
inline constexpr int kVp = 451;
inline constexpr int kX = 895;
inline constexpr int kY = 896;
inline constexpr int kZ = 898;
inline constexpr int kUndefined = 899;
} // namespace PropertyTokens

// A handle that walks one thing for the property machinery: a shared
// strategy (never null; the null iterator has the null type) and an untyped
// pointer to the thing. Handles own nothing.
class PropertyIterator {
public:
    // Called with each element of a container; answers whether to go on.
    class CallBack {
    public:
        virtual ~CallBack() = default;
        virtual bool operator()(const PropertyIterator& element) = 0;
    };

    // The null iterator.
    PropertyIterator();
    explicit PropertyIterator(PropertySource* source);
    // Over the object with the standard type of that kind; an unknown kind
    // gives the null iterator.
    PropertyIterator(int kind, void* object);
    PropertyIterator(Properties::PropertyIteratorType* type, void* object);

    bool operator==(const PropertyIterator& other) const = default;

    Properties::PropertyIteratorType* getType() const { return m_type; }
    void* getObject() const { return m_object; }

    ExprParser::ValuePtr getValue(int token) const;
    ExprParser::ValuePtr getShownValue(int token) const;
    PropertyIterator getChildByName(const std::string& name) const;
    PropertyIterator getChild(int token) const;
    void forEach(CallBack& callBack) const;
    bool isSequence() const;
    bool isSet() const;
    bool isNull() const;
    PropertySource* getPropertySource() const;
    int getTypeToken(int token) const;
    // Container edits, each an undoable command of the container: a new
    // element of the kind the definition names, placed after the element
    // that position walks (at the end for the null iterator); removing and
    // renaming the element that an iterator walks. The notifier hears of
    // the change; the owner is the property source holding the container.
    PropertyIterator addElement(BaseEventDispatcher* notifier, const PropertyIterator& position,
                                MetaXMLElement* definition, PropertySource* owner) const;
    void removeElement(BaseEventDispatcher* notifier, const PropertyIterator& element, PropertySource* owner) const;
    void renameElement(BaseEventDispatcher* notifier, const PropertyIterator& element,
                       const std::string& newName) const;
    bool isNameFree(const std::string& name) const;

private:
    Properties::PropertyIteratorType* m_type;
    void* m_object;
};

namespace Properties {

// How one kind of thing is walked; every operation receives the address of
// the handle's object word.
class PropertyIteratorType {
public:
    virtual ~PropertyIteratorType() = default;
    virtual ExprParser::ValuePtr getValue(void* const* object, int token);
    // The value as the property grid shows and takes it (angles in the
    // user's unit, say); getValue's unless the kind says otherwise.
    virtual ExprParser::ValuePtr getShownValue(void* const* object, int token);
    virtual PropertyIterator getChildByName(void* const* object, const std::string& name);
    virtual PropertyIterator getChild(void* const* object, int token);
    virtual void forEach(void* const* object, PropertyIterator::CallBack& callBack);
    virtual bool isSequence(void* const* object);
    virtual bool isSet(void* const* object);
    virtual bool isNull(void* const* object);
    virtual PropertySource* getPropertySource(void* const* object);
    virtual int getTypeToken(void* const* object, int token);
    // The null iterator.
    virtual PropertyIterator addElement(void* const* object, BaseEventDispatcher* notifier,
                                        const PropertyIterator& position, MetaXMLElement* definition,
                                        PropertySource* owner);
    // Do nothing.
    virtual void removeElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                               PropertySource* owner);
    virtual void renameElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                               const std::string& newName);
    // True.
    virtual bool isNameFree(void* const* object, const std::string& name);
};

// The shared type of a kind (0 null, 1 property source, 2 constant text,
// 3 Vector3, 4 Vector4, 6 Matrix4), or null for any other kind.
PropertyIteratorType* getStandardType(int kind);

// The value of a property as the property grid shows it: by its token
// (unless it has none), else through the reflection registries on the
// iterator's property source, the grid's own names first; the null value
// when neither answers.
ExprParser::ValuePtr getPropertyValue(const PropertyIterator& iterator, int token, const std::string& name);

} // namespace Properties
