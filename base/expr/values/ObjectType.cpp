/*
 * Manages values that refer to a scriptable object through a counted container. Allocating starts
 * the count at 1, cloning a handle adds one and returns the same payload word, and releasing takes
 * one off and deletes the container at zero. Naming and XML storage reach the object through
 * getSymbolSource, which gives null for an empty payload. Initial values come from the class
 * factory; defaults are made the same way and cached per type and text for all threads.
 */
#include "base/expr/values/ObjectType.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/threads/RankedMutex.h"
#include "base/core/xml/Element.h"
#include "base/core/persist/LoadableFromXMLBase.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/ValuePtrData.h"

#include <map>

namespace ExprParser {

ObjectType* ObjectType::instance()
{
    static ObjectType* const kType = new ObjectType;
    return kType;
}

ObjectContainer* ObjectType::containerOf(const ValuePtr& h)
{
    // The type is tested first because another type's payload word need not point at a container;
    // a handle without a type gives null too.
    return dynamic_cast<ObjectType*>(h.getType()) ? h.payloadAs<ObjectContainer>() : nullptr;
}

int ObjectType::getKind() const
{
    return 5;
}

SymbolSource* ObjectType::getSymbolSource(const ValuePtr& h)
{
    ObjectContainer* container = h.payloadAs<ObjectContainer>();
    return container ? container->getObject() : nullptr;
}

std::string& ObjectType::getString(std::string& out, const ValuePtr& h)
{
    SymbolSource* object = getSymbolSource(h);
    out = object ? object->getClassName() : std::string();
    return out;
}

Payload ObjectType::clonePayload(const ValuePtr& source)
{
    ObjectContainer* container = source.payloadAs<ObjectContainer>();
    if (container)
        ++container->referenceCount;
    return source.getPayloadWord();
}

void ObjectType::allocatePayload(ValuePtr& h)
{
    auto* container = new ObjectContainer;
    container->referenceCount = 1;
    h.setPayloadPointer(container);
}

void ObjectType::releasePayload(ValuePtr& h)
{
    ObjectContainer* container = h.payloadAs<ObjectContainer>();
    // With two handles the count goes 2, 1, 0, and the second release deletes the container and
    // its object. The payload is then zeroed, so releasing h again does nothing.
    if (container && --container->referenceCount <= 0)
        delete container;
    h.setPayloadWord(0);
}

void ObjectType::assignHandle(ValuePtr& h, const ValuePtr& source)
{
    // The value is fetched in full before h changes, so source may be h itself.
    ValuePtr value;
    source.getValue(value);
    h = std::move(value);
}

void ObjectType::saveToElement(const ValuePtr& h, AdvXMLParser::Element& element)
{
    if (auto* stored = dynamic_cast<LoadableFromXMLBase*>(getSymbolSource(h)))
        stored->saveToElement(element);
}

void ObjectType::loadFromElement(ValuePtr& h, const AdvXMLParser::Element& element)
{
    // Fills the object already held and creates none, so handles sharing the container see the
    // loaded state.
    if (auto* stored = dynamic_cast<LoadableFromXMLBase*>(getSymbolSource(h)))
        stored->loadFromElement(const_cast<AdvXMLParser::Element&>(element));
}

ValuePtr& ObjectType::makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource*, bool,
                                       std::string*)
{
    // The initial-value text is used as a class name; scope, resolveNames and textToClear play no
    // part.
    std::unique_ptr<SymbolSource> instance =
        ClassFactory<SymbolSource>::getInstance().create(declaration.getInitialValue(), nullptr, false);
    if (!instance) {
        out = ValuePtr();
        return out;
    }
    const ValuePtr& current = declaration.getValue();
    if (current.getType())
        instance->copyFrom(current.getType()->getSymbolSource(current));
    // The new container takes ownership, so the unique_ptr lets go only here.
    out = ObjectContainer::makeHandle(this, instance.release());
    return out;
}

const ValuePtr& ObjectType::getDefaultValue(const QXData::ValuePtrData* declaration)
{
    if (declaration) {
        // Kept for the whole run, like the types themselves; the object
        // types derived from this one keep their own entries.
        // Compiled on any thread that reads a declaration: the map is
        // guarded, and the value is made outside the lock (making it may
        // ask for another default).
        static auto* const kByText = new std::map<std::pair<const ObjectType*, std::string>, ValuePtr>;
        static auto* const kByTextLock = new RankedMutex(LockRank::kLeaf, "object defaults lock");
        // The type is part of the key because the handle made below carries this type.
        const auto key = std::make_pair(static_cast<const ObjectType*>(this), declaration->getInitialValue());
        {
            std::lock_guard<RankedMutex> guard(*kByTextLock);
            auto found = kByText->find(key);
            // Map entries do not move when others are inserted, so the returned reference stays
            // good after the lock is gone.
            if (found != kByText->end())
                return found->second;
        }
        ValuePtr value;
        // The qualified call bypasses overrides in derived types.
        ObjectType::makeInitialValue(value, *declaration, nullptr, false, nullptr);
        std::lock_guard<RankedMutex> guard(*kByTextLock);
        // A value another thread stored meanwhile stays the one handed out.
        return kByText->emplace(key, std::move(value)).first->second;
    }
    // Fixed by the first call without a declaration; classes registered later do not change it.
    static const ValuePtr* const kFirstClass = [] {
        const std::vector<std::string> keys = ClassFactory<SymbolSource>::getInstance().getKeys();
        return keys.empty() ? new ValuePtr : new ValuePtr(keys.front().c_str());
    }();
    return *kFirstClass;
}

bool ObjectType::isReadable() const
{
    return false;
}

bool ObjectType::isWritable() const
{
    return false;
}

bool ObjectType::isFunction() const
{
    return false;
}

} // namespace ExprParser
