/*
 * Gives the property tests a small object tree and publishes its accessors to the reflection
 * registry. A Probe owns its Settings, Ghost and Items by value and hands them out as
 * PropertyIterators that point into itself, so it must outlive them. The item container is reached
 * through ItemSetType, one shared instance whose call list keeps growing across probes and tests.
 * Call registerBindings before looking up a name that it binds.
 */
#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Objects described by the schema fixture "properties.xsd", their bindings
// and a recording stand-in for an undoable name-keyed container.
namespace propertytest {

// Building the std::string first turns the + into a string concatenation, which two string
// literals would not allow.
inline const std::string kSchemaFile = std::string(KESTROVA_TEST_DATA_DIR) + "/schema/properties.xsd";

// The two fields are reached by different routes: registerBindings binds gain by name, while
// enabled is served by getPropertyValue under a number.
class Settings : public PropertySource {
public:
    float getGain() const { return gain; }
    void setGain(float value) { gain = value; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    // Defined after EnabledRW further down, because that alias takes the addresses of members of
    // this class.
    ExprParser::ValuePtr getPropertyValue(int token) override;

    float gain = 0.5f;
    bool enabled = true;
};

class Ghost : public PropertySource {
public:
    int getDepth() const { return depth; }
    void setDepth(int value) { depth = value; }
    int depth = 3;
};

// One string serves both as the item's property and as its identity in the set, so setting the
// property also changes what isNameFree compares.
class Item : public PropertySource {
public:
    explicit Item(std::string n, float w) : name(std::move(n)), weight(w) {}
    const std::string& getItemName() const { return name; }
    void setItemName(const std::string& value) { name = value; }
    float getWeight() const { return weight; }
    void setWeight(float value) { weight = value; }
    // Answers callers that hold only a PropertySource, with the same string that getItemName gives
    // to the "name" binding.
    const std::string& getName() override { return name; }

    std::string name;
    float weight;
};

using Items = std::vector<std::unique_ptr<Item>>;

// What the real undoable set does, minus the commands: it records each
// request and carries out renames, so the view can be checked.
class ItemSetType : public Properties::PropertyIteratorType {
public:
    // One request as it arrived. The meaning of text depends on what: for "add" it is the name of
    // the definition, for "rename" the new name, and for "remove" it is empty. For "add", element
    // is the position passed in, not a new item. A rename has no owner, so that field is null. The
    // raw pointers keep nothing alive and serve for comparison.
    struct Call {
        std::string what;
        BaseEventDispatcher* notifier = nullptr;
        void* element = nullptr;
        std::string text;
        PropertySource* owner = nullptr;
    };

    // The instance is allocated once and not deleted, so iterators that hold its address stay
    // valid until the program ends. All users also share calls, so a test that checks the number
    // of requests must know what the list held beforehand.
    static ItemSetType& instance()
    {
        static ItemSetType* const kType = new ItemSetType;
        return *kType;
    }

    // The argument is the address of a pointer, and that pointer leads to the Items vector, hence
    // the one dereference before the cast. The walk follows vector order and ends as soon as the
    // callback returns false. The callback must not add or erase items, since that would
    // invalidate the running loop.
    void forEach(void* const* object, PropertyIterator::CallBack& callBack) override
    {
        for (auto& item : *static_cast<Items*>(*object)) {
            if (!callBack(PropertyIterator(item.get())))
                return;
        }
    }
    bool isSequence(void* const*) override { return true; }
    bool isSet(void* const*) override { return true; }
    // The comparison is exact and counts every item, including one about to be renamed. With
    // "alpha" and "beta" in the set, "alpha" is taken while "Alpha" is free. An empty set leaves
    // every name free.
    bool isNameFree(void* const* object, const std::string& name) override
    {
        const Items& items = *static_cast<Items*>(*object);
        return std::none_of(items.begin(), items.end(), [&](const auto& item) { return item->name == name; });
    }
    // Only notes the request: the vector keeps its size and the returned iterator is a default
    // one, so a caller gets no new element to work with. A null definition is recorded as an empty
    // text.
    PropertyIterator addElement(void* const*, BaseEventDispatcher* notifier, const PropertyIterator& position,
                                MetaXMLElement* definition, PropertySource* owner) override
    {
        calls.push_back({"add", notifier, position.getObject(), definition ? definition->getName() : "", owner});
        return PropertyIterator();
    }
    // The item stays in the vector, so pointers to it remain valid after the request.
    void removeElement(void* const*, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       PropertySource* owner) override
    {
        calls.push_back({"remove", notifier, element.getObject(), "", owner});
    }
    // Does not ask isNameFree itself: a name that is already taken is written as well, so the
    // check belongs to the caller.
    void renameElement(void* const*, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       const std::string& newName) override
    {
        calls.push_back({"rename", notifier, element.getObject(), newName, nullptr});
        // The cast is unchecked and relies on the element wrapping an Item, as those handed out by
        // forEach do.
        static_cast<Item*>(element.getPropertySource())->name = newName;
    }

