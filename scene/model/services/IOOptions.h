#pragma once

#include "base/math/Vector3.h"

#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

// The choices of one import or export dialog for a file format: frame
// range, units, scales, what to create and how to transfer motion. A plain
// record copied by value; the format object keeps one for importing and one
// for exporting, and the scene stores both with the format.
class IOOptions {
public:
    // Angle units of the files ("Degrees", "Radians", "Revolutions").
    static constexpr int kAngleDegrees = 0;
    static constexpr int kAngleRadians = 1;
    static constexpr int kAngleRevolutions = 2;
    // Distance units of the files; yards convert but no dialog offers them.
    static constexpr int kDistanceMetres = 0;
    static constexpr int kDistanceCentimetres = 1;
    static constexpr int kDistanceMillimetres = 2;
    static constexpr int kDistanceInches = 3;
    static constexpr int kDistanceFeet = 4;
    static constexpr int kDistanceYards = 5;
    // "Accuracy:" of motion transfer.
    static constexpr int kRetargetFast = 0;
    static constexpr int kRetargetMedium = 1;
    static constexpr int kRetargetAccurate = 2;
    // The physics ticks of each accuracy: first, then per step.
    static constexpr int kFastInitialTicks = 12;
    static constexpr int kFastTicks = 2;
    static constexpr int kMediumInitialTicks = 30;
    static constexpr int kMediumTicks = 5;
    static constexpr int kAccurateInitialTicks = 50;
    static constexpr int kAccurateTicks = 10;

    static constexpr const char* kElementName = "IOOptions";

    IOOptions() { setDefaults(); }

    // Every field back to its default.
    void setDefaults();
    // The accuracy of motion transfer and its physics ticks; an accuracy
    // without ticks of its own leaves the ticks as they are.
    void setRetargetAccuracy(int accuracy);
    // Keeps the range inside count frames (0 to count - 1) and never
    // reversed.
    bool clampFrameRange(int count);
    // The same for any range, such as an export's.
    static void clampFrameRange(int& first, int& last, int count);

    // Between radians and metres inside and the file's units; an unknown
    // unit passes the value unchanged. Results are single precision.
    float toAngleUnit(float radians) const;
    QX::Vector3 toAngleUnit(const QX::Vector3& radians) const;
    float fromAngleUnit(float value) const;
    QX::Vector3 fromAngleUnit(const QX::Vector3& value) const;
    float toLengthUnit(float metres) const;
    QX::Vector3 toLengthUnit(const QX::Vector3& metres) const;
    float fromLengthUnit(float value) const;
    QX::Vector3 fromLengthUnit(const QX::Vector3& value) const;
    // The unit conversion with the record's scales.
    float exportAngle(float radians) const;
    QX::Vector3 exportAngle(const QX::Vector3& radians) const;
    float exportLength(float metres) const;
    QX::Vector3 exportLength(const QX::Vector3& metres) const;
    float importAngle(float value) const;
    QX::Vector3 importAngle(const QX::Vector3& value) const;
    float importLength(float value) const;
    QX::Vector3 importLength(const QX::Vector3& value) const;

    // Appends an "IOOptions" element with the stored fields to the parent.
    void saveToXML(AdvXMLParser::Element& parent) const;
    // Reads the "IOOptions" element itself. Attributes that older files
    // lack fall back as each field says, so their options still load.
    void loadFromXML(const AdvXMLParser::Element& element);

    bool operator==(const IOOptions&) const = default;

    int startFrame;
    int endFrame;
    float frameRate;
    // "Frame Offset:" of imported motion.
    int frameOffset;
    float scale;
    bool isYUp;
    // "Import selected node only".
    bool singleNode;
    // "Delete existing keys".
    bool deleteExisting;
    bool mustCreateAnimEvent;
    bool mustCreateSimulationEvents;
    // "Import all joint translations".
    bool includeAllChannels;
    float massScale;
    float angleScale;
    // The import dialog's "Scale:" is its reciprocal.
    float lengthScale;
    int angleUnit;
    int distanceUnit;
    // Stored only; nothing converts by it.
    int massUnit;
    // The scanned file needs a password.
    bool passwordProtected;
    std::vector<std::string> takeNames;
    // 1-based; 0 when no take was chosen.
    int takeIndex;
    bool exportCharacter;
    bool exportEnvironment;
    // The export replaces an existing file (the caller's, never stored).
    bool targetExists = false;
    bool exportAllCharacters;
    // The node chosen in the import dialog's tree.
    std::string rootNodeName;
    // "Include parent transforms".
    bool useParentTransforms;
    bool useAscii;
    // Reference frame of root transforms, numbered as ObjectNode::RefFrame.
    int refFrame;
    // "Cleanup animation curves": exported Euler angles are unwrapped.
    bool exportUnboundedAngles;
    bool checkLimits;
    bool createHingeLimits;
    bool createTwistLimits;
    bool createSwingLimits;
    bool autoStretchLimits;
    // Radians.
    float hingeLimitSize;
    float twistLimitSize;
    float swingLimitSize;
    // "Use template file:" and whether it is in use.
    std::string exportMergeFile;
    bool exportMerging;
    // Ticks of the rig event of dynamic motion transfer.
    int initialPhysicsTicks;
    int physicsTicks;
    int retargetAccuracy;
    bool useRetargeting;
    std::string retargetRefFile;
    // "Rig Type:" and "Rig Group:".
    std::string retargetType;
    std::string retargetTweak;
};
