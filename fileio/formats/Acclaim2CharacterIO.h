#pragma once

#include "fileio/QXFileIO.h"
#include "fileio/formats/ASFSkeleton.h"

#include <string>

namespace QXData {
class RelationshipData;
}

// Skeletons in Acclaim skeleton files (.asf, versions 1.10 and 2.0): a file
// becomes a character of skeletal joints, end joints and body parts, and a
// character is written back as a file. The Acclaim formats that the factory
// makes hold one and drive it; it has no key of its own.
class Acclaim2CharacterIO : public QXFileIO {
public:
    // The element the options are stored under.
    static constexpr const char* kElementKey = "ASF";
    static constexpr const char* kFloatFormat = " %14.3f";
    static constexpr const char* kIntFormat = "%6d";
    // What setFileVersion takes for a 2.0 file; any other value writes 1.10.
    static constexpr int kVersion20 = 1;
    static constexpr int kVersion110 = 0;
    static constexpr float kWrittenVersion20 = 2.0f;
    // The scanned tree's top node, and the choice of the whole tree.
    static constexpr const char* kWholeTreeName = "all";
    // Appended to a leaf joint's name to name its end joint.
    static constexpr const char* kEndJointSuffix = "EndJoint";
    // Appended to a child's name to name the bone that joins it to the end
    // of its parent's bone.
    static constexpr const char* kConnectingBoneSuffix = "_dum";
    // The Euler order of written orientations and axes.
    static constexpr const char* kWrittenAxisOrder = "xyz";
    static constexpr int kWrittenEulerCode = 0;
    // How far (in the file's angle unit) computed angles may stray from the
    // skeleton file's and still be taken for them: the single-precision
    // transforms' rounding.
    static constexpr float kKeptAngleTolerance = 1e-4f;
    // A bone vector this close to zero in every component has no direction.
    static constexpr float kZeroBoneComponent = 1e-5f;

    Acclaim2CharacterIO();
    Acclaim2CharacterIO(const Acclaim2CharacterIO& other) = default;

    // The units, scales and up axis every Acclaim format starts from.
    static void setAcclaimDefaults(IOOptions& options);

    int getContentKind() const override { return kCharacterContent; }
    // Adds the "ASF" element when the parent has none and writes both
    // option records into it.
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // Builds the chosen character from the file, reading it unless the
    // last scan read this same file (only once: a later import reads it
    // afresh). A file that cannot be opened raises QXException; a
    // malformed one gives the character what was read.
    void loadCharacterFile(const std::string& path) override;
    // Refuses a file that cannot be opened or is not whole
    // (ASFSkeletonCheck), naming the file, the line and the fault.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // The file's bytes; QXException kCannotOpenError when it cannot be read.
    static void readSkeletonText(const std::string& path, std::string& text);
    // Skeleton files hold no motion.
    void loadMotionFile(const std::string&) override {}
    // Writes the chosen character's skeleton at the first buffered frame.
    // QXException without a character or when the file cannot be written.
    void exportFile(const std::string& path) override;
    // Reads the file for the import dialog: the node tree and the import
    // units. A file that cannot be opened raises QXException.
    int scanFile(const std::string& path) override;
    void setFileVersion(int version) override { m_fileVersion = version; }
    int getFileVersion() const { return m_fileVersion; }

    bool canExportMotionTransfer() const override { return false; }
    // The whole tree is chosen: a 2.0 file whose "all" node was picked.
    bool canImportSpare() const override;

    const ASFData::Skeleton& getSkeleton() const { return m_skeleton; }
    ASFData::Skeleton& getSkeleton() { return m_skeleton; }

private:
    void copyUnitsToImportOptions();
    void addScanNode(const ASFData::Node& node, ObjectNode& parent);
    void buildRootJoint(QXData::RelationshipData& joint, const ASFData::Root& root);
    void buildJointFromBone(const ASFData::Bone& bone, const QX::Vector3& start, QXData::RelationshipData& parent);
    void createEndJoint(const QX::Vector3& position, QXData::RelationshipData& parent);
    void addBodyForJoint(QXData::RelationshipData& joint);
    // The joint placed in the character's space at the recording cursor.
    void placeJoint(QXData::RelationshipData& joint, const QX::Vector3& angles, const std::string& order,
                    const QX::Vector3& position);

    void exportRoot(QXData::RelationshipData& joint);
    void exportChildJoints(QXData::RelationshipData& joint, ASFData::Node& node);
    // The bone named name from the transform to the child's (none: a bone
    // of no length along X), its dof line from the joint when it has
    // degrees; added below the parent node.
    ASFData::Bone& exportBone(const std::string& name, const QX::Matrix4& tm, const QX::Matrix4* childTM,
                              QXData::RelationshipData* dofJoint, ASFData::Node& parent);
    QX::Matrix4 characterSpaceTM(QXData::RelationshipData& joint);
    // The angles to write for a node: the ones the character's own skeleton
    // file holds for it (null: none), while they still describe the
    // computed angles (so a file read and written again keeps its axes
    // digit for digit); otherwise the computed ones.
    static QX::Vector3 keptAngles(const QX::Vector3* held, const std::string& heldOrder,
                                  const QX::Vector3& computed);

    ASFData::Skeleton m_skeleton;
    // The skeleton file the exported character was read from, while an
    // export runs; without data when there is none.
    ASFData::Skeleton m_heldSkeleton;
    // The file the record was scanned from; empty once an import or an
    // export has used or replaced the record.
    std::string m_scannedPath;
    // What ASFSkeletonCheck found in the file the last scan read.
    std::string m_scanFault;
    int m_fileVersion = kVersion20;
};
