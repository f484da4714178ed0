#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "fileio/IOVocabulary.h"
#include "fileio/QXFileIO.h"
#include "fileio/formats/VSTIO.h"

#include <array>
#include <set>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FrameBufferIterator;

namespace platform::os {
class ByteReader;
class ByteWriter;
}

namespace QXData {
class CharacterData;
class StoredJoint;
}

// Vicon motion files (.v): a little-endian binary file of named sections,
// one of which ("DATAGROUP") describes groups of f64 channels, followed by
// per-frame records of those channels. Each body of a skeleton is a helical
// rotation vector and a translation per frame, relative to its parent in
// the group "Local Bodies" and composed along the chain in "Global Bodies".
// The scan lists the file's subjects; the import applies the local values to
// the joints of the same names; the export writes both groups for every
// joint of the character, root first, over the export frame range.
//
// Every length, count and id the reader meets is checked against the bytes
// it holds: a file that does not hold what it announces is unreadable as a
// whole, and nothing of it reaches the character.
class VIO : public QXFileIO {
public:
    static constexpr const char* kKey = "V";
    // A root's own motion is a take of its own.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::Recorded;

    // File layout.
    static constexpr std::string_view kSignature = "V#";
    static constexpr std::uint16_t kWrittenVersion = 1;
    static constexpr std::size_t kSectionHeaderSize = 32;
    static constexpr std::size_t kSectionNameSize = 28;
    static constexpr const char* kDataGroupSection = "DATAGROUP";
    static constexpr const char* kLocalGroupName = "Local Bodies";
    static constexpr const char* kGlobalGroupName = "Global Bodies";
    // The ids the writer gives its two groups.
    static constexpr int kLocalGroup = 0;
    static constexpr int kGlobalGroup = 1;
    // Group ids index a table of this many entries (0 to 254).
    static constexpr int kGroupIdCount = 255;
    // Only channels of this value type (f64, 8 bytes) are read.
    static constexpr std::uint8_t kDoubleValueType = 6;
    static constexpr std::uint8_t kDoubleValueSize = 8;
    // A frame record's group id and frame number, counted by its length.
    static constexpr int kRecordHeaderSize = 6;
    static constexpr int kChannelsPerJoint = 6;
    // Descriptor and record lengths are read as signed 16-bit numbers, name
    // and channel lengths (their NUL included) as signed bytes: nothing
    // longer can be read back.
    static constexpr int kLongestBlock = 32767;
    static constexpr int kLongestName = 127;
    // What a channel name without a subject belongs to: the subject is named
    // as imports name a character.
    static constexpr const char* kDefaultSubject = IOVocabulary::kImportedCharacterName;
    static constexpr char kSubjectSeparator = ':';
    static constexpr char kComponentSeparator = ' ';
    // Each joint's channels, in the order of its values.
    static constexpr std::array<const char*, kChannelsPerJoint> kLocalComponents = {"<a-X>", "<a-Y>", "<a-Z>",
                                                                                  "<t-X>", "<t-Y>", "<t-Z>"};
    static constexpr std::array<const char*, kChannelsPerJoint> kGlobalComponents = {"<A-X>", "<A-Y>", "<A-Z>",
                                                                                   "<T-X>", "<T-Y>", "<T-Z>"};
    static constexpr float kExportFrameRate = VSTIO::kExportFrameRate;

    // The information boxes of the scan and the import.
    static constexpr const char* kImportErrorTitle = "File Import Error";
    static constexpr const char* kCannotOpenText = "Unable to open file: ";
    static constexpr const char* kCannotReadText = "Error reading file: ";
    static constexpr const char* kSelectCharacterText = "Please select a character.";

    // One channel of the local group.
    struct Channel {
        std::string subject;
        std::string body;
        std::string component;
        // The channel's body among the group's bodies, in the order first
        // met.
        int bodySlot = 0;
    };
    // The values one frame record holds for one body.
    struct BodyRecord {
        std::string subject;
        std::string body;
        std::string key;
        QX::Vector3 t{0.0f, 0.0f, 0.0f};
        QX::Vector3 a{0.0f, 0.0f, 0.0f};
        QX::Vector3 T{0.0f, 0.0f, 0.0f};
        QX::Vector3 A{0.0f, 0.0f, 0.0f};
    };
    struct FrameRecord {
        std::int64_t frame = 0;
        std::vector<BodyRecord> bodies;
    };

    VIO();
    VIO(const VIO& other) = default;
    ~VIO() override;

