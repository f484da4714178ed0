// Fuzz entry point of the JPEG background loader: any bytes are refused with
// a JpegError or decoded into a picture of the size the data declares.
#include "tarnock/JpegPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const JpegPicture picture = JpegPicture::Decode(std::string(reinterpret_cast<const char*>(data), size));
        if (picture.Bitmap().empty() || picture.Bytes().size() != size)
            std::abort();
    } catch (const JpegError&) {
    }
    return 0;
}
