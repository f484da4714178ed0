#pragma once

#include "base/core/xml/Element.h"
#include "scene/model/services/QXFileIO.h"

namespace testsupport {

// A file format for tests that stands only for its import and export calls:
// it copies no settings from another format and stores none.
class FileIOWithoutSettings : public QXFileIO {
public:
    void setImportOptions(const QXFileIO&) override {}
    void setExportOptions(const QXFileIO&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
};

} // namespace testsupport
