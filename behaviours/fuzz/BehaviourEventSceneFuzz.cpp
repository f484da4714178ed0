// Fuzz entry point of scene files holding behaviour events: any bytes
// either open a scene or raise the readers' own errors; what opens saves,
// and the saved scene opens again. Opening adds the scene's default
// materials and environment, so the first save may differ from the second;
// from then on saving and opening give the same text.
#include "base/core/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "scene/model/SceneData.h"
#include "scene/model/World.h"
#include "scene/model/tests/CharacterFileSupport.h"
#include "scene/nodes/StoredJointCreator.h"
#include "tests/support/TempDir.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A project importing the behaviours the fixtures name, with the background
// older scenes take, around a live World.
struct Setting {
    Setting()
    {
        behaviourtest::registerOnce();
        // The registration installed the physics joints' creator.
        QXData::StoredJointCreator::setInstance(&joints);
        const std::string events = std::string(KESTROVA_TEST_DATA_DIR) + "/events/";
        const auto background = dir / "background.kpc";
        TempDir::writeFile(background, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"\" "
                                       "releaseVersion=\"18\"/>\n");
        std::string text = "<Project><Imports>";
        for (const char* name : {"wave", "windmill"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + events + name +
                    ".xml\"/>";
        text += "</Imports><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                background.string() + "\"/></ProjectFiles></Project>";
        project.loadFromString(text);
        world = std::make_unique<World>();
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    // The scene's own joints as plain file joints: reopening a scene into the
    // same World then needs no physics library.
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
