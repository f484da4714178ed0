/*
 * Asks the environment on each call, so a later change takes effect.
 */
#include "tests/support/ScreenshotFolder.h"

#include <cstdlib>

std::filesystem::path kestrovaScreenshotFolder()
{
    const char* chosen = std::getenv("KESTROVA_SCREENSHOT_DIR");
    if (chosen && *chosen)
        return chosen;
    return KESTROVA_BUILD_SCREENSHOT_DIR;
}
