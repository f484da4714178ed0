// Fuzz entry point of the scene-file reader with the real force, sever and
// incarnation events: any bytes either open a scene or raise the reader's
// own errors; what opens saves, and from the second save on saving and
// opening give the same text (the first opening may add the engine's
// default material and order the events).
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
        return std::string();
    });
    setting.check(data, size);
    return 0;
}
