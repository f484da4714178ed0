#pragma once

#include "tests/support/TestDataDir.h"

#include <string>

namespace behaviourtest {

// The folder of the event files the behaviour imports read.
inline const std::string kEventsDir = std::string(KESTROVA_TEST_DATA_DIR) + "/events/";

} // namespace behaviourtest
