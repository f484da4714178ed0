#pragma once

#include "tests/support/TestDataDir.h"

#include <filesystem>
#include <string>

// The file `name` of the test program's fixture folder.
inline std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}
