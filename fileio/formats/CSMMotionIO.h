#pragma once

#include "fileio/QXFileIO.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// Marker trajectory files: one text line per frame with the world position
// of every marker of the chosen character, markers in name order.
class CSMMotionIO : public QXFileIO {
public:
    static constexpr const char* kKey = "CSM";
    // A root's own motion is a take of its own.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::Recorded;
    static constexpr const char* kFloatFormat = " %14.3f";
    static constexpr const char* kIntFormat = "%6d";
    // The import defaults: millimetres in a Z-up file.
    static constexpr float kDefaultScale = 1000.0f;
    static constexpr const char* kNoMarkersLine = "No Markers to export... ";
    // After the file and the character in the message that refuses the
    // export.
    static constexpr const char* kNoMarkersText = " has no markers to export. Add markers to it first.";
    static constexpr const char* kExportProgressText = "Exporting CSM animation...";
    // Ends the message that refuses an import onto a character.
    static constexpr const char* kNotImportedText =
        "Marker paths are not applied to characters, so nothing was imported: the character and the scene are "
        "unchanged.";

    CSMMotionIO();
    CSMMotionIO(const CSMMotionIO& other) = default;

    int getContentKind() const override { return kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    void loadCharacterFile(const std::string& path) override;
    // Writes the chosen character's markers for every buffered frame of the
    // export range. A character without markers gets a console line and no
    // file; a file that cannot be created raises QXException.
    void exportFile(const std::string& path) override;
    // Reads the file's trajectories into per-marker lists, which are then
    // dropped: nothing in the scene changes. A file that cannot be opened or
    // has no "$points" section raises QXException naming it.
    void loadMotionFile(const std::string& path) override;
    // Nothing takes marker trajectories onto a character, so an import onto
    // one is refused before anything changes, with a message saying what
    // the file holds and that none of it was imported; a file that cannot be
    // read is refused with its own message. Without a character the import
    // asks for one as for any motion.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // Each marker's positions in metres, markers in the file's order.
    using Trajectories = std::vector<std::pair<std::string, std::vector<QX::Vector3>>>;
    // The import's reading of the stream; name is the file named in errors.
    // A repeated marker raises DuplicateNameException; numbers that cannot
    // be read end the reading where they stand.
    static Trajectories readMotion(std::istream& in, const std::string& name, const IOOptions& options);

private:
    // The file's trajectories; a file that cannot be opened throws.
    Trajectories readFile(const std::string& path) const;
    void writeHeader(std::ostream& out);
    void writeFrameLine(std::ostream& out, int counter);
};
