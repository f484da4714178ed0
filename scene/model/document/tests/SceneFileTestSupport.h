#pragma once

#include "base/core/threads/CpuInfo.h"
#include "base/core/persist/FileProject.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/TestFileIO.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace scenefile {

inline std::string scenesDir()
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/scenes/";
}

inline std::string fixture(const std::string& name)
{
    return TempDir::readFile(scenesDir() + name);
}

// The text a fixture saves back as on this machine: the saving machine's
// processor text replaces the fixtures' "OtherCPU".
inline std::string onThisMachine(std::string text)
{
    const std::string written = "cpuType=\"OtherCPU\"";
    const auto at = text.find(written);
    if (at != std::string::npos)
        text.replace(at, written.size(), "cpuType=\"" + CpuInfo::getName() + "\"");
    return text;
}

// Every progress call, in order: "range 0 N", "text T", "step", "position N",
// "advance T".
class RecordingProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back("text " + text); }
    void step() override { calls.push_back("step"); }
    void setRange(int min, int max) override
    {
        calls.push_back("range " + std::to_string(min) + " " + std::to_string(max));
    }
    void setPosition(int position) override { calls.push_back("position " + std::to_string(position)); }
    void advance(int amount, const std::string& text) override
    {
        calls.push_back("advance " + text);
        advanced += amount;
    }

    // The shown texts alone, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> shown;
        for (const std::string& call : calls)
            for (const char* prefix : {"text ", "advance "})
                if (call.rfind(prefix, 0) == 0)
                    shown.push_back(call.substr(std::string(prefix).size()));
        return shown;
    }

    // Steps count one each.
    int total() const
    {
        int steps = 0;
        for (const std::string& call : calls)
            steps += call == "step";
        return advanced + steps;
    }

    std::vector<std::string> calls;
    int advanced = 0;
};

// A scene document in a project that names the fixtures' environment (and,
// when asked, a default character), with the test kinds of events and
// formats registered.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        characterfile::registerOnce();
        scenetest::registerFormatsOnce();
        scenetest::registerTestEventTags();
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
        useProject(true, false);
    }
    void TearDown() override { QXData::setTriggeredEventCreator(nullptr); }

    // A new current project, with the "background" environment and the
    // "Robot" character file when asked. Its rig folder is empty, so what an
    // old scene's upgrade makes of its characters does not follow the rigs
    // the installed data brings.
    void useProject(bool withBackground, bool withCharacter)
    {
        project.reset();
        project = std::make_unique<FileProject>();
        const auto rigs = dir / "rigs";
        std::filesystem::create_directories(rigs);
        const std::string locations =
            "<Locations><Location name=\"CharacterRigs\" path=\"" + rigs.string() + "/\"/></Locations>";
        std::string files;
        if (withBackground)
            files += "<File type=\"Background\" name=\"background\" path=\"" + scenesDir() + "background.kpc\"/>";
        if (withCharacter)
            files += "<File type=\"Character\" name=\"Robot\" path=\"" + std::string(KESTROVA_TEST_DATA_DIR) +
                     "/characters/full.kpc\"/>";
        project->loadFromString("<Project>" + locations + "<ProjectFiles>" + files + "</ProjectFiles></Project>");
    }

    std::string saved(QXData::SceneData& document)
    {
        const auto path = dir / "saved.kps";
        document.save(path.string(), 0);
        return TempDir::readFile(path);
    }

    void open(QXData::SceneData& document, const std::string& text)
    {
        const auto path = dir / "opened.kps";
        TempDir::writeFile(path, text);
        document.load(path.string());
    }

    scenetest::TestTriggeredEvent& event(QXData::SceneData& document, const std::string& name)
    {
        QXData::TriggeredEventInterface* found = document.findEvent(name);
        if (!found)
            throw std::runtime_error("no event " + name);
        return static_cast<scenetest::TestTriggeredEvent&>(*found);
    }

    characterfile::FileJointCreator joints;
    TempDir dir;
    std::unique_ptr<FileProject> project;
};

} // namespace scenefile
