#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <filesystem>
#include <string>

namespace testsupport {

// The whole of a file below the test executable's fixture folder. A fixture
// that cannot be read throws, which fails the test that wanted it.
inline std::string readTestDataFile(const std::string& relativePath)
{
    return TempDir::readFile(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / relativePath);
}

} // namespace testsupport
