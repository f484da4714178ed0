// Fuzz entry point of the scene-file reader with timeline events of this
// library: any bytes either open a scene or raise the reader's own errors;
// what opens saves, and the saved scene opens again and saves the same
// text. The behaviour element is read as a test kind of the library's
// event base (its real kind lives above the library), so the common part
// of every event goes through the base's own reading and writing.
#include "base/core/FileProject.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/SceneData.h"
#include "tests/support/TempDir.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <string>

namespace {

// The events' registrations and a project whose "background" environment
// is a file of its own.
struct Setting {
    Setting()
    {
        eventtest::registerOnce();
        eventtest::registerSceneTestKind();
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
