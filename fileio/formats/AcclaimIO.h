#pragma once

#include "fileio/QXFileIO.h"
#include "fileio/formats/Acclaim2CharacterIO.h"
#include "fileio/formats/Acclaim2MotionIO.h"

#include <string>

// An Acclaim skeleton file with, optionally, a motion file for it, as one
// import: the skeleton's path is imported as the character and the motion's
// as its motion, which the pair gathers into its own motion store and
// transfers itself. An export writes the skeleton file only. The pair reads
// and writes nothing itself: it lends its options, characters, recording
// cursor and progress client to the skeleton and the motion format it owns.
class AcclaimIO : public QXFileIO {
public:
    static constexpr const char* kKey = "ASF";
    static constexpr const char* kElementKey = Acclaim2CharacterIO::kElementKey;
    // The extension of the motion files the pair imports.
    static constexpr const char* kMotionExtension = "amc";

    AcclaimIO();
    AcclaimIO(const AcclaimIO& other) = default;

    // kCharacterContent for a skeleton alone, with kMotionContent for a
    // skeleton and its motion; as the import command set it.
    int getContentKind() const override { return m_contentKind; }
    void setContentKind(int kind) override { m_contentKind = kind; }
    // Adds the "ASF" element when the parent has none and writes both
    // option records into it.
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // Builds the chosen character from the skeleton file; the pair's
    // options then hold the file's units, for import and export alike.
    void loadCharacterFile(const std::string& path) override;
    // Reads the motion file into the pair's store (filled by the skeleton
    // import) and transfers it onto the target character with the pair's
    // options. Errors of the motion format pass on before the transfer.
    void loadMotionFile(const std::string& path) override;
    // Refuses a skeleton file, or a motion file (an ".amc" one), that
    // its format would refuse, naming the file, the line and the fault.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // Writes the target character's skeleton file; no motion file.
    void exportFile(const std::string& path) override;
    // Reads the skeleton file for the import dialog: the node tree. The
    // pair's options stay as they are.
    int scanFile(const std::string& path) override;
    void setFileVersion(int version) override;

    // The export template is a motion file when motion goes with the
    // skeleton onto the timeline.
    bool usesAMCTemplate() const override;
    bool canExportCharacterOffset() const override { return usesAMCTemplate(); }
    bool canExportMotionTransfer() const override;
    bool canEditImportFrameRate() const override { return usesAMCTemplate(); }
    bool canSelectRootNode() const override { return (m_contentKind & kCharacterContent) != 0; }
    // The whole tree is chosen, as the owned format that reads the tree
    // answers. Callers ask under all three names.
    bool isWholeTreeSelected() const;
    bool canImportSpare() const override { return isWholeTreeSelected(); }
    bool readsFromRootNode() const override { return isWholeTreeSelected(); }
    bool offersSingleNodeImport() const override { return isWholeTreeSelected(); }
    bool canImportCharacterOffset() const override { return usesAMCTemplate(); }

    const Acclaim2CharacterIO& getCharacterIO() const { return m_characterIO; }
    const Acclaim2MotionIO& getMotionIO() const { return m_motionIO; }

private:
    // Declared in this order so that the motion format goes first.
    Acclaim2CharacterIO m_characterIO;
    Acclaim2MotionIO m_motionIO;
    int m_contentKind = kCharacterContent;
};
