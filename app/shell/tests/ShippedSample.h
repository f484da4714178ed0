#pragma once

#include "platform/os/SuiteFolders.h"

#include <filesystem>

namespace appshelltest {

// The sample scene the program ships, which ./run.sh opens, as the build
// copies it beside the programs: one figure held above the ground.
struct ShippedSample {
    static constexpr const char* kFileName = "lyingFigure.kps";
    // The sample's one figure.
    static constexpr const char* kFigure = "Lying";

    // Where the data folder the program reads holds it.
    static std::filesystem::path path() { return platform::os::SuiteFolders::find().data / "samples" / kFileName; }
};

} // namespace appshelltest
