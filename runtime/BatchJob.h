#pragma once

#include <string>

// One job of a batch: a scene file simulated for a number of frames, the
// motion of its characters exported into a folder.
struct BatchJob {
    static constexpr int kDefaultFrames = 200;

    int frames = kDefaultFrames;
    std::string scenePath;
    // Empty: the job simulates and exports nothing.
    std::string outputDirectory;
    // The export's file name inside the folder; each character's file is
    // numbered before the first ".".
    std::string outputName;
};
