#pragma once

#include "base/core/persist/FileProject.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace eventtest {

// Makes the project name the fixtures' environment, which older scenes take
// from the project.
inline void useBackgroundProject(FileProject& project)
{
    project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                           std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
}

// The scene as it saves to a file in the folder.
inline std::string savedSceneText(QXData::SceneData& scene, const TempDir& dir)
{
    const auto path = dir / "saved.kps";
    scene.save(path.string(), 0);
    return TempDir::readFile(path);
}

// Opens the text as the scene through a file in the folder.
inline void openSceneText(QXData::SceneData& scene, const TempDir& dir, const std::string& text)
{
    const auto path = dir / "opened.kps";
    TempDir::writeFile(path, text);
    scene.load(path.string());
}

// The scene's event of that name as the kind named by `kind`;
// std::runtime_error when it has none of that name and kind.
template <class Event>
Event& sceneEventOfKind(QXData::SceneData& scene, const std::string& name, const std::string& kind)
{
    auto* found = dynamic_cast<Event*>(scene.findEvent(name));
    if (!found)
        throw std::runtime_error("no " + kind + " event " + name);
    return *found;
}

// Scenes opened and saved through files in a folder of the test, in a
// project naming the environment, with the events' kinds registered.
class EventSceneFileFixture : public ::testing::Test {
protected:
    EventSceneFileFixture()
    {
        registerOnce();
        useBackgroundProject(project);
    }

    std::string saved(QXData::SceneData& scene) { return savedSceneText(scene, dir); }
    void open(QXData::SceneData& scene, const std::string& text) { openSceneText(scene, dir, text); }

    characterfile::FileJointCreator joints;
    FileProject project;
    TempDir dir;
};

// A scene of a chosen release holding the character "Zorv", in which single
// events are read and written.
class ZorvSceneFixture : public ::testing::Test {
protected:
    void SetUp() override { registerOnce(); }

    // A scene of the release with the character Zorv, made current.
    void openScene(int release)
    {
        scene.reset();
        project = std::make_unique<FileProject>();
        useBackgroundProject(*project);
        scene = std::make_unique<QXData::SceneData>();
        if (release != QXData::SceneData::kCurrentReleaseVersion)
            scene->loadFromString(("<Scene releaseVersion=\"" + std::to_string(release) + "\"/>").c_str());
        ASSERT_EQ(release, scene->getReleaseVersion());
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName("Zorv");
        zorv = character.get();
        scene->insertCharacter("Zorv", std::move(character));
    }

    template <class Event>
    static std::string saved(Event& event)
    {
        std::string text;
        event.saveToString(text, false);
        return text;
    }

    // Joins the environment's body parts while an older scene loads.
    characterfile::FileJointCreator joints;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<QXData::SceneData> scene;
    QXData::CharacterData* zorv = nullptr;
};

} // namespace eventtest
