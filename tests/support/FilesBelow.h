#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testsupport {

// Every file below folder, by its path there, with its bytes.
inline std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = TempDir::readFile(entry.path());
    return files;
}

// The same for a folder that other programs may be saving into meanwhile: a
// save's temporary (a hidden file, renamed over its file at the end) and a
// file gone before it could be read are left out.
inline std::map<std::string, std::string> settledFilesBelow(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || entry.path().filename().string().starts_with("."))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (in)
            files[entry.path().lexically_relative(folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

} // namespace testsupport
