// Fuzz entry point of the notes' rich-text reader: any bytes read into runs
// that the writer writes and the reader reads back unchanged.
#include "platform/ui/richtext/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const platform::ui::RichText text =
        platform::ui::RichText::fromRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (platform::ui::RichText::fromRtf(text.toRtf()) != text)
        std::abort();
    return 0;
}
