// Any bytes through the whole skeleton file check and reader, the record's
// copy and its writer: no crash, no hang, no leak.
#include "fileio/formats/ASFLoader.h"
#include "fileio/formats/ASFSaver.h"
#include "fileio/formats/ASFSkeleton.h"
#include "fileio/formats/ASFSkeletonCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ASFSkeletonCheck::findFault(text);
    ASFData::Skeleton skeleton;
    std::istringstream in(text);
    (void)ASFLoader(skeleton).load(in);

    // Whatever was read, also from a file that failed, writes out.
    ASFData::Skeleton copy(skeleton);
    copy.m_hasData = true;
    copy.numberNodes();
    ASFSaver saver;
    saver.setData(&copy);
    std::ostringstream out;
    saver.write(out);
    return 0;
}
