#pragma once

#include "base/core/persist/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/rig/RigEventData.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rigtest {

using Names = std::vector<std::string>;

inline std::string fixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/rig/" + name;
}

inline Names childNames(const ObjectNode& node)
{
    Names names;
    for (ObjectNode* child : node.getChildren())
        names.push_back(child->getName());
    return names;
}

// A live World, a project whose "CharacterRigs" folder holds the rig files
// "Standard Character Rig" and "Arm", and a symbol resolver over the World.
class RigProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        worldtest::registerOnce();
        eventtest::registerOnce();
        world = std::make_unique<World>();
        std::filesystem::create_directories(dir / "CharacterRigs");
        std::filesystem::create_directories(dir / "work");
        // The listing matches the extension in any letter case.
        std::filesystem::copy_file(fixture("rigs/standard.kpc"), dir / "CharacterRigs" / "Standard Character Rig.kpc");
        std::filesystem::copy_file(fixture("rigs/arm.kpc"), dir / "CharacterRigs" / "Arm.KPC");
        project = std::make_unique<FileProject>();
        // The system's own character folders, whose files are never rewritten,
        // and the environment that older scenes take from the project.
        project->loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" + rigs() +
                                "\"/><Location name=\"StandardCharacters\" path=\"" + (dir / "standard/").string() +
                                "\"/><Location name=\"PreviousCharacters\" path=\"" + (dir / "previous/").string() +
                                "\"/></Locations><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                                std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    void TearDown() override
    {
        resolver.reset();
        world.reset();
    }

    std::string rigs() const { return (dir / "CharacterRigs/").string(); }

    QXData::Characterization& characterization(QXData::CharacterData& character, const std::string& type,
                                               const std::string& tweak)
    {
        QXData::Characterization* found = character.findCharacterizationForRig(type, tweak);
        if (!found)
            throw std::runtime_error("no characterization " + type + "/" + tweak);
        return *found;
    }

    // Joins the characters' body parts while their files load.
    characterfile::FileJointCreator joints;
    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<World> world;
    std::unique_ptr<SymbolResolver> resolver;
};

// The project's World with three characters read from their files: Hero
// carries the rig types "Standard Character Rig" and "Arm" with the tweaks
// "Loose" and "Stiff", Villain only "Arm", Extra none.
class RigWorld : public RigProject {
protected:
    void SetUp() override
    {
        RigProject::SetUp();
        hero = addCharacter("hero.kpc");
        villain = addCharacter("villain.kpc");
        extra = addCharacter("extra.kpc");
    }

    QXData::CharacterData* addCharacter(const std::string& file)
    {
        const std::string path = (dir / "work" / file).string();
        std::filesystem::copy_file(fixture(file), path);
        auto character = std::make_unique<QXData::CharacterData>();
        character->load(path);
        character->setPathName(path);
        QXData::CharacterData* added = character.get();
        const std::string name = added->getName();
        world->getScene().insertCharacter(name, std::move(character));
        world->addCharacter(added);
        return added;
    }

    QXData::CharacterData* hero = nullptr;
    QXData::CharacterData* villain = nullptr;
    QXData::CharacterData* extra = nullptr;
};

} // namespace rigtest
