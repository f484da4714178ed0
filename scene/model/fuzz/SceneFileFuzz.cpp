// Fuzz entry point of the scene-file reader: any bytes either open a scene
// or raise the reader's own errors; what opens saves, and the saved scene
// opens again. Opening orders the events an old scene's upgrade appended and
// the engine reader merges pairs of the same materials, so the first save
// may differ from the second; from then on saving and opening give the same
// text.
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/TestFileIO.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"
#include "tests/support/SceneFuzzSetting.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The test kinds of events, joints and formats.
    static fuzzsupport::SceneFuzzSetting setting([](const std::filesystem::path&) {
        characterfile::registerOnce();
        scenetest::registerFormatsOnce();
        scenetest::registerTestEventTags();
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
        return std::string();
    });
    setting.check(data, size);
    return 0;
}
