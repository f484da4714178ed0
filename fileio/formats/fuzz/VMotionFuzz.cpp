// Any bytes through the Vicon motion reader: the sections a scan reads, the
// import onto a small character recorded in its own buffer, and the export
// of what was read. No crash, no hang, no leak; a bad file ends in the
// reader's information box.
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/formats/VIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "platform/os/MessageHook.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    // The boxes of unreadable files are answered silently.
    static const bool kQuiet = [] {
        platform::os::setMessageHook([](const std::string&, const std::string&, platform::os::MessageIcon) {});
        return true;
    }();
    (void)kQuiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    VIO io;
    io.readSections(bytes);

    // Bodies of the fixtures' names, so that the import reaches joints.
    QXData::CharacterData character;
    character.getRoot()->setName("Hips");
    for (const char* name : {"Spine", "Head"}) {
        std::unique_ptr<QXData::SkeletalJointData> joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
        joint->setName(name);
        QXData::SkeletalJointData* added = joint.get();
        character.addRelationship(std::move(joint));
        character.getRoot()->addChildJoint(added);
    }
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    FrameBufferPositions::setCurrent(&cursor);
    character.registerBufferedTransforms(nullptr, &cursor);
    while (cursor.getNumFrames() < 2)
        cursor.recordNextFrame();
    io.setImportRequest({.target = &character, .cursor = &cursor});
    try {
        io.importMotionFromBytes(bytes, "fuzz.v");
        io.setExportRequest(io.makeExportRequest(&character, &cursor));
        io.buildFile("fuzz.v");
    } catch (const QXException&) {
        // A body name too long to write back.
    }
    FrameBufferPositions::setCurrent(nullptr);
    return 0;
}
