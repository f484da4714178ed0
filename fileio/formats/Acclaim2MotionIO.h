#pragma once

#include "fileio/QXFileIO.h"
#include "fileio/formats/AMCMotion.h"
#include "fileio/formats/Acclaim2CharacterIO.h"

#include <string>

namespace QXData {
class StoredJoint;
}

// Motion in Acclaim motion files (.amc, versions 1.1 and 2.0): a file's
// frames become joint transforms in the motion store and are transferred
// onto the target character; the target's recorded motion is written back
// as a file, on its own or into a template file. The skeleton file that a
// motion file names is scanned and imported through the object's own
// skeleton format.
class Acclaim2MotionIO : public QXFileIO {
public:
    static constexpr const char* kKey = "AMC";
    // A root's own motion is a take of its own.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::Recorded;
    // The options are stored with the skeleton format's.
    static constexpr const char* kElementKey = Acclaim2CharacterIO::kElementKey;
    static constexpr const char* kFloatFormat = Acclaim2CharacterIO::kFloatFormat;
    static constexpr const char* kIntFormat = Acclaim2CharacterIO::kIntFormat;
    // What setFileVersion takes for a 2.0 file fully specified by channel;
    // any other value writes a fully specified 1.1 file.
    static constexpr int kVersion20 = 1;
    static constexpr int kVersion11 = 0;
    // Imported root transforms are in the character's space unless the
    // dialog says otherwise.
    static constexpr int kDefaultImportRefFrame = ObjectNode::CharacterFrame;

    static constexpr const char* kOpeningText = "Opening AMC file...";
    static constexpr const char* kImportText = "Importing AMC animation...";
    static constexpr const char* kExportText = "Exporting AMC animation...";
    static constexpr const char* kShortBoneError = "Error during import";
    // Told of a 2.0 file whose header holds its units but no frame rate;
    // the rate the take is read at follows.
    static constexpr const char* kNoFrameRateWarning =
        "the header gives its units but no frame rate (:FRAMES-PER-SECOND); the take is read at the import's rate "
        "of ";
    // The motion import's progress: three steps a frame, and with motion
    // transfer the accuracy's passes, a weight per frame after the first
    // and one for setting the transfer up.
    static constexpr int kProgressStepsPerFrame = 3;
    static constexpr int kRetargetPerFrameWeight = 8;
    static constexpr int kRetargetSetUpWeight = 12;

    // The root's bone name before version 2.0.
    static constexpr const char* kOldRootBoneName = "root";
    // Written offsets of the character's placement.
    static constexpr const char* kWrittenRotationOrder = "xyz";
    static constexpr int kWrittenEulerCode = 0;
    static constexpr float kPlacementTolerance = 1e-6f;
    // What a new pair of an exported bone holds before its value is set.
    static constexpr const char* kNewPairValue = "0";
    // Between the export's description text and the documentation's ends.
    static constexpr const char* kDocumentationIndent = "\n    ";

    Acclaim2MotionIO();
    // A copy fills its own motion store, never the source's outside one.
    Acclaim2MotionIO(const Acclaim2MotionIO& other);

    // Character and motion once a scan found the skeleton file the motion
    // file names, else motion.
    int getContentKind() const override;
    // Adds the "ASF" element when the parent has none and writes both
    // option records into it.
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // Builds the chosen character from the skeleton file the last scan
    // found; nothing without one. The path (the motion file's) is not read.
    void loadCharacterFile(const std::string& path) override;
    // Reads the file's frames (unless the last scan read this same file)
    // into the motion store in use and, without an outside store, transfers
    // them onto the target character. A bone line with fewer values than
    // its joint has degrees raises IOException kShortBoneError, followed by
    // the file, the frame and the bone; the frames before it stay in the
    // store. A file that ends in its header or leaves its documentation
    // open raises QXException naming the file, the line and the fault, and
    // so does one without a character to read onto, saying so when the
    // skeleton file it names cannot be found. Errors of the reader pass on.
    void loadMotionFile(const std::string& path) override;
    // Refuses a file the motion import would refuse, and one whose frames
    // are not whole (AMCMotionCheck), naming the file, the frame and the
    // bone. Without a character to take its motion, a file that names no
    // skeleton file, or scanned last naming one that cannot be found, is
    // refused, saying so.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // Writes the chosen character's recorded motion in the export range,
    // into the merge template when one is chosen and exists. QXException
    // without a character, root joint or recording cursor, or when the
    // file cannot be written.
    void exportFile(const std::string& path) override;
    // Reads the file for the import dialog, and the skeleton file it names
    // when that exists; fills the import options from the file. A file
    // that cannot be opened, and a refused one, raise QXException.
    int scanFile(const std::string& path) override;
    void setFileVersion(int version) override { m_fileVersion = version; }
    int getFileVersion() const { return m_fileVersion; }

