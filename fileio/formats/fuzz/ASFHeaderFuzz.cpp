// Any bytes through the skeleton file's header readers: no crash, no hang,
// no leak.
#include "fileio/formats/ASFParser.h"
#include "fileio/formats/ASFSkeleton.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ASFData::Skeleton skeleton;
    ASFParser parser(skeleton);

    // In the loader's order, each step only after the one before succeeded.
    std::istringstream header(text);
    if (parser.readVersion(header) && parser.readName(header))
        (void)parser.readDocumentation(header);

    // Each reader alone from the start, so none is reached only rarely.
    std::istringstream names(text);
    (void)parser.readName(names);
    std::istringstream documentation(text);
    (void)parser.readDocumentation(documentation);
    return 0;
}