    std::vector<Call> calls;
};

// Holds the items through unique_ptr and therefore cannot be copied. Each Item has its own
// allocation, so its address survives growth of the vector, whereas the addresses of settings,
// ghost and items are tied to this object.
class Probe : public PropertySource {
public:
    explicit Probe(std::string n = "probe1") : name(std::move(n))
    {
        // The two starting names differ, so the set begins without duplicates and has one taken
        // name to try against the other item.
        items.push_back(std::make_unique<Item>("alpha", 1.0f));
        items.push_back(std::make_unique<Item>("beta", 2.0f));
    }
    const std::string& getName() override { return name; }

    const std::string& getCaption() const { return caption; }
    void setCaption(const std::string& value) { caption = value; }
    float getLevel() const { return level; }
    void setLevel(float value)
    {
        // Throwing before the assignment leaves the old level in place. The limit itself is
        // allowed: 1000 is stored, while 1000.5 is refused and a fresh probe stays at 12.345.
        if (value > 1000.0f)
            throw QXException("Level out of range");
        level = value;
    }
    int getSize() const { return size; }
    void setSize(int value) { size = value; }
    int getOffset() const { return offset; }
    // An offset the probe's own rule refuses though the row's range holds
    // it, with a reason of two lines.
    static constexpr int kRefusedOffset = 13;
    void setOffset(int value)
    {
        // A refused write changes nothing: a fresh probe given 13 still has offset -5, while 12
        // and 14 are stored.
        if (value == kRefusedOffset)
            throw QXException("The offset cannot be 13:\nthe probe keeps it free");
        offset = value;
    }
    bool isOn() const { return on; }
    void setOn(bool value) { on = value; }
    float getSecret() const { return secret; }
    void setSecret(float value) { secret = value; }
    const std::string& getMode() const { return mode; }
    void setMode(const std::string& value) { mode = value; }
    // Counts its calls, so a test can tell not just that the bound method ran but how often.
    void reset() { ++resets; }
    const std::string& getNote() const { return note; }
    void setNote(const std::string& value) { note = value; }

    // Names must match exactly, including case; any other name gives a default iterator. Settings
    // and Ghost are passed as property sources, whereas Items needs its container type alongside
    // the address.
    PropertyIterator getChildIteratorByName(const std::string& child) override
    {
        if (child == "Settings")
            return PropertyIterator(&settings);
        if (child == "Ghost")
            return PropertyIterator(&ghost);
        // The vector's address loses its type here and is cast back to Items* inside ItemSetType,
        // so the two must keep agreeing on that type.
        if (child == "Items")
            return PropertyIterator(&ItemSetType::instance(), &items);
        return PropertyIterator();
    }

