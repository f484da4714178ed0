#include "tarnock/TarnockFileError.h"
#include "tarnock/lite/LiteProject.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        tarnocklite::ReadLiteProject(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tnl");
    } catch (const TarnockFileError&) {
    }
    return 0;
}
