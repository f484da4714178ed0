// Bytes in as a clipboard bitmap and as a BMP file: each either gives a
// picture or throws DibCodec::Error, never reading past the bytes.
#include "pelmorra/DibCodec.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        DibCodec::Decode(bytes);
    } catch (const DibCodec::Error&) {
    }
    try {
        DibCodec::DecodeFile(bytes);
    } catch (const DibCodec::Error&) {
    }
    return 0;
}
