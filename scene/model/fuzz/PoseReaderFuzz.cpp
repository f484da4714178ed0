// Fuzz entry point of the pose reader: any bytes either load a pose or raise
// the reader's own errors; what loads saves and loads again to the same text.
#include "scene/model/characters/PoseData.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::checkTextRoundTrip<QXData::PoseData>(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
