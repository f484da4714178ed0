#pragma once

#include "base/core/ClassFactory.h"

namespace AdvXMLParser {
class Element;
}

// The import and export settings of one file format: what the user last
// chose for it. The file import and export library implements the formats
// and registers them in ClassFactory<QXFileIO> by format name.
class QXFileIO {
public:
    virtual ~QXFileIO() = default;
    // Copies the source's import (or export) options into this object's.
    virtual void setImportOptions(const QXFileIO& source) = 0;
    virtual void setExportOptions(const QXFileIO& source) = 0;
    // Adds the format's own element, named by the format, with its import
    // and export options under the parent.
    virtual void saveToXML(AdvXMLParser::Element& parent) const = 0;
    // Reads the options from the format's element.
    virtual void loadFromXML(AdvXMLParser::Element& element) = 0;
};
