#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/errors/UnregisteredTypeException.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The base of every factory.
class ClassFactoryBase {
public:
    virtual ~ClassFactoryBase();
};

// The bare class names of the families that have a factory, in the order
// their factories were made (the property grid lists them).
std::vector<std::string> getFactoryNames();

// Records that the factory of a family was made; called by the factories.
void addFactoryName(std::string name);

// Where a registration records the base class of a registered class. The
// reflection registry installs itself here; until then nothing is recorded.
using BaseClassRecorder = void (*)(const std::string& className, const std::string& baseName);
void setBaseClassRecorder(BaseClassRecorder recorder);
void recordBaseClass(const std::string& className, const std::string& baseName);

namespace ClassFactoryDetail {

// A list of (key, value) kept sorted by key; lookups bisect it.
template <typename V>
class SortedKeys {
public:
    using Entries = std::vector<std::pair<std::string, V>>;

    const V* find(const std::string& key) const
    {
        auto it = lowerBound(key);
        return it != m_entries.end() && it->first == key ? &it->second : nullptr;
    }

    bool insert(const std::string& key, V value, bool throwOnDuplicate, const std::string& kind)
    {
        auto it = lowerBound(key);
        if (it != m_entries.end() && it->first == key) {
            if (throwOnDuplicate)
                throw DuplicateNameException(kind, key);
            return false;
        }
        m_entries.insert(it, {key, std::move(value)});
        return true;
    }

    // False when the key has no entry.
    bool erase(const std::string& key)
    {
        auto it = lowerBound(key);
        if (it == m_entries.end() || it->first != key)
            return false;
        m_entries.erase(it);
        return true;
    }

    // The entries in key order.
    const Entries& entries() const { return m_entries; }

private:

    typename Entries::const_iterator lowerBound(const std::string& key) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const auto& entry, const std::string& k) { return entry.first < k; });
    }
    typename Entries::iterator lowerBound(const std::string& key)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const auto& entry, const std::string& k) { return entry.first < k; });
    }

    Entries m_entries;
};

// Makes a new C, default-constructed or copied from a source that is a C.
template <typename T, typename C>
std::unique_ptr<T> cloneOrCreate(const T* source)
{
    if (!source)
        return std::make_unique<C>();
    const C* same = dynamic_cast<const C*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<T>());
    return std::make_unique<C>(*same);
}

} // namespace ClassFactoryDetail

// Creates objects of the family T by a key read from a file. Creators take an
// optional source object to copy, then the extra arguments Args (none for
// most families); each family has one factory, made on first use and kept
// for the rest of the run. Registration happens before the first lookup
// (decision: an explicit registration routine, run once).
template <typename T, typename... Args>
class ClassFactory : public ClassFactoryBase {
public:
    using Creator = std::unique_ptr<T> (*)(const T* source, Args... args);

    static ClassFactory& getInstance()
    {
        static ClassFactory factory;
        return factory;
    }

    // False for a taken key, or DuplicateNameException when asked to throw.
    bool registerCreator(const std::string& key, Creator creator, bool throwOnDuplicate)
    {
        return m_creators.insert(key, creator, throwOnDuplicate, "Creator");
    }
    bool registerClassName(const std::string& key, const std::string& className, bool throwOnDuplicate)
    {
        return m_classNames.insert(key, className, throwOnDuplicate, "Class name");
    }

    // Takes the key's creator and class name out (a test's stand-in kind
    // leaves the table as it found it); false for a key not registered.
    bool unregisterClass(const std::string& key)
    {
        const bool hadCreator = m_creators.erase(key);
        const bool hadName = m_classNames.erase(key);
        return hadCreator || hadName;
    }

    Creator findCreator(const std::string& key) const
    {
        const Creator* creator = m_creators.find(key);
        return creator ? *creator : nullptr;
    }

    // The class name registered under the key, or null.
    const std::string* findClassName(const std::string& key) const { return m_classNames.find(key); }

    // Every key that has a creator, in key order.
    std::vector<std::string> getKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& entry : m_creators.entries())
            keys.push_back(entry.first);
        return keys;
    }

    // A new object of the kind registered under the key. Without a creator:
    // null, or UnregisteredTypeException when asked to throw.
    std::unique_ptr<T> create(const std::string& key, const T* source, Args... args, bool throwWhenMissing) const
    {
        Creator creator = findCreator(key);
        if (!creator) {
            if (throwWhenMissing)
                throw UnregisteredTypeException(key, getStaticTypeName<T>());
            return nullptr;
        }
        return creator(source, args...);
    }

    // Registers the class C of this family under the alias, or under its
    // bare class name when the alias is empty; when asked, records T as the
    // base class of C. Throws DuplicateNameException for a taken key. Only
    // for families without extra arguments, whose creator can be generic.
    template <typename C>
        requires(sizeof...(Args) == 0)
    void registerClass(const std::string& alias = std::string(), bool recordBase = true)
    {
        registerClass<C>(alias, recordBase, &ClassFactoryDetail::cloneOrCreate<T, C>);
    }
    // The same with the class's own creator, for a family whose classes
    // clone themselves.
    template <typename C>
    void registerClass(const std::string& alias, bool recordBase, Creator creator)
    {
        const std::string className = getTypeName<C>();
        const std::string key = alias.empty() ? className : alias;
        if (recordBase)
            recordBaseClass(className, getStaticTypeName<T>());
        registerCreator(key, creator, true);
        registerClassName(key, className, true);
    }

    // A new object made by the element's tag, then read from that element.
    // An unregistered tag raises UnregisteredTypeException.
    template <typename Element>
        requires(sizeof...(Args) == 0)
    std::unique_ptr<T> createFromElement(Element& element) const
    {
        std::unique_ptr<T> object = create(element.getName(), nullptr, true);
        object->loadFromXML(element);
        return object;
    }

    // The family's own kinds in their order, for families that register
    // them in one go; defined by the family, once per process.
    static void registerKinds();

    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

private:
    ClassFactory() { addFactoryName(getStaticTypeName<T>()); }

    ClassFactoryDetail::SortedKeys<Creator> m_creators;
    ClassFactoryDetail::SortedKeys<std::string> m_classNames;
};

// A factory whose creators take an extra argument besides the source.
template <typename T, typename Arg>
using ClassFactoryWithArg = ClassFactory<T, Arg>;
