/*
 * Shared set-up for the event view's tests: an engine double that writes down requests, a
 * temporary project with a known scene, and a fixture that joins them to a running engine. The
 * fixture copies the project first, starts the engine, makes the view on the recorder and only
 * then loads the runtime. From there a test acts on the view and reads the recorder's journal, or
 * adds events through the real engine. Much of the set-up is held by objects that undo it when
 * destroyed, so the order of the members matters.
 */
#pragma once

#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/eventview/EventViewEngine.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "base/core/persist/FileProject.h"
#include "events/TriggeredEventData.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tools/ToolEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eventviewtest {

// The event view's engine that notes what it is asked and answers the
// frames it is given; the live scene is the real engine's, when there is one.
class RecordingEventViewEngine : public MultiTrackView::EventViewEngine {
public:
    // Gives null when there is no engine, or when its runtime is not loaded yet. The view is made
    // in that state by the scene fixture, and the frame tests never leave it.
    World* getWorld() override
    {
        OrvSEngine* engine = OrvSEngine::getInstance();
        return engine != nullptr && engine->getRuntimeEngine() != nullptr ? engine->getRuntimeEngine()->getWorld()
                                                                           : nullptr;
    }
    void addPropertySelectionListener(PropertySelectionListener* listener) override
    {
        journal.push_back("listen");
        listener_ = listener;
    }
    void removePropertySelectionListener(PropertySelectionListener* listener) override
    {
        // Tells the registered listener from a stranger, so a test for "unlisten" also proves that
        // the same pointer was handed back.
        journal.push_back(listener == listener_ ? "unlisten" : "unlisten other");
        listener_ = nullptr;
    }
    // Writes one line per call, with the change as its number and the names in the order given,
    // such as "select 0 Ball Box". An object that is not an ObjectNode appears as "?".
    void selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change) override
    {
        std::string line = "select " + std::to_string(static_cast<int>(change));
        for (PropertySource* object : objects) {
            auto* node = dynamic_cast<ObjectNode*>(object);
            line += " " + (node != nullptr ? node->getName() : std::string("?"));
        }
        journal.push_back(line);
    }
    void clearToolSelection() override { journal.push_back("clear tools"); }
    void editDesiredPose() override { journal.push_back("pose tool"); }
    void useSelectTool() override { journal.push_back("select tool"); }
    int getCurrentFrame() override { return currentFrame; }
    // Only noted: currentFrame stays as the test set it, so a second call starts from the same
    // frame.
    void goToFrame(int frame) override { journal.push_back("go " + std::to_string(frame)); }
    int getNumFrames() override { return numFrames; }

    // The journal without the tool selection's clearing.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> result;
        for (const std::string& line : journal)
            if (line != "clear tools")
                result.push_back(line);
        return result;
    }

    // Holds requests in the order they came. The getters leave no line, so an exact comparison is
    // not upset by how often the view asks for frames.
    std::vector<std::string> journal;
    PropertySelectionListener* listener_ = nullptr;
    int currentFrame = 0;
    int numFrames = 0;
};

// The event view's own scene: the facade's project with two props, "Ball"
// and "Box" (shown as "Crate"), and the timeline preferences entry.
class TimelineProjectCopy {
public:
    TimelineProjectCopy()
    {
        for (const auto& entry : std::filesystem::directory_iterator(runtimetest::fixture("facade")))
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
        // Replaces the scene if the facade's files brought one; without the overwrite option the
        // copy would fail on an existing file.
        std::filesystem::copy_file(runtimetest::fixture("eventview/scene.kps"), dir.path() / "scene.kps",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path projectFile = dir.path() / "project.qxp";
        std::ifstream in(projectFile);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same file is opened for writing below.
        in.close();
        const std::string closing = "\t</Imports>";
        // Adds the entry just before the closing tag. If the tag is not found in exactly this
        // form, insert throws and the fixture fails at once.
        text.insert(text.find(closing),
                    "\t\t<File type=\"TimeLine\" name=\"userTimeLine\" path=\"prefs/userTimeLine.xml\"/>\n");
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before load reads it.
        std::ofstream(projectFile, std::ios::trunc) << text;
        project = std::make_unique<FileProject>();
        project->load(projectFile.string());
    }

    // Matches the path in the entry added above. Nothing here creates the prefs folder or the
    // file, so a view starts without saved preferences unless a test places some.
    std::filesystem::path preferencesFile() const { return dir.path() / "prefs" / "userTimeLine.xml"; }

    // Declared before the project, so the folder is removed only after the project is destroyed.
    TempDir dir;
    std::unique_ptr<FileProject> project;
};

// Makes runtimes come with a ToolEngine for as long as it lives. The creator is set for the whole
// program, so the destructor clears it for later tests.
class EventViewToolEngineScope {
public:
    EventViewToolEngineScope()
    {
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
    }
    ~EventViewToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    EventViewToolEngineScope(const EventViewToolEngineScope&) = delete;
    EventViewToolEngineScope& operator=(const EventViewToolEngineScope&) = delete;
};

// An engine over the two-prop scene, with a view made before the scene is
// loaded, so that it hears of both characters as a person's view does.
class EventViewSceneTest : public ::testing::Test {
protected:
    EventViewSceneTest()
    {
        // Comes before the engine is made, so that the registrations are in place when the scene
        // is loaded.
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        view = std::make_unique<MultiTrackView::TriggeredEventView>(recorder);
        window = std::make_unique<timelinetest::ViewWindowDouble>(*view);
        // Loaded after the view and its window exist, which is what lets the view see the
        // characters arrive.
        engine->getCurrentMode()->loadRuntimeEngine();
        view->onSize(1100, 200);
        view->setHeaderWidth(100);
        // With 100 of 1100 pixels taken by the header, 1000 pixels show 100 frames, so one frame
        // is 10 pixels wide.
        view->setVisibleRange(0.0, 100.0);
        view->setClientSize(1100, 200);
    }
    ~EventViewSceneTest() override
    {
        // Taken down in reverse: the window refers to the view, and the view has registrations in
        // the engine's world, so the engine goes last.
        window.reset();
        view.reset();
        engine.reset();
    }

    World& world() { return *engine->getRuntimeEngine()->getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }
    QXData::CharacterData& character(const std::string& name) { return scene().getCharacter(name); }
    // Finds the track by the character's address in the scene, so the name is the character's own
    // and not the one displayed.
    MultiTrackView::CompositeEventTrack* trackOf(const std::string& name)
    {
        return view->findCharacterTrack(&character(name));
    }
    // Works on the real engine, so the view learns of the event through the scene and not from the
    // test.
    QXData::TriggeredEventData* addEvent(int kind, int start, int end, const std::string& name, int priority = 0)
    {
        return engine->createEvent(kind, start, end, priority, &character(name));
    }

    // Kept above the engine and the view because those need the services declared here while they
    // live. The state folder is a temporary one, so saving cannot touch the user's own files.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TimelineProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    EventViewToolEngineScope toolEngines;
    timelinetest::GuiApplicationForTest app;
    RecordingEventViewEngine recorder;
    std::unique_ptr<OrvSEngine> engine;
    std::unique_ptr<MultiTrackView::TriggeredEventView> view;
    std::unique_ptr<timelinetest::ViewWindowDouble> window;
};

} // namespace eventviewtest
