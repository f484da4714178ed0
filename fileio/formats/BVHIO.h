#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/core/util/FileStamp.h"
#include "fileio/ChannelValue.h"
#include "fileio/QXFileIO.h"

#include <cstddef>
#include <cstdint>
#include <ios>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class NumberTextReader;

namespace QXData {
class CharacterData;
class RelationshipData;
}

// Motion-capture hierarchy files: a "HIERARCHY" of nested joints with
// offsets and channel lists, then one "MOTION" line of channel values per
// frame. The character import builds the chosen character's skeleton and
// bodies, the motion import (after it, on the same object and file) reads
// the frames into the motion store and transfers them, the export writes
// the chosen character and its recorded motion, and the scan names the
// file's joints for the import dialog. The hierarchy read by the scan or
// the character import is kept with the file's size and time, so that the
// scan, the character import and the motion import of an unchanged file
// read its hierarchy once and the motion import starts at its frames.
class BVHIO : public QXFileIO {
public:
    static constexpr const char* kKey = "BVH";
    // Writes a hierarchy: a character written alone needs joints below its root.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::JointsAndRecorded;
    static constexpr const char* kFloatFormat = " %14.6f";
    static constexpr const char* kIntFormat = "%6d";
    // Import defaults: degrees and inches, Y up, no scaling.
    static constexpr float kDefaultScale = 1.0f;
    static constexpr float kDefaultMassScale = 1.0f;

    // The motion import's progress: three steps a frame, and with motion
    // transfer the accuracy's passes and the transfer's own weights.
    static constexpr int kProgressStepsPerFrame = 3;
    static constexpr int kRetargetFrameWeight = 12;
    static constexpr int kRetargetStepWeight = 8;
    // A frame time that gives no positive rate plays at this rate.
    static constexpr float kFallbackFrameRate = 1.0f;

    static constexpr const char* kImportProgressText = "Importing BVH animation...";
    static constexpr const char* kSkeletonExportText = "Exporting BVH skeleton...";
    static constexpr const char* kMotionExportText = "Exporting BVH animation...";
    // Each message is followed by the file's path and what the constant
    // after it says.
    static constexpr const char* kCannotOpenText =
        "void BVHIO::loadCharacterFromFile(const String& file) \": Cannot open file ";
    // The path, a line feed, and the line and fault the hierarchy was
    // refused for follow.
    static constexpr const char* kCannotParseText =
        "void BVHIO::loadCharacterFromFile(const String& file) \": Cannot parse file ";
    static constexpr const char* kCannotSaveText =
        "Error in \"void BVHIO::saveToFile(const String outputFileName) const\": Cannot open file ";
    static constexpr const char* kCannotSaveEnd = "for saving.\n";
    static constexpr const char* kMotionErrorText = "Error in \"void BVHIO::importMotion(const String& file)\": ";
    // The kind a missing or repeated channel list is reported as.
    static constexpr const char* kChannelListKind = "ChannelValue";

    // The hierarchy's keywords and the export's fixed lines.
    static constexpr const char* kHierarchyWord = "HIERARCHY";
    static constexpr const char* kRootWord = "ROOT";
    static constexpr const char* kJointWord = "JOINT";
    static constexpr const char* kEndWord = "End";
    static constexpr const char* kEndSiteLine = "End Site";
    static constexpr const char* kEndSiteWord = "Site";
    static constexpr const char* kOffsetWord = "OFFSET";
    static constexpr const char* kChannelsWord = "CHANNELS";
    static constexpr const char* kOpenBrace = "{";
    static constexpr const char* kCloseBrace = "}";
    static constexpr const char* kMotionWord = "MOTION";
    static constexpr const char* kFramesWord = "Frames:";
    static constexpr const char* kTimeWord = "Time:";
    static constexpr const char* kFrameTimeLabel = "Frame Time: ";
    static constexpr const char* kRootChannelsLine =
        "CHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation Zrotation";
    static constexpr const char* kJointChannelsLine = "CHANNELS 3 Xrotation  Yrotation Zrotation";
    static constexpr const char* kIndentStep = "   ";
    // How far, in metres, the keys of a joint's translation must spread
    // before the export gives it position channels: below the printed
    // precision of the round trip, above the float noise of a take whose
    // joint only turns.
    static constexpr float kLeastMovedLength = 1e-5f;
    // An end joint is named after its joint, without the part from this
    // marker on, and this suffix.
    static constexpr const char* kJointNameMarker = "Joint";
    static constexpr const char* kEndJointSuffix = "EndJoint";