    bool usesAMCTemplate() const override { return true; }
    bool canSelectRootNode() const override { return hasCharacterContent(); }
    // The whole tree is chosen: only with a skeleton file, as its format
    // answers. Callers ask under all three names.
    bool isWholeTreeSelected() const;
    bool canImportSpare() const override { return isWholeTreeSelected(); }
    bool readsFromRootNode() const override { return isWholeTreeSelected(); }
    bool offersSingleNodeImport() const override { return isWholeTreeSelected(); }
    bool canCreateHingeLimits() const override { return hasCharacterContent(); }
    bool canCreateTwistSwingLimits() const override { return hasCharacterContent(); }

    // The store a combined format gathers motion into: set, imports fill it
    // and leave the transfer to that format; null goes back to the own
    // store.
    void setOutsideMotionStore(MotionStore* store);

    const AMCData::Motion& getMotion() const { return m_motion; }
    AMCData::Motion& getMotion() { return m_motion; }
    // The skeleton file the last scan found; empty once it was imported.
    const std::string& getAsfPath() const { return m_asfPath; }
    const Acclaim2CharacterIO& getCharacterIO() const { return m_characterIO; }

private:
    bool hasCharacterContent() const { return (getContentKind() & kCharacterContent) != 0; }
    // Reads the file into the record; why it stopped short, with its line,
    // or empty when it did not.
    static std::string readMotion(AMCData::Motion& motion, const std::string& path);
    // Warns when the take's last frame lacks a bone of the skeleton file
    // the scan found that has degrees of freedom.
    void warnOfBoneMissingAtEnd(const std::string& path, const AMCData::Motion& motion);
    // Our writer gives every 2.0 file its rate with its units; one without
    // it, lost to damage, would play at the import's rate, slower or
    // faster.
    void warnOfNoFrameRate(const std::string& path, const AMCData::Motion& motion);
    // Reads the file into m_motion, keeping what readMotion says.
    void readMotionFile(const std::string& path);
    void copyDeclaredUnitsToImportOptions();
    // The offsets that name no bone or the root joint become the
    // character's placement at the recording cursor.
    void applyPlacementOffsets(QXData::CharacterData& character);
    void readFrameIntoStore(const std::string& path, int frameNumber, const AMCData::FrameData& frame, int key,
                            QXData::CharacterData& character);
    void startExportRecord(const std::string& path, QXData::CharacterData& character);
    void addPlacementOffsets(QXData::CharacterData& character, const std::string& rootName);
    void writeFrame(int number, QXData::StoredJoint& root);
    void writeJointSubtree(QXData::StoredJoint& joint, AMCData::FrameData& frame);
    void storeBoneValues(AMCData::FrameData& frame, const std::string& name, QXData::StoredJoint& joint, int flags);

    AMCData::Motion m_motion;
    // The skeleton file's absolute path, from the scan to the skeleton
    // import.
    std::string m_asfPath;
    // The file m_motion was read from; empty when it holds no file's read.
    std::string m_scannedPath;
    // Why the last read of m_motion stopped short, with its line; empty
    // when it did not.
    std::string m_readFault;
    // The skeleton file the last scan's file names, when it was not found.
    std::string m_missingAsf;
    Acclaim2CharacterIO m_characterIO;
    int m_fileVersion = kVersion20;
    bool m_usesOutsideStore = false;
};
