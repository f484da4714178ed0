/*
 * Maps each time mode to its frame rate in one switch over named constants.
 */
#include "platform/fbx/FbxTimeMode.h"

namespace platform::fbx {

namespace {

constexpr double kFbxRate120 = 120.0;
constexpr double kFbxRate100 = 100.0;
constexpr double kFbxRate48 = 48.0;
constexpr double kFbxRate60 = 60.0;
constexpr double kFbxRate50 = 50.0;
constexpr double kFbxRate30 = 30.0;
// The rounded decimal, not 30000/1001 (about 29.97003), so frame times reckoned from it differ
// slightly over long takes.
constexpr double kFbxRateNtsc = 29.97;
constexpr double kFbxRatePal = 25.0;
constexpr double kFbxRateCinema = 24.0;

} // namespace

double fbxFrameRate(FbxTimeMode mode)
{
    switch (mode) {
    case FbxTimeMode::Frames120:
        return kFbxRate120;
    case FbxTimeMode::Frames100:
        return kFbxRate100;
    case FbxTimeMode::Frames48:
        return kFbxRate48;
    case FbxTimeMode::Frames60:
        return kFbxRate60;
    case FbxTimeMode::Frames50:
        return kFbxRate50;
    case FbxTimeMode::Ntsc:
        return kFbxRateNtsc;
    case FbxTimeMode::Pal:
        return kFbxRatePal;
    case FbxTimeMode::Cinema:
        return kFbxRateCinema;
    // Both leave the switch for the shared return, which also gives 30 for a mode that has no
    // case.
    case FbxTimeMode::Default:
    case FbxTimeMode::Frames30:
        break;
    }
    return kFbxRate30;
}

} // namespace platform::fbx
