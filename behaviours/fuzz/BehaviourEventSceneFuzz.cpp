// Fuzz entry point of scene files holding behaviour events: any bytes
// either open a scene or raise the readers' own errors; what opens saves,
// and the saved scene opens again. Opening adds the scene's default
// materials and environment, so the first save may differ from the second;
// from then on saving and opening give the same text.
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/SceneFuzzSetting.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A project importing the behaviours the fixtures name, around a live
    // World. The registration installs the physics joints' creator, which
    // the setting replaces with its file joints.
    static fuzzsupport::SceneFuzzSetting setting(
        [](const std::filesystem::path&) {
            behaviourtest::registerOnce();
            const std::string events = std::string(KESTROVA_TEST_DATA_DIR) + "/events/";
            std::string imports = "<Imports>";
            for (const char* name : {"wave", "windmill"})
                imports += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + events +
                           name + ".xml\"/>";
            return imports + "</Imports>";
        },
        fuzzsupport::SceneFuzzSetting::Scenes::OfLiveWorld);
    setting.check(data, size);
    return 0;
}
