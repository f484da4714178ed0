// Fuzz entry point of scene files holding rig events: any bytes either open
// a scene or raise the readers' own errors; what opens saves, and the saved
// scene opens again. Opening adds the scene's default materials and
// environment, so the first save may differ from the second; from then on
// saving and opening give the same text.
#include "base/core/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/SceneData.h"
#include "scene/model/World.h"
#include "scene/model/tests/WorldTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The rig files the fixtures' characters carry, and a project whose rig
// location holds them, around a live World.
struct Setting {
    Setting()
    {
        worldtest::registerOnce();
        eventtest::registerOnce();
        const auto rigs = dir / "CharacterRigs";
        std::filesystem::create_directories(rigs);
        TempDir::writeFile(rigs / "Standard Character Rig.kpc",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"Skeleton\">\n\t<ChildNodes>\n"
                           "\t\t<RigNode name=\"Hips\" holdMode=\"TranslationAndRotationHold\"/>\n\t</ChildNodes>\n"
                           "</Character>\n");
        TempDir::writeFile(rigs / "Arm.kpc",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"Skeleton\">\n\t<ChildNodes>\n"
                           "\t\t<RigNode name=\"Shoulder\" holdMode=\"FullRotationHold\"/>\n\t</ChildNodes>\n"
                           "</Character>\n");
        const auto background = dir / "background.kpc";
        TempDir::writeFile(background, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"\" "
                                       "releaseVersion=\"18\"/>\n");
        project.loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" + rigs.string() +
                               "/\"/></Locations><ProjectFiles><File type=\"Background\" name=\"background\" "
                               "path=\"" + background.string() + "\"/></ProjectFiles></Project>");
        world = std::make_unique<World>();
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    characterfile::FileJointCreator joints;
    TempDir dir;
    FileProject project;
    std::unique_ptr<World> world;
    std::unique_ptr<SymbolResolver> resolver;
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
    QXData::SceneData& scene = setting.world->getScene();
    fuzzsupport::checkSettledRoundTrip(std::string(reinterpret_cast<const char*>(data), size),
                                       [&scene](const std::string& text) {
                                           scene.loadFromString(text);
                                           return saved(scene);
                                       });
    return 0;
}
