#pragma once

#include <filesystem>

// The folder where tests save the pictures a person looks at: the one named
// by KESTROVA_SCREENSHOT_DIR in the environment when that is set and not
// empty, else the screenshots folder of the build the test was built in. A
// build copied elsewhere and run there is thus kept from writing into the
// tree it came from. The build's own folder lives in one support source, so
// no test source carries a path of its checkout.
std::filesystem::path kestrovaScreenshotFolder();

#define KESTROVA_SCREENSHOT_DIR (kestrovaScreenshotFolder())
