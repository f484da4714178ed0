/*
 * Lets mkstemps pick a free name and create the file in one step, filling in the pattern in place,
 * and returns just the path.
 */
#include "platform/os/TempFile.h"

#include <cstdlib>

#include <unistd.h>

namespace platform::os {

std::filesystem::path createUniqueFile(const std::filesystem::path& folder, const std::string& prefix, const std::string& suffix)
{
    std::string pattern = (folder / (prefix + "XXXXXX" + suffix)).string();
    int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

} // namespace platform::os
