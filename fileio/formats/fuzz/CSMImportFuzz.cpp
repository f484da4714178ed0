// Any bytes through the marker trajectory reader: no crash, no hang, no
// leak; a bad file ends with the reader's own errors.
#include "base/core/errors/QXException.h"
#include "fileio/formats/CSMMotionIO.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        (void)CSMMotionIO::readMotion(in, "fuzz.csm", IOOptions());
    } catch (const QXException&) {
        // No "$points" section, or a repeated marker name.
    }
    return 0;
}
