// Fuzz entry point of the scene-file reader: any bytes either open a scene
// or raise the reader's own errors; what opens saves, and the saved scene
// opens again. Opening orders the events an old scene's upgrade appended and
// the engine reader merges pairs of the same materials, so the first save
// may differ from the second; from then on saving and opening give the same
// text.
#include "base/core/FileProject.h"
#include "scene/model/SceneData.h"
#include "scene/model/TriggeredEventCreator.h"
#include "scene/model/tests/CharacterFileSupport.h"
#include "scene/model/tests/TestFileIO.h"
#include "scene/model/tests/TestTriggeredEvent.h"
#include "tests/support/TempDir.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The test kinds of events, joints and formats, and a project whose
// "background" environment is a file of its own.
struct Setting {
    Setting()
    {
        characterfile::registerOnce();
        scenetest::registerFormatsOnce();
        scenetest::registerTestEventTags();
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
        const auto background = dir / "background.kpc";
        TempDir::writeFile(background, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"\" "
                                       "releaseVersion=\"18\"/>\n");
        project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                               background.string() + "\"/></ProjectFiles></Project>");
    }
    TempDir dir;
    FileProject project;
    characterfile::FileJointCreator joints;
};

std::string saved(QXData::SceneData& scene)
{
    std::string text;
    scene.saveToString(text, true);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setting setting;
    fuzzsupport::checkSettledRoundTrip(std::string(reinterpret_cast<const char*>(data), size),
                                       [](const std::string& text) {
                                           QXData::SceneData scene;
                                           scene.loadFromString(text);
                                           return saved(scene);
                                       });
    return 0;
}