    BVHIO();
    BVHIO(const BVHIO& other) = default;

    int getContentKind() const override { return kCharacterContent | kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // The whole tree is selected: only a single-node import starts at the
    // chosen node.
    bool readsFromRootNode() const override { return true; }
    bool offersSingleNodeImport() const override { return true; }

    // Builds the chosen character from the file's hierarchy. A file that
    // cannot be opened, or whose hierarchy is refused (no "ROOT", a channel
    // count that does not match its names, an offset that is no numbers,
    // braces or "End Site"s that do not add up, a hierarchy cut off, a
    // joint name or a joint's channel list given twice, joints nested too
    // deep), raises QXException naming the line and the fault before
    // anything changes.
    void loadCharacterFile(const std::string& path) override;
    // Refuses, before an import changes anything, a file whose hierarchy
    // the character import would refuse, and, when motion is imported, one
    // whose frames the motion import would refuse, with their messages.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // The frames are all read before the store takes them, before the
    // transfer: a refused file changes nothing.
    bool refusesMotionBeforeChange() const override { return true; }
    // The character import's work on a stream; path names the file.
    void loadCharacter(std::istream& in, const std::string& path);
    // Reads the frames through the joints and channel lists of the last
    // character import, then transfers them onto the target character.
    // A file that cannot be opened, lacks "Frames:" or "Time:", or holds a
    // value that is not a number raises QXException naming it; the motion
    // store and the frame rate are then as before.
    void loadMotionFile(const std::string& path) override;
    // The motion import's work on a stream, from where it stands: just
    // after "MOTION" on the file's line motionLine, or at the file's start
    // (kFileStart). Each value must be a whole word; a refusal names the
    // frame, the line and the word.
    static constexpr int kFileStart = 0;
    void readMotion(std::istream& in, const std::string& path, int motionLine = kFileStart);
    // Writes the chosen character's skeleton and its recorded frames in
    // the export range.
    void exportFile(const std::string& path) override;
    void writeFile(std::ostream& out);
    // Fills the node tree with the file's joint names; kScanDone.
    int scanFile(const std::string& path) override;
    void scan(std::istream& in);
    // How many times this object has read a file's hierarchy.
    int getHierarchyReads() const { return m_hierarchyReads; }
    // How many times this object has read a file's frames, for the check
    // or the motion import.
    int getMotionReads() const { return m_motionReads; }

    // The channel type a channel name reads as; an unknown name, which the
    // hierarchy's reading refuses, is an X rotation.
    static int channelIndex(const std::string& name);
    // A word that opens or closes a part of the hierarchy, never a channel name.
    static bool isStructureWord(const std::string& word);
    // A name of the channel table; where the hierarchy expects a keyword it
    // means a channel list longer than its count.
    static bool isChannelName(const std::string& word);
    // The word in double quotes, as the refusals name it.
    static std::string quoted(const std::string& word);
    // What an end site below the named joint is called.
    static std::string endJointName(const std::string& jointName);

    // What the last character import read: the joints of the file's
    // "ROOT"s in file order, and each joint's channels by joint name.
    const std::vector<QXData::RelationshipData*>& getRootJoints() const { return m_rootJoints; }
    using Channels = std::vector<ChannelValue>;
    const Channels* findChannels(const std::string& jointName) const { return m_channels.find(jointName); }

private:
    // The hierarchy as the file gives it, in file order, before any
    // import option applies: what a joint's block holds.
    struct HierarchyItem {
        enum Kind { kOffset, kChannels, kJoint, kEndSite };
        Kind kind = kOffset;
        QX::Vector3 offset;
        Channels channels;
        std::string name;
        std::vector<HierarchyItem> body;
        std::vector<QX::Vector3> endOffsets;
        // The line of the joint's name, or of "End".
        int line = 0;
    };
    // The frames the check read of the kept hierarchy's file, each frame's
    // values one after another: the motion import of the file unchanged
    // takes them instead of reading them again.
    struct CheckedFrames {
        bool known = false;
        std::int64_t frames = 0;
        float frameTime = 0.0f;
        std::size_t perFrame = 0;
        std::vector<float> values;
    };
    struct Hierarchy {
        std::string path;
        FileStamp stamp;
        bool known = false;
        // The "ROOT"s read, each a joint item.
        std::vector<HierarchyItem> roots;
        // Why the hierarchy was refused, with the line; empty when it was not.
        std::string fault;
        // What the reading suspects but does not refuse, with the line of
        // each: the check warns of them.
        std::vector<std::pair<int, std::string>> notes;
        // Where the words after "MOTION" start; -1 when the file's frames
        // are to be looked for from its start.
        std::streamoff motionStart = -1;
        // The line "MOTION" is on.
        int motionLine = 1;
        CheckedFrames checked;
    };
    // The kept hierarchy when it was read from that file as it is now.
    const Hierarchy* keptHierarchy(const std::string& path) const;
    // Reads the hierarchy of the stream into the kept one, for the file.
    void parseHierarchy(std::istream& in, const std::string& path, const FileStamp* stamp);
    // Reads the file's hierarchy unless it is kept; false when the file
    // cannot be opened.
    bool ensureHierarchy(const std::string& path);
    // The hierarchy's words with the line each is on; defined with the reading.
    class HierarchyWords;
    static bool parseJoint(HierarchyItem& joint, HierarchyWords& words, int depth);
    // Every joint below a root gives its offset; refuses the block of the
    // title opened on that line for lacking one.
    static bool hasOffset(const HierarchyItem& joint);
    static bool refuseWithoutOffset(HierarchyWords& words, const std::string& title, int openedOn);
    bool buildHierarchy(const Hierarchy& hierarchy);
    bool buildJoint(QXData::RelationshipData& joint, const HierarchyItem& item);
    void buildEndSite(QXData::RelationshipData& joint, const HierarchyItem& item);
    void buildCharacter(const std::string& path);
    // Raises the kept hierarchy's refusal, when it was refused.
    void refuseFaultyHierarchy(const std::string& path) const;
    // Reads the frames of the kept hierarchy's file as the motion import
    // would, raising its refusal, and keeps them with the hierarchy.
    void checkMotion(const std::string& path);
    void fillNodeTree(const Hierarchy& hierarchy);
    static void scanItem(ObjectNode& node, const HierarchyItem& item);
    // A joint whose values a frame lists, with its channel list (null when
    // the character import gave it none).
    struct FrameJoint {
        QXData::RelationshipData* joint = nullptr;
        Channels* channels = nullptr;
        ChannelPlan plan;
    };
    // The joint and the joints below it in the order a frame lists them.
    void collectFrameJoints(QXData::RelationshipData& joint, std::vector<FrameJoint>& order);
    // The last character import's joints in the order a frame lists them.
    std::vector<FrameJoint> frameJoints();
    void reportMotionRange(std::int64_t frames);
    // The motion import of the frames the check kept; false, taking
    // nothing, when the joints built do not list the values the check read.
    bool takeCheckedMotion();
    // Puts the frames' values into the store, sets the rate and transfers
    // the motion; order lists the joints, each with its channels.
    void storeMotion(std::vector<FrameJoint>& order, std::size_t perFrame, float frameTime,
                     std::vector<float> values);
    // Puts the frames read for the joints of further roots onto the
    // target's joints of those names.
    void transferFurtherRoots();
    void setWorldTranslation(QXData::RelationshipData& joint, const QX::Vector3& translation);
    // An end joint (a null joint without children) is written as an "End
    // Site"; every other joint as a joint with its channels, so that a leaf
    // joint keeps its turns.
    static bool isWrittenAsEndSite(const QXData::RelationshipData& joint);
    // The joints below the root whose translation an imported take or the
    // person's keys move (a take that walks a joint below a scene root):
    // the keys of the scene's channels and of the character's animation
    // events, which a save keeps. They are written with position channels
    // as the root is, which BVH allows on any joint, so the hierarchy and
    // its names stay the character's own. What physics alone moves (its
    // joints give a little under load) is no translation of the take: a
    // reader that adds position channels to the offset would double that
    // bone.
    void findMovedJoints(QXData::RelationshipData& root);
    void writeJoint(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent);
    // The "End Site" below a joint that has no child joint.
    void writeLeafEndSite(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent);
    void writeChannels(const QXData::RelationshipData& joint, std::ostream& out);
    void writeFrame(QXData::RelationshipData& joint, std::string& line);
    std::string formatTriple(const QX::Vector3& values) const;
    QXData::CharacterData& requireCharacter(const std::string& path) const;

    std::vector<QXData::RelationshipData*> m_rootJoints;
    // The export's joints with position channels besides the root.
    std::set<const QXData::RelationshipData*> m_movedJoints;
    SearchableMap<Channels, GetNameFromAttribute<Channels>> m_channels;
    Hierarchy m_hierarchy;
    // The line of each joint of the last character import, for messages.
    std::map<std::string, int> m_jointLines;
    int m_hierarchyReads = 0;
    int m_motionReads = 0;
};
