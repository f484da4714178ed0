#pragma once

#include "platform/fbx/FbxSameDouble.h"
#include "platform/fbx/FbxTime.h"

namespace platform::fbx {

// How a curve goes from a key to the next.
enum class FbxInterpolation {
    Constant, // holds the key's value up to the next key
    Linear,
    Cubic,
};

// Where a cubic key's slopes come from.
enum class FbxTangentMode {
    Automatic, // from the neighbouring keys
    User,      // the key's two data words: its right slope, the next key's left slope
};

// One key of a curve with everything the file stores of it. Weights and
// velocities are kept and written; evaluation does not use them.
struct FbxCurveKey {
    static constexpr double kDefaultWeight = 1.0 / 3.0;

    FbxTime time;
    double value = 0.0;
    FbxInterpolation interpolation = FbxInterpolation::Cubic;
    FbxTangentMode tangentMode = FbxTangentMode::Automatic;
    double data0 = 0.0;
    double data1 = 0.0;
    bool weighted = false;
    double weight0 = kDefaultWeight;
    double weight1 = kDefaultWeight;
    double velocity0 = 0.0;
    double velocity1 = 0.0;

    bool operator==(const FbxCurveKey& other) const
    {
        return time == other.time && fbxSameDouble(value, other.value) && interpolation == other.interpolation &&
               tangentMode == other.tangentMode && fbxSameDouble(data0, other.data0) &&
               fbxSameDouble(data1, other.data1) && weighted == other.weighted &&
               fbxSameDouble(weight0, other.weight0) && fbxSameDouble(weight1, other.weight1) &&
               fbxSameDouble(velocity0, other.velocity0) && fbxSameDouble(velocity1, other.velocity1);
    }
};

} // namespace platform::fbx
