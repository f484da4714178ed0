// Any bytes as a camera file imported into a live scene, both the Y-up and
// the Z-up way. No crash, no hang, no leak; a file that is refused leaves
// the scene without a new node or channel, and one that is read adds one
// node.
#include "base/core/errors/QXException.h"
#include "fileio/formats/QXCamIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/AnimationData.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    static TempDir folder;
    const std::string input = (folder / "fuzz.qxcam").string();
    TempDir::writeFile(input, std::string(reinterpret_cast<const char*>(data), size));

    auto world = std::make_unique<World>();
    world->loadFromString("<Element/>");
    const std::size_t nodes = world->getChildren().size();
    const std::size_t channels = world->getAnimationData()->getChannels().size();
    QXCamIO io;
    io.getImportOptions().isYUp = size % 2 == 0;
    io.getImportOptions().scale = 2.0f;
    std::size_t added = 1;
    try {
        io.importOther(input);
    } catch (const QXException&) {
        // Not a camera document, or one the camera cannot read.
        added = 0;
        if (world->getAnimationData()->getChannels().size() != channels)
            std::abort();
    }
    if (world->getChildren().size() != nodes + added)
        std::abort();
    return 0;
}
