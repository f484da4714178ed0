#pragma once

#include "base/core/xml/Element.h"
#include "scene/model/services/FileIOInterface.h"

namespace testsupport {

// A file format for tests that stands only for its import and export calls:
// it copies no settings from another format and stores none.
class FileIOWithoutSettings : public FileIOInterface {
public:
    void setImportOptions(const FileIOInterface&) override {}
    void setExportOptions(const FileIOInterface&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
};

} // namespace testsupport
