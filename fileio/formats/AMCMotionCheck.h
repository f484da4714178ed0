#pragma once

#include "fileio/formats/AMCMotion.h"

#include <functional>
#include <string>

// Whether an Acclaim motion record read from a file holds a whole take:
// the reader keeps values and channel names as text and bone lines as
// they came, so damage that a file's layout still allows (a value that is
// no number, a channel name lost, two bone lines run together, a frame cut
// short) would otherwise be read as motion.
class AMCMotionCheck {
public:
    // The channel names of degrees 0 to 6 as written; read in any case.
    static constexpr const char* kChannelNames[] = {"rx", "ry", "rz", "tx", "ty", "tz", "l"};
    static constexpr int kNoDegree = -1;

    // The degree a channel name stands for; kNoDegree for no channel.
    static int degreeOfChannel(const std::string& channel);
    // Whether a bone names a joint the motion is read onto; the import
    // passes over the others.
    using BoneFilter = std::function<bool(const std::string&)>;
    // Of the bones the filter takes (all without one): every value one
    // whole number; in a file by channel each value after a channel name,
    // each name once in its bone; every frame lists bones, and the bones
    // most frames list; no bone gives more values, or other channels, than
    // in the first frame that lists it (fewer are the import's own refusal
    // of a short bone line). Of every line of a frame: no number alone on
    // it. The first fault found, as "frame N, bone B: what", or empty for a
    // whole take.
    static std::string findFault(const AMCData::Motion& motion, const BoneFilter& takes = BoneFilter());
};
