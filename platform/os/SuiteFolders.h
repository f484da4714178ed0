#pragma once

#include <filesystem>

namespace platform::os {

// Where a program of the suite finds its run-time data and its documents.
// In the build tree both sit beside the executable (data in "data/");
// installed, the executable is in <prefix>/bin and they are in
// <prefix>/share/kestrova-suite and <prefix>/share/doc/kestrova-suite.
struct SuiteFolders {
    std::filesystem::path data;
    std::filesystem::path documents;

    // The folders for the executable in `programFolder` (by default the
    // running one's): the build tree's when a "data" folder sits beside it,
    // otherwise the installed ones when they exist, otherwise the build
    // tree's.
    static SuiteFolders find(const std::filesystem::path& programFolder);
    // The running program's: those of a living ScopedSuiteFolders, else
    // those beside the executable.
    static SuiteFolders find();

    // Whether `file` lies in the data folder: a file the suite ships, which
    // a program reads but never writes over.
    bool holdsData(const std::filesystem::path& file) const;
};

} // namespace platform::os
