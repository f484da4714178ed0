// Fuzz entry point of scene files holding rig events: any bytes either open
// a scene or raise the readers' own errors; what opens saves, and the saved
// scene opens again. Opening adds the scene's default materials and
// environment, so the first save may differ from the second; from then on
// saving and opening give the same text.
#include "events/tests/EventTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "tests/support/SceneFuzzSetting.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The rig files the fixtures' characters carry, and a project whose rig
    // location holds them, around a live World.
    static fuzzsupport::SceneFuzzSetting setting(
        [](const std::filesystem::path& folder) {
            worldtest::registerOnce();
            eventtest::registerOnce();
            const auto rigs = folder / "CharacterRigs";
            std::filesystem::create_directories(rigs);
            TempDir::writeFile(rigs / "Standard Character Rig.kpc",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"Skeleton\">\n"
                               "\t<ChildNodes>\n\t\t<RigNode name=\"Hips\" holdMode=\"TranslationAndRotationHold\"/>\n"
                               "\t</ChildNodes>\n</Character>\n");
            TempDir::writeFile(rigs / "Arm.kpc",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"Skeleton\">\n"
                               "\t<ChildNodes>\n\t\t<RigNode name=\"Shoulder\" holdMode=\"FullRotationHold\"/>\n"
                               "\t</ChildNodes>\n</Character>\n");
            return "<Locations><Location name=\"CharacterRigs\" path=\"" + rigs.string() + "/\"/></Locations>";
        },
        fuzzsupport::SceneFuzzSetting::Scenes::OfLiveWorld);
    setting.check(data, size);
    return 0;
}
