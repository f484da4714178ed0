// Bytes in as a .pmr file: loading either succeeds or throws DocumentError.
#include "pelmorra/ArchiveReader.h"
#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/DocumentError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPelmorraDoc doc;
    ArchiveReader ar({data, size});
    try {
        doc.Serialize(ar);
    } catch (const DocumentError&) {
        return 0;
    }
    // A document that loaded is whole: at least one frame of a valid size.
    if (doc.GetFrameCount() == 0 || doc.GetSize().width < 1 || doc.GetSize().height < 1)
        std::abort();
    return 0;
}
