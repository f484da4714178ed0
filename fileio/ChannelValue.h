#pragma once

// One channel value of one joint as a motion file gives it: what the value
// moves and by how much, in the file's units. A joint's channels form a
// list in the file's order; the order of its rotation channels is the
// joint's rotation order.
struct ChannelValue {
    // Channel types.
    static constexpr int kRotationX = 0;
    static constexpr int kRotationY = 1;
    static constexpr int kRotationZ = 2;
    static constexpr int kTranslationX = 3;
    static constexpr int kTranslationY = 4;
    static constexpr int kTranslationZ = 5;

    // Flags of a conversion. The values are relative to the node's own
    // transform (an offset pose) rather than absolute.
    static constexpr int kOffsetPoseFlag = 1;
    // Set: the Euler angles are about rotating axes; clear: about static
    // axes.
    static constexpr int kRotatingAxesFlag = 2;

    static bool isRotation(int type) { return type >= kRotationX && type <= kRotationZ; }
    static bool isTranslation(int type) { return type >= kTranslationX && type <= kTranslationZ; }

    int type = kRotationX;
    float value = 0.0f;
};
