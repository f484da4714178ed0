// Fuzz entry point of the scene-file reader with timeline events of this
// library: any bytes either open a scene or raise the reader's own errors;
// what opens saves, and the saved scene opens again and saves the same
// text. The behaviour element is read as a test kind of the library's
// event base (its real kind lives above the library), so the common part
// of every event goes through the base's own reading and writing.
#include "events/tests/EventTestSupport.h"
#include "tests/support/SceneFuzzSetting.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::SceneFuzzSetting setting([](const std::filesystem::path&) {
        eventtest::registerOnce();
        eventtest::registerSceneTestKind();
        return std::string();
    });
    setting.check(data, size);
    return 0;
}
