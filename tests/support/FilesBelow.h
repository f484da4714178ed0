#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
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

} // namespace testsupport
