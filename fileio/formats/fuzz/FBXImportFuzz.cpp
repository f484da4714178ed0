// Any bytes as an FBX file through the scan, the character import from the
// file's first node, the motion import that follows it and the export of
// what was read. No crash, no hang, no leak; a bad file ends with
// FBXIOException or the character's own errors.
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/formats/FBXIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    static TempDir folder;
    const std::string input = (folder / "fuzz.fbx").string();
    const std::string output = (folder / "out.fbx").string();
    TempDir::writeFile(input, std::string(reinterpret_cast<const char*>(data), size));

    FBXIO io;
    io.scanFile(input);
    const std::vector<ObjectNode*>& top = io.getNodeTree().getChildren();
    io.getImportOptions().rootNodeName = top.empty() ? std::string() : top.front()->getName();

    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    try {
        io.importCharacter(input, io.getImportRequest());
        character.getRoot()->setAddToFrameBuffer(true);
        for (const auto& [name, joint] : character.getRelationships())
            joint->setAddToFrameBuffer(true);
        FrameBufferPositions::setCurrent(&cursor);
        character.registerBufferedTransforms(nullptr, &cursor);
        while (cursor.getNumFrames() < 2)
            cursor.recordNextFrame();
        io.setImportRequest(io.getImportRequest().withCursor(&cursor));
        io.importMotion(input, io.getImportRequest());
        io.setExportRequest(io.makeExportRequest(&character, &cursor), FileIOInterface::TargetState::MadeAfresh);
        io.exportFile(output);
    } catch (const QXException&) {
        // A file the layer refuses, no such root node, a repeated name.
    }
    FrameBufferPositions::setCurrent(nullptr);
    return 0;
}
