#pragma once

#include "base/math/Vector3.h"

#include <array>
#include <string>
#include <vector>

namespace QXData {
class RigNode;
}

// What the rig editor's hold mode list and six strength edits show for the
// selected (rig group, rig node) pairs, and how the edits' texts are written
// back into the rig nodes.
class RigStrengthDisplay {
public:
    // Strength components closer than this count as equal.
    static constexpr double kAgreementTolerance = 1e-06;
    // The hold mode list shows no selection.
    static constexpr int kNoHoldMode = -1;
    // Edit order: position X, Y, Z, then angular X, Y, Z.
    static constexpr int kStrengthEditCount = 6;
    static constexpr int kFirstAngularEdit = 3;

    // One selected rig node in one selected rig group.
    struct Sample {
        int holdMode = 0;
        QX::Vector3 position;
        QX::Vector3 angular;
    };

    struct View {
        int holdMode = kNoHoldMode;
        std::array<std::string, kStrengthEditCount> texts;
    };

    // The first sample is the reference; a field is shown only where every
    // sample agrees with it. A strength also needs its hold mode to use it,
    // unless several rig nodes are selected.
    static View show(const std::vector<Sample>& samples, int selectedNodeCount);

    // Six decimals, trailing zeros dropped, at least one decimal kept.
    static std::string formatStrength(float value);

    // The edits as refusals name them, in edit order: the group's label and
    // the axis.
    static constexpr const char* kStrengthBoxes[kStrengthEditCount] = {
        "Position Strength X", "Position Strength Y", "Position Strength Z",
        "Angular Strength X",  "Angular Strength Y",  "Angular Strength Z"};

    // Why the texts cannot be written: the first edit that is not empty and
    // holds no one finite number within a float, named with its text (as
    // the property editor reads a row's); empty when they can.
    static std::string refusal(const std::array<std::string, kStrengthEditCount>& texts);
    // Writes the texts into the node. An empty edit keeps its component: it
    // is empty because the selection disagrees or the mode hides it, and
    // reading it as 0 would wipe the user's strengths. So does an edit that
    // refusal names (the caller asks it first).
    static void apply(const std::array<std::string, kStrengthEditCount>& texts, QXData::RigNode& node);
};
