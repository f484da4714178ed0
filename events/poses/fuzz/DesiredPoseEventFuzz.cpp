// Fuzz entry point of the desired-pose event's element: any bytes either load
// an event or raise the reader's own errors; what loads saves and loads again
// to the same text.
#include "events/poses/DesiredPoseEventData.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::checkTextRoundTrip<QXData::DesiredPoseEventData>(
        std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
