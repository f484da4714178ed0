#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

// Copies a document element by element into a new document and writes it to
// a file. Derived converters rename, drop or reshape elements and attributes
// through the hooks. The default copy keeps every element and attribute,
// trims character data, drops comments and processing instructions, and
// keeps references and CDATA sections as the text they stand for.
class XMLConverter : public LoadableFromXML {
public:
    // Loads the input; the conversion runs inside that load and writes the
    // output path.
    void convertFile(const std::string& inputPath, const std::string& outputPath);

    // The conversion itself.
    void loadFromElement(AdvXMLParser::Element& source) override;

    virtual std::string getTargetRootName(const AdvXMLParser::Element& source);
    virtual void beginConversion();
    virtual void convertElement(const AdvXMLParser::Element& source, AdvXMLParser::Element& target,
                                bool createTarget);
    virtual void copyAttributes(const AdvXMLParser::Element& source, AdvXMLParser::Element& target);
    virtual bool shouldCopyAttribute(const std::string& name);
    // Appends a new element named like the source; a null element drops the
    // source with its children.
    virtual AdvXMLParser::Element& createTargetElement(const AdvXMLParser::Element& source,
                                                       AdvXMLParser::Element& targetParent);
    virtual void beforeChildren(const AdvXMLParser::Element& source, AdvXMLParser::Element& target);
    virtual void afterChildren(const AdvXMLParser::Element& source, AdvXMLParser::Element& target);
    virtual void endConversion();
    virtual bool isCompactOutput() const;

protected:
    std::string m_outputPath; // empty: no file is written
    const AdvXMLParser::Element* m_source = nullptr;
    AdvXMLParser::Element* m_targetRoot = nullptr;
    bool m_converting = false;
};
