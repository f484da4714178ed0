#pragma once

#include "base/core/persist/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "tests/support/FuzzTextRoundTrip.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fuzzsupport {

// What every scene-file fuzz entry point sets up once and checks per input:
// a project whose "background" environment is a file of its own (older
// scenes take it), the scene's joints as plain file joints (reopening needs
// no physics library), and the check that any bytes either open a scene or
// raise the readers' own errors, and that from the second save on saving and
// opening give the same text (the first opening may add default materials
// and environment and order the events). Header-only: it needs the scene
// library, which kestrova_test_support does not link.
class SceneFuzzSetting {
public:
    // Where each input is opened: a fresh scene document, or the scene of
    // one live World that every input reopens.
    enum class Scenes { Fresh, OfLiveWorld };

    // prepare(folder) runs the entry point's registrations and writes any
    // files its project names into the folder; it returns the project
    // elements that go before the project's files (imports, locations).
    template <typename Prepare>
    explicit SceneFuzzSetting(Prepare prepare, Scenes scenes = Scenes::Fresh)
    {
        const std::string elements = prepare(m_dir.path());
        // A registration may install the physics joints' creator.
        QXData::StoredJointCreator::setInstance(&m_joints);
        const auto background = m_dir / "background.kpc";
        TempDir::writeFile(background, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"\" "
                                       "releaseVersion=\"18\"/>\n");
        m_project.loadFromString("<Project>" + elements +
                                 "<ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                                 background.string() + "\"/></ProjectFiles></Project>");
        if (scenes == Scenes::OfLiveWorld) {
            m_world = std::make_unique<World>();
            m_resolver = std::make_unique<SymbolResolver>(m_world.get());
        }
    }
    SceneFuzzSetting(const SceneFuzzSetting&) = delete;
    SceneFuzzSetting& operator=(const SceneFuzzSetting&) = delete;

    // The check of one fuzz input.
    void check(const std::uint8_t* data, std::size_t size)
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (m_world) {
            QXData::SceneData& scene = m_world->getScene();
            checkSettledRoundTrip(text, [&scene](const std::string& input) { return reopened(scene, input); });
        } else {
            checkSettledRoundTrip(text, [](const std::string& input) {
                QXData::SceneData scene;
                return reopened(scene, input);
            });
        }
    }

private:
    static std::string reopened(QXData::SceneData& scene, const std::string& input)
    {
        scene.loadFromString(input);
        std::string text;
        scene.saveToString(text, true);
        return text;
    }

    characterfile::FileJointCreator m_joints;
    TempDir m_dir;
    FileProject m_project;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SymbolResolver> m_resolver;
};

} // namespace fuzzsupport
