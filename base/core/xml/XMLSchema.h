#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/MetaXMLElement.h"

#include <memory>
#include <string>
#include <vector>

// The description of every element, attribute and editable property of the
// program's XML documents, read from a schema file written in a subset of
// W3C XML Schema (xs:) plus the program's own annotations (qx:).
class XMLSchema : public LoadableFromXML {
public:
    XMLSchema();
    ~XMLSchema() override;

    // Reads the schema from its root element, replacing what was loaded. A
    // failed load leaves the schema partly filled; the next load starts over.
    void loadFromElement(AdvXMLParser::Element& root) override;

    // The type definition of that name, else the element definition, else
    // null.
    MetaXMLElement* findDefinition(const std::string& name) const;
    // NotFoundException (kind "MetaXMLElement") when there is none.
    MetaXMLElement& getElementDefinition(const std::string& name) const;
    MetaXMLElement& getTypeDefinition(const std::string& name) const;

    // Refills every file-type enumeration from the imports of the current
    // and the system paths projects.
    void refreshFileProjectEnumerations();

    // The names of the top-level element definitions, in byte order.
    std::vector<std::string> getElementNames() const;
    // The names of the top-level simple types, in byte order.
    const std::vector<std::string>& getSimpleTypeNames() const { return m_simpleTypeNames; }

    XMLSchema(const XMLSchema&) = delete;
    XMLSchema& operator=(const XMLSchema&) = delete;

private:
    friend class MetaXMLElement;
    using Definitions = std::vector<std::unique_ptr<MetaXMLElement>>;

    void clear();
    // Makes and loads the definition of a declaration; a top-level one goes
    // into the element or type definitions, a nested one into the locals.
    MetaXMLElement& createDefinition(AdvXMLParser::Element& declaration, MetaXMLElement* parent);
    void addPendingDefinition(MetaXMLElement& definition);
    void registerFileTypeEnumeration(const std::string& fileType, MetaXMLElement::Restriction& restriction);
    static void fillFileTypeEnumeration(MetaXMLElement::Restriction& restriction, const std::string& fileType);
    static MetaXMLElement* findSorted(const Definitions& definitions, const std::string& name);

    std::vector<std::string> m_simpleTypeNames;
    Definitions m_elementDefinitions; // sorted by name
    Definitions m_typeDefinitions;    // sorted by name
    Definitions m_localDefinitions;
    std::vector<MetaXMLElement*> m_pendingDefinitions;
    std::vector<std::string> m_fileTypes;
    std::vector<MetaXMLElement::Restriction*> m_fileTypeEnumerations;
};
