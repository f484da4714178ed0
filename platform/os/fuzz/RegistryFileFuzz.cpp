// Any bytes in a hive file are refused with an error or read into keys and
// values that write back to a file reading the same.
#include "platform/os/RegistryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::optional<platform::os::RegistryFile> file =
        platform::os::RegistryFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!file) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = file->format();
    std::optional<platform::os::RegistryFile> again = platform::os::RegistryFile::parse(written, error);
    if (!again || again->format() != written)
        std::abort();
    return 0;
}
