#pragma once

#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/commands/Command.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "events/SimulationSuspender.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/ViewManagerInterface.h"
#include "runtime/ViewportTools.h"
#include "runtime/modes/ModeManager.h"
#include "runtime/modes/OrvSMode.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace facadetest {

// A command that only needs to stand in the history.
class MarkCommand : public Command {
public:
    MarkCommand() : Command(kUndoable) {}
    void execute() override {}
    void undo() override {}
    std::string getDescription() const override { return "mark"; }
};

// The facade fixture's project, copied into a temporary folder (the engine
// writes its preferences beside the shipped ones) and made current.
class ProjectCopy {
public:
    ProjectCopy()
    {
        for (const auto& entry : std::filesystem::directory_iterator(runtimetest::fixture("facade")))
            std::filesystem::copy(entry.path(), dir / entry.path().filename().string());
        project = std::make_unique<FileProject>();
        project->load((dir / "project.qxp").string());
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    TempDir dir;
    std::unique_ptr<FileProject> project;
};

// Sets the graphics switch for one scope and puts it back off.
class GraphicsScope {
public:
    explicit GraphicsScope(bool disabled) { GraphicsSwitch::setGraphicsDisabled(disabled); }
    ~GraphicsScope() { GraphicsSwitch::setGraphicsDisabled(true); }
    GraphicsScope(const GraphicsScope&) = delete;
    GraphicsScope& operator=(const GraphicsScope&) = delete;
};

// A view manager that notes what it is asked.
class TestViewManager : public ViewManagerInterface {
public:
    void load(const std::string& path) override { loads.push_back(path); }
    void save(const std::string& path) override { saves.push_back(path); }
    void setCharacters(const Characters& given) override
    {
        ++repoints;
        characters = given;
    }

    bool isRenderableTypeVisible(int type) override { return visibility.get(bitOf(type)); }
    void setRenderableTypeVisible(int type, bool visible) override { visibility.set(bitOf(type), visible); }
    Renderer::RenderableTypes getVisibility() const override { return visibility; }
    void toggleHidden(const Joints& joints) override { toggled.push_back(joints); }

    std::vector<std::string> loads;
    std::vector<std::string> saves;
    int repoints = 0;
    Characters characters;
    Renderer::RenderableTypes visibility{0x7fffu};
    std::vector<Joints> toggled;

private:
    static RenderGlobals::RenderableTypesForCompoundBool bitOf(int type)
    {
        return static_cast<RenderGlobals::RenderableTypesForCompoundBool>(RenderGlobals::renderableTypeToBit(type));
    }
};

// Registers the view manager's creator for one scope.
class ViewManagerScope {
public:
    ViewManagerScope()
    {
        RuntimeCreators::setViewManagerCreator([](const ViewManagerInterface::Characters& characters) {
            auto manager = std::make_unique<TestViewManager>();
            manager->characters = characters;
            return manager;
        });
    }
    ~ViewManagerScope() { RuntimeCreators::setViewManagerCreator(nullptr); }
    ViewManagerScope(const ViewManagerScope&) = delete;
    ViewManagerScope& operator=(const ViewManagerScope&) = delete;
};

// A viewport input that, like the editing tools' one, is told of every mode
// switch and takes tool selections.
class ModeInput : public runtimetest::TestInput, public ModeManager<OrvSMode>::Client, public ViewportTools {
public:
    void modeChanged(OrvSMode* mode) override
    {
        journal.note(std::string("mode changed") + (mode->isEditMode() ? ", edit" : "") +
                     (mode->isSimulationMode() ? ", simulation" : ""));
    }
    void selectTool(int number) override
    {
        if (failSelection)
            throw QXException("the tools are busy");
        journal.note("tool " + std::to_string(number) +
                     (SimulationSuspender::getDepth() > 0 ? " suspended" : ""));
        current = number;
    }
    int getCurrentToolNumber() override { return current; }
    void setPoseToolSetting(PoseToolSetting setting) override
    {
        journal.note(setting == POSE_MOVE ? "pose move" : "pose rotate");
    }

    runtimetest::Journal journal;
    int current = 1;
    bool failSelection = false;
};

// A renderer whose input is a ModeInput.
class ModeInputRenderer : public runtimetest::TestRenderer {
public:
    ViewportInput* getInput() override { return &modeInput; }

    ModeInput modeInput;
};

} // namespace facadetest
