#pragma once

#include "fileio/ChannelValue.h"
#include "fileio/QXFileIO.h"
#include "physics/joints/JointLimit.h"

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QX {
class Matrix4;
}

// Character description files: an object of segments, each a rigid body
// part with a primitive shape, a density and a joint to its parent segment.
// The chosen character's body parts and joints are built directly, then
// settled once through the character file. No export and no motion.
class CDLCharacterIO : public QXFileIO {
public:
    static constexpr const char* kKey = "CDL";
    static constexpr const char* kFloatFormat = "%11.3f";
    static constexpr const char* kIntFormat = "%d";
    static constexpr const char* kProgressText = "Importing CDL skeleton...";
    static constexpr const char* kOpenedLine = "open CDL file successful..";
    static constexpr const char* kOpenError = "ERROR: Could not open CDL file ";
    static constexpr const char* kParseError =
        "Error in \"int CDLCharacterIO::loadFromFile(String file) \": Cannot parse file ";
    static constexpr const char* kScaleWarning = "Warning: Scaling encountered in CDL File! Will be ignored! ";
    static constexpr const char* kLineFallback = "Non supported geometry. Default to sphyl.";
    static constexpr const char* kBillboardFallback = "Non supported geometry. Default to cuboid.";
    static constexpr const char* kUnknownGeometry = "Geometry type not recognised. Default to sphere.";
    // A "dof" line of a degree count no joint kind has; the segment follows.
    static constexpr const char* kNoJointKindLine = "No joint kind for the degrees of segment ";
    // The body part of a segment is named after it with this ending.
    static constexpr const char* kBodySuffix = "Mass";
    // Degree counts of the joint kinds.
    static constexpr int kNullJointDegrees = 0;
    static constexpr int kHingeDegrees = 1;
    static constexpr int kSkeletalDegrees = 3;
    static constexpr int kRPRODegrees = 6;
    // The degrees in file order (rx ry rz tx ty tz), each with a pair of
    // limits: index 2d + 0 is limit 0 of degree d, 2d + 1 limit 1.
    static constexpr int kDegreeCount = 6;
    static constexpr int kLimitCount = 2 * kDegreeCount;
    static constexpr std::array<const char*, kDegreeCount> kDegreeNames = {"rx", "ry", "rz", "tx", "ty", "tz"};
    // The reference frame bodies and joints get.
    static constexpr int kParentRefFrame = 2;
    // What "translate" uses of its line.
    static constexpr int kTranslateValues = 3;

    using Limits = std::array<QXData::JointLimit, kLimitCount>;

    CDLCharacterIO();
    CDLCharacterIO(const CDLCharacterIO& other) = default;

    int getContentKind() const override { return kCharacterContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    void loadCharacterFile(const std::string& path) override { loadFromFile(path); }
    // Reads the file into a character of its own, refusing what the import
    // would refuse before anything changes, and warns, naming the line, of
    // each word that a closed list does not hold: a keyword, a unit, a
    // primitive, an axis or a degree name. The reader passes such a word by
    // and keeps the default it would have changed.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // The base answers: this format has no motion and no export.
    void loadMotionFile(const std::string& path) override { FileIOInterface::loadMotionFile(path); }
    void exportFile(const std::string& path) override { FileIOInterface::exportFile(path); }

    // Resets the chosen character, reads the file into it and settles it
    // through the character file. A file that cannot be opened or parsed
    // raises QXException naming it; the character keeps what was built.
    void loadFromFile(const std::string& path);
    // The reading itself, without reset or settling: false when "units",
    // "object" or a segment is missing. A missing parent raises
    // NotFoundException, a repeated segment DuplicateNameException.
    bool readCharacter(std::istream& in);

    // The geometry kind of a primitive word; fallbacks print their line.
    static std::string geometryKindName(const std::string& word);
    // The "segment" words of the file (0 when it cannot be read).
    static int countSegments(const std::string& path);
    // The joint of the degree count: null for a count no kind has.
    std::unique_ptr<QXData::RelationshipData> makeJoint(int degreeCount, const Limits& limits) const;
    // The channel list the "order" line of the segment built; null for a
    // segment not read.
    const std::vector<ChannelValue>* findChannels(const std::string& segment) const;

private:
    // The reading into that character; the notes of words passed by are
    // kept for the check.
    bool readInto(std::istream& in, QXData::CharacterData* character);
    // readInto, with a refusal or a reading cut short raising QXException
    // naming the file; a missing parent and a repeated segment name
    // themselves.
    void readFile(std::istream& in, QXData::CharacterData* character, const std::string& path);
    // Notes the word just read, which no list holds, unless it stands on
    // the line of a keyword as its value.
    void noteUnknownWord(const std::string& text);
    int nextChar();
    void putBack(int c);
    bool readWord();
    bool readWordOnLine();
    void skipLine();
    bool skipTo(const char* keyword);
    float readNumber();
    bool readUnits();
    bool readObject();
    bool readSegment();
    void readLimitPair(QXData::JointLimit& lower, QXData::JointLimit& upper);
    void readTransform(QX::Matrix4* target);
    void applyEulerRotation(QX::Matrix4& target, float x, float y, float z) const;

    std::istream* m_in = nullptr;
    // The character the reading builds; not owned.
    QXData::CharacterData* m_into = nullptr;
    // The word every step leaves behind for the next, and its line.
    std::string m_word;
    int m_line = 1;
    int m_wordLine = 0;
    // The line of the last keyword, whose values the words after it on
    // that line are.
    int m_valuesLine = 0;
    // Words the reading passed by, by line; the console stays quiet while
    // the check reads.
    std::vector<std::pair<int, std::string>> m_notes;
    bool m_checking = false;
    std::map<std::string, std::vector<ChannelValue>> m_channels;
    int m_segmentsRead = 0;
};
