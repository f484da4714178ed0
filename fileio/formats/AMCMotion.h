#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/Timecode.h"
#include "base/math/Vector3.h"

#include <map>
#include <string>
#include <vector>

namespace AMCData {

// One value of a bone line: the channel it moves (empty in files fully
// specified without channel names) and the number as text, kept as read or
// as formatted, so a template writes back unchanged what no export touched.
struct DofPair {
    // The value began a continuation line after a "\" in the file.
    bool m_startsLine = false;
    std::string m_channel;
    std::string m_value;
};

using DofPairList = std::vector<DofPair>;

// One frame: its number, an optional time code and the values of every
// bone, found by name; m_boneOrder keeps the order the bones came in.
class FrameData {
public:
    // The kind a bone named twice in one frame is reported as.
    static constexpr const char* kBoneValuesKind = "DofPairList";

    // The bone's value list, added empty (its name appended to the bone
    // order) when the frame lacks it.
    DofPairList& findOrAddBone(const std::string& name);
    // Adds an empty value list for a bone the frame lacks; a bone it holds
    // raises DuplicateNameException.
    DofPairList& addBone(const std::string& name);

    int m_number = 0;
    Timecode m_timecode;
    bool m_hasTimecode = false;
    SearchableMap<DofPairList> m_bones;
    std::vector<std::string> m_boneOrder;
};

// A ":EXTRAPARAMS scale" line: the factor and the bones it names.
struct ScaleParam {
    float m_factor = 1.0f;
    std::vector<std::string> m_names;
};

// A ":EXTRAPARAMS translate-offset" or "rotate-offset" line; the order word
// only for rotations.
struct OffsetParam {
    QX::Vector3 m_values;
    std::string m_order;
    std::vector<std::string> m_names;
};

// Any other ":EXTRAPARAMS" line: its key and the rest of its line.
struct OtherParam {
    std::string m_key;
    std::string m_value;
};

// The content of one Acclaim motion (.amc) file, or of an export about to
// be written as one.
class Motion {
public:
    // The version a record holds before a file is read.
    static constexpr float kDefaultVersion = 1.1f;
    // From this version on the header carries version, name, documentation
    // and units lines.
    static constexpr float kFullHeaderVersion = 2.0f;
    // m_specification: bare values in the joint's degree order, or words of
    // a channel name, "=" and the value.
    static constexpr int kFullySpecified = 0;
    static constexpr int kFullySpecifiedByChannel = 1;
    static constexpr int kNoFrame = -1;
    static constexpr int kDefaultFramesPerSecond = 1;

    // Every field back to its first value, every frame deleted.
    void reset();
    bool hasFullHeader() const { return m_version >= kFullHeaderVersion; }
    // The frame of that number, added (empty) when missing.
    FrameData& findOrAddFrame(int number);

    float m_version = kDefaultVersion;
    std::string m_documentation;
    std::string m_name;
    float m_massScale = 1.0f;
    float m_angleScale = 1.0f;
    float m_lengthScale = 1.0f;
    // Numbered as IOOptions::angleUnit, distanceUnit and massUnit.
    int m_angleUnit = 0;
    int m_lengthUnit = 0;
    int m_massUnit = 0;
    bool m_hasLength = false;
    bool m_hasAngle = false;
    bool m_hasMass = false;
    // The header held a ":UNITS" block, which our writer gives a 2.0 file
    // beside its frame rate.
    bool m_hasUnitsBlock = false;
    int m_frameCount = 0;
    int m_framesPerSecond = kDefaultFramesPerSecond;
    bool m_hasFramesPerSecond = false;
    int m_firstFrame = kNoFrame;
    int m_lastFrame = kNoFrame;
    // The line the first frame's number stands on, where the header ends;
    // 0 until a file is read.
    int m_firstFrameLine = 0;
    bool m_hasFrameRange = false;
    bool m_hasFrameRangeEnd = false;
    Timecode m_timecode;
    bool m_hasTimecode = false;
    bool m_hasTimecodeBase = false;
    std::vector<ScaleParam> m_scaleParams;
    std::vector<OffsetParam> m_translateOffsets;
    std::vector<OffsetParam> m_rotateOffsets;
    std::vector<OtherParam> m_otherParams;
    std::string m_asfFile;
    int m_specification = kFullySpecified;
    // By frame number, ascending.
    std::map<int, FrameData> m_frames;
    // A whole file was read, or an export's frames were gathered.
    bool m_hasData = false;
    // What the reader read over but suspects was damaged (a header keyword
    // it does not know), with the file's line of each; the check before an
    // import warns of them.
    struct ReadNote {
        int line = 0;
        std::string text;
    };
    std::vector<ReadNote> m_readNotes;
};

} // namespace AMCData
