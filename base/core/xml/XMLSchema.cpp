/*
 * Builds definitions from the children of a schema root and finds them again by name. Loading has
 * a fixed order: all declarations are read, then the pending definitions resolve their types, then
 * enumeration defaults are filled. Three lists own the definitions, while the pending and
 * file-type lists hold plain pointers that do not keep their targets alive, so all are cleared
 * together. Lookups are binary searches and depend on top-level definitions being inserted in name
 * order.
 */
#include "base/core/xml/XMLSchema.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"

#include <algorithm>

using AdvXMLParser::Element;

namespace {

bool lessByName(const std::unique_ptr<MetaXMLElement>& definition, const std::string& name)
{
    return definition->getName() < name;
}

} // namespace

XMLSchema::XMLSchema() = default;

XMLSchema::~XMLSchema() = default;

void XMLSchema::clear()
{
    m_simpleTypeNames.clear();
    m_pendingDefinitions.clear();
    m_fileTypes.clear();
    m_fileTypeEnumerations.clear();
    m_elementDefinitions.clear();
    m_typeDefinitions.clear();
    m_localDefinitions.clear();
}

void XMLSchema::loadFromElement(Element& root)
{
    clear();
    for (const auto& child : root.getChildren()) {
        if (!child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            continue;
        auto& declaration = static_cast<Element&>(*child);
        const std::string& tag = declaration.getName();
        if (tag == "xs:element" || tag == "xs:complexType") {
            // Other tags at the top level are skipped without an error.
            createDefinition(declaration, nullptr);
        } else if (tag == "xs:simpleType") {
            MetaXMLElement& definition = createDefinition(declaration, nullptr);
            m_simpleTypeNames.push_back(definition.getName());
        }
    }
    // Runs after the whole root has been read, so a type may be declared below its use.
    // resolveType must not queue further definitions here, as growing the vector would invalidate
    // this loop's iterators.
    for (MetaXMLElement* definition : m_pendingDefinitions)
        definition->resolveType();
    m_pendingDefinitions.clear();
    // Defaults come from enumerations that named types only supply now.
    for (const Definitions* list : {&m_elementDefinitions, &m_typeDefinitions, &m_localDefinitions})
        for (const auto& definition : *list)
            definition->fillEnumerationDefaults();
    // The names were collected in document order; getSimpleTypeNames promises byte order.
    std::sort(m_simpleTypeNames.begin(), m_simpleTypeNames.end());
}

MetaXMLElement& XMLSchema::createDefinition(Element& declaration, MetaXMLElement* parent)
{
    auto made = std::make_unique<MetaXMLElement>(this, parent);
    // The name is set before the insertion below, which sorts by it.
    made->m_name = declaration.getAttribute("name").getValue();
    MetaXMLElement& definition = *made;
    if (parent) {
        m_localDefinitions.push_back(std::move(made));
    } else {
        Definitions& list = declaration.getName() == "xs:element" ? m_elementDefinitions : m_typeDefinitions;
        auto at = std::lower_bound(list.begin(), list.end(), definition.getName(), lessByName);
        // Elements and types are separate lists, so an element and a type may share a name, but
        // two types may not. Nested definitions get no such check.
        if (at != list.end() && (*at)->getName() == definition.getName())
            throw DuplicateNameException("MetaXMLElement", definition.getName());
        list.insert(at, std::move(made));
    }
    // Loading comes after the list has taken ownership. Later insertions move only the unique_ptr,
    // not the object, so this reference stays valid. If loading throws, the definition remains in
    // its list.
    definition.loadFromElement(declaration);
    return definition;
}

MetaXMLElement* XMLSchema::findSorted(const Definitions& definitions, const std::string& name)
{
    auto at = std::lower_bound(definitions.begin(), definitions.end(), name, lessByName);
    // lower_bound gives the first name not less than the one sought, which may be a different
    // name: with "a" and "c" stored, "b" lands on "c".
    if (at == definitions.end() || (*at)->getName() != name)
        return nullptr;
    return at->get();
}

MetaXMLElement* XMLSchema::findDefinition(const std::string& name) const
{
    if (MetaXMLElement* type = findSorted(m_typeDefinitions, name))
        return type;
    return findSorted(m_elementDefinitions, name);
}

std::vector<std::string> XMLSchema::getElementNames() const
{
    std::vector<std::string> names;
    names.reserve(m_elementDefinitions.size());
    for (const auto& definition : m_elementDefinitions)
        names.push_back(definition->getName());
    return names;
}

MetaXMLElement& XMLSchema::getElementDefinition(const std::string& name) const
{
    MetaXMLElement* definition = findSorted(m_elementDefinitions, name);
    if (!definition)
        throw NotFoundException("MetaXMLElement", name);
    return *definition;
}

MetaXMLElement& XMLSchema::getTypeDefinition(const std::string& name) const
{
    MetaXMLElement* definition = findSorted(m_typeDefinitions, name);
    if (!definition)
        throw NotFoundException("MetaXMLElement", name);
    return *definition;
}

void XMLSchema::addPendingDefinition(MetaXMLElement& definition)
{
    m_pendingDefinitions.push_back(&definition);
}

void XMLSchema::registerFileTypeEnumeration(const std::string& fileType, MetaXMLElement::Restriction& restriction)
{
    // The two vectors run in parallel: index i in one belongs to index i in the other, so they
    // must grow together. The restriction is kept by address and must not move afterwards.
    m_fileTypes.push_back(fileType);
    m_fileTypeEnumerations.push_back(&restriction);
}

void XMLSchema::refreshFileProjectEnumerations()
{
    for (size_t i = 0; i < m_fileTypes.size(); ++i)
        fillFileTypeEnumeration(*m_fileTypeEnumerations[i], m_fileTypes[i]);
}

void XMLSchema::fillFileTypeEnumeration(MetaXMLElement::Restriction& restriction, const std::string& fileType)
{
    auto& enumeration = restriction.enumeration;
    enumeration.clear();
    for (FileProject* project : {&FileProject::getInstance(), &FileProject::getSystemProject()})
        for (const auto& [name, file] : project->getFiles(FileProject::IMPORTS, fileType))
            enumeration.emplace_back(name, std::string());
    std::sort(enumeration.begin(), enumeration.end());
    // unique removes only neighbouring duplicates, hence the sort before it. A file imported by
    // both projects is then listed once: "a", "b" and "b" become "a" and "b".
    enumeration.erase(std::unique(enumeration.begin(), enumeration.end()), enumeration.end());
}
