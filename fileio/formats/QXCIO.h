#pragma once

#include "fileio/QXFileIO.h"

#include <string>

// The program's own character files under the import and export road, so a
// stored character travels like any interchange format. No motion, no scan
// and no options of its own.
class QXCIO : public QXFileIO {
public:
    static constexpr const char* kKey = "KPC";

    int getContentKind() const override { return kCharacterContent; }
    // The scene file keeps no options element for this format.
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}

    // The chosen character reads the file itself and is then renamed
    // "character01" ("Character01" shown), whatever the file named it. The
    // character document's errors pass through.
    void loadCharacterFile(const std::string& path) override;
    // Character files carry no motion.
    void loadMotionFile(const std::string&) override {}
    // The cursor moves to its buffer's record position, and the target
    // character writes itself there.
    void exportFile(const std::string& path) override;
};