    int getContentKind() const override { return kMotionContent; }
    bool offersSingleNodeImport() const override { return true; }

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // A V file holds motion only.
    void loadCharacterFile(const std::string&) override {}
    // Applies the file's local values, frame record by frame record, to the
    // joints of the same body names, from buffer frame 1 on. Without a
    // character, or when the file cannot be opened or read, the user is told
    // in an information box and nothing changes. Without a recording cursor
    // QXException.
    void loadMotionFile(const std::string& path) override;
    // The same for a file's bytes; the path only names the file in the box.
    void importMotionFromBytes(std::string_view bytes, const std::string& path);
    // Writes both groups of the target character's recorded motion. A file
    // that cannot be written raises IOException; a character whose names or
    // sizes do not fit the file's fields raises QXException naming the file
    // and the joint, before anything is written.
    void exportFile(const std::string& path) override;
    // The file's bytes, as exportFile writes them (same refusals).
    std::string buildFile(const std::string& path);
    // Fills the node tree with one node per subject under a root named
    // after the path: kScanDone, or kScanFailed after an information box.
    int scanFile(const std::string& path) override;

    // Empties what the last read left.
    void reset();
    // After a reset, the header and the sections (what a scan needs), or
    // these and the frame records; false when the bytes are unreadable, and
    // then getReadProblem() says where and what.
    bool readSections(std::string_view bytes);
    bool readFile(std::string_view bytes);
    // What the last read found unreadable, with its place ("record 3 at byte
    // 230: ..."); empty after a sound read.
    const std::string& getReadProblem() const { return m_readProblem; }

    // Splits "subject:body component"; the subject is kDefaultSubject when
    // the name has no separator.
    static Channel parseChannelName(const std::string& name);
    // Stores a value by its component: the letter after "<" picks t, a, T
    // or A, the letter after "-" the element; any other text stores nothing
    // and gives false (the reading refuses a channel of such a component).
    static bool setBodyComponent(BodyRecord& record, const std::string& component, float value);

    std::int64_t getDataStart() const { return m_dataStart; }
    const std::vector<std::string>& getSubjects() const { return m_subjects; }
    int getChannelCount(int groupId) const;
    int getLocalGroupId() const { return m_localGroupId; }
    int getGlobalGroupId() const { return m_globalGroupId; }
    const std::vector<Channel>& getLocalChannels() const { return m_localChannels; }
    float getFileFrameRate() const { return m_fileFrameRate; }
    const std::vector<FrameRecord>& getFrames() const { return m_frames; }

private:
    // A file that does not hold what it announces: the place and the fault.
    class Unreadable : public std::runtime_error {
    public:
        explicit Unreadable(const std::string& problem) : std::runtime_error(problem) {}
    };
    // The piece being read, and what it means when its bytes run out.
    struct ReadPlace {
        std::string piece;
        std::string atEnd;
    };

    // Runs one reading step, turning a refusal into m_readProblem.
    template <typename Step>
    bool readSafely(Step step);
    void readHeader(platform::os::ByteReader& in);
    void readSectionList(platform::os::ByteReader& in);
    void readGroupDescriptor(platform::os::ByteReader& descriptor, const std::string& piece, std::size_t start);
    void readFrames(platform::os::ByteReader& in);
    void readFrameRecord(platform::os::ByteReader& record, std::int64_t frame, const std::string& piece);
    void addLocalChannel(const std::string& name, int groupId, const std::string& where);
    // The box of a file the scan or the import cannot read.
    void showUnreadable(const std::string& path) const;

    QXData::CharacterData* motionCharacter() const;
    // The cursor on the buffer's first frame and the members emptied;
    // QXException without a cursor.
    FrameBufferIterator& beginImport(const std::string& path);
    void readAndApply(std::string_view bytes, const std::string& path, QXData::CharacterData& character,
                      FrameBufferIterator& cursor);
    void applyFrames(QXData::CharacterData& character, FrameBufferIterator& cursor);
    void applyFrame(const std::vector<BodyRecord>& bodies, QXData::CharacterData& character,
                    FrameBufferIterator& cursor);

    void checkWritable(const std::vector<QXData::StoredJoint*>& joints, const std::string& path) const;
    std::string buildGroupDescriptor(const std::vector<QXData::StoredJoint*>& joints, int groupId) const;
    static void appendChannelNames(platform::os::ByteWriter& out, QXData::StoredJoint& joint, int groupId);
    void writeFrameRecord(platform::os::ByteWriter& out, int groupId, QXData::StoredJoint& root, int channelCount,
                          std::uint32_t frame);
    void writeJointValues(platform::os::ByteWriter& out, int groupId, QXData::StoredJoint& joint,
                          const QX::Matrix4& parent);

    std::int64_t m_dataStart = -1;
    std::vector<std::string> m_subjects;
    std::array<std::uint16_t, kGroupIdCount> m_channelCounts{};
    int m_localGroupId = -1;
    int m_globalGroupId = -1;
    std::vector<Channel> m_localChannels;
    // The local group's bodies by key, giving each channel its body slot.
    std::unordered_map<std::string, int> m_bodySlots;
    // Each body's components the local group gave, as "body aX".
    std::set<std::string> m_componentsGiven;
    float m_fileFrameRate = 0.0f;
    std::vector<FrameRecord> m_frames;
    ReadPlace m_place;
    std::string m_readProblem;
};
