// Any bytes as a dotXSI file through the scan, the character import from the
// file's root model, the motion import that follows it and the export of
// what was read. No crash, no leak; a bad file ends with IOException or the
// character's own errors.
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/formats/XSIIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "platform/xsi/Scene.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A long animation range is a long import, not a fault: such inputs skip the
// motion import so that each run stays short.
constexpr double kXsiFuzzLongestRange = 1000.0;

bool xsiFuzzRangeIsShort(const std::string& file)
{
    platform::xsi::Scene scene;
    if (scene.open(file) != platform::xsi::Status::Ok || scene.read() != platform::xsi::Status::Ok)
        return true;
    scene.close();
    const platform::xsi::SceneInfo info = scene.sceneInfo();
    return !info || info.end() - info.start() <= kXsiFuzzLongestRange;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    static TempDir folder;
    const std::string input = (folder / "fuzz.xsi").string();
    const std::string output = (folder / "out.xsi").string();
    TempDir::writeFile(input, std::string(reinterpret_cast<const char*>(data), size));

    XSIIO io;
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    try {
        io.scanFile(input);
        io.importCharacter(input, io.getImportRequest());
        character.getRoot()->setAddToFrameBuffer(true);
        for (const auto& [name, joint] : character.getRelationships())
            joint->setAddToFrameBuffer(true);
        FrameBufferPositions::setCurrent(&cursor);
        character.registerBufferedTransforms(nullptr, &cursor);
        while (cursor.getNumFrames() < 2)
            cursor.recordNextFrame();
        io.setImportRequest(io.getImportRequest().withCursor(&cursor));
        if (xsiFuzzRangeIsShort(input))
            io.importMotion(input, io.getImportRequest());
        io.setExportRequest(io.makeExportRequest(&character, &cursor));
        io.exportFile(output);
    } catch (const QXException&) {
        // A file the layer refuses, a repeated joint name.
    }
    FrameBufferPositions::setCurrent(nullptr);
    return 0;
}