    std::string name;
    std::string caption = "Strength";
    float level = 12.345f;
    int size = -5;
    int offset = -5;
    bool on = true;
    float secret = 9.0f;
    std::string mode = "second";
    int resets = 0;
    std::string note = "hello";
    Settings settings;
    Ghost ghost;
    Items items;
};

// Shown by the "Console" definition, which is never read-only.
class Console : public PropertySource {
public:
    float getLevel() const { return level; }
    void setLevel(float value) { level = value; }
    float getLimit() const { return limit; }
    void setLimit(float value) { limit = value; }
    const std::string& getSerial() const { return serial; }
    void setSerial(const std::string& value) { serial = value; }
    float level = 1.0f;
    float limit = 10.0f;
    std::string serial = "C-1";
};

using GainRW = ExprParser::ReadWriteMethodType<Settings, float, &Settings::getGain, float, &Settings::setGain>;
using EnabledRW = ExprParser::ReadWriteMethodType<Settings, bool, &Settings::isEnabled, bool, &Settings::setEnabled>;

// Token 902 yields a fixed integer that no field backs. Token 903 binds the value to the accessors
// of this object instead of copying the flag. Any other token returns the value as it was
// constructed.
inline ExprParser::ValuePtr Settings::getPropertyValue(int token)
{
    ExprParser::ValuePtr h;
    if (token == 902)
        h.setInt(0x00FF00);
    else if (token == 903)
        EnabledRW::instance()->bind(h, this);
    return h;
}

// The bindings of the fixture's classes, published once per test program.
inline void registerBindings()
{
    static std::once_flag once;
    // Later calls return without registering again, also when they come from several threads. If
    // the lambda throws, the flag stays unset and the next call runs it anew.
    std::call_once(once, [] {
        valuetest::registerStandardTypesOnce();
        using namespace ExprParser;
        ReflectionRegistry& registry = ReflectionRegistry::getInstance();
        auto& probe = registry.getClassSymbols("Probe");
        addBinding(probe, "caption",
                   ReadWriteMethodType<Probe, const std::string&, &Probe::getCaption, const std::string&,
                                       &Probe::setCaption>::instance());
        // Writes by name go through setLevel, so they meet the same upper limit as direct calls.
        addBinding(probe, "level",
                   ReadWriteMethodType<Probe, float, &Probe::getLevel, float, &Probe::setLevel>::instance());
        addBinding(probe, "size", ReadWriteMethodType<Probe, int, &Probe::getSize, int, &Probe::setSize>::instance());
        addBinding(probe, "offset",
                   ReadWriteMethodType<Probe, int, &Probe::getOffset, int, &Probe::setOffset>::instance());
        addBinding(probe, "on", ReadWriteMethodType<Probe, bool, &Probe::isOn, bool, &Probe::setOn>::instance());
        addBinding(probe, "secret",
                   ReadWriteMethodType<Probe, float, &Probe::getSecret, float, &Probe::setSecret>::instance());
        addBinding(probe, "mode",
                   ReadWriteMethodType<Probe, const std::string&, &Probe::getMode, const std::string&,
                                       &Probe::setMode>::instance());
        // A method without arguments is bound here, not a getter and setter pair, so there is no
        // stored value behind this name.
        addBinding(probe, "reset", Method0Type<Probe, &Probe::reset>::instance());
        // The key is capitalised, unlike the probe's other keys; lookups have to use this
        // spelling.
        addBinding(probe, "Note",
                   ReadWriteMethodType<Probe, const std::string&, &Probe::getNote, const std::string&,
                                       &Probe::setNote>::instance());
        addBinding(registry.getClassSymbols("Settings"), "gain", GainRW::instance());
        addBinding(registry.getClassSymbols("Ghost"), "depth",
                   ReadWriteMethodType<Ghost, int, &Ghost::getDepth, int, &Ghost::setDepth>::instance());
        auto& item = registry.getClassSymbols("Item");
        // Writing through this binding calls setItemName directly, so it leaves no "rename" entry
        // in ItemSetType::calls.
        addBinding(item, "name",
                   ReadWriteMethodType<Item, const std::string&, &Item::getItemName, const std::string&,
                                       &Item::setItemName>::instance());
        addBinding(item, "weight",
                   ReadWriteMethodType<Item, float, &Item::getWeight, float, &Item::setWeight>::instance());
        auto& console = registry.getClassSymbols("Console");
        addBinding(console, "level",
                   ReadWriteMethodType<Console, float, &Console::getLevel, float, &Console::setLevel>::instance());
        addBinding(console, "limit",
                   ReadWriteMethodType<Console, float, &Console::getLimit, float, &Console::setLimit>::instance());
        addBinding(console, "serial",
                   ReadWriteMethodType<Console, const std::string&, &Console::getSerial, const std::string&,
                                       &Console::setSerial>::instance());
    });
}

} // namespace propertytest
