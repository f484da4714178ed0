// Any bytes through the motion-capture hierarchy reader: the scan, the
// character import and the motion import that follows it, and the export
// of what was read. No crash, no hang, no leak; a bad file ends with the
// reader's own errors.
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/formats/BVHIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);

    BVHIO io;
    std::istringstream scanned(text);
    io.scan(scanned);

    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    FrameBufferPositions::setCurrent(&cursor);
    io.setImportRequest({.target = &character, .cursor = &cursor});
    try {
        std::istringstream hierarchy(text);
        io.loadCharacter(hierarchy, "fuzz.bvh");
        character.registerBufferedTransforms(nullptr, &cursor);
        while (cursor.getNumFrames() < 2)
            cursor.recordNextFrame();
        std::istringstream motion(text);
        io.readMotion(motion, "fuzz.bvh");
        std::ostringstream out;
        io.setExportRequest(io.makeExportRequest(&character, &cursor));
        io.writeFile(out);
    } catch (const QXException&) {
        // No "ROOT", a repeated name, missing channels or values.
    }
    FrameBufferPositions::setCurrent(nullptr);
    return 0;
}
