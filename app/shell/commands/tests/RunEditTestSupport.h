#pragma once

#include "app/shell/commands/RunEditCommands.h"
#include "app/shell/commands/RunEditServices.h"
#include "app/shell/frame/tests/MainFrameTestSupport.h"
#include "base/core/errors/QXException.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WindowImageExportClient;

namespace runedittest {

// Notes every call of the frame's run, tool, clipboard and history commands
// in the journal it is given (the frame services' own, so that the run's
// preparation shows in the same order), with the answers the test sets. A
// call named in `failures` throws QXException with its text; `onCall` sees
// every call as it is made.
class RecordingRunEditServices : public RunEditServices {
public:
    explicit RecordingRunEditServices(std::vector<std::string>& journal) : m_journal(journal) {}

    void simulate() override { note("simulate"); }
    void stepSimulation() override { note("step"); }
    void stop() override
    {
        // Noted before the frame moves, so `onCall` still sees the old frame and a failure set for
        // "stop" leaves `currentFrame` as it was. With `currentFrame` 3 and `frameAfterStop` 7, a
        // stop that succeeds leaves 7.
        note("stop");
        if (frameAfterStop)
            currentFrame = *frameAfterStop;
    }
    void playForward() override { note("play forward"); }
    void playBackward() override { note("play backward"); }
    void clearFrames() override { note("clear frames"); }
    void goToFirstFrame() override { note("first frame"); }
    void goToLastFrame() override { note("last frame"); }
    // `currentFrame` doesn't follow the index; a test that needs the new position sets it itself,
    // for instance in `onCall`.
    void goToFrame(int frameIndex) override { note("go to frame " + std::to_string(frameIndex)); }
    // Questions like this one bypass note(), so they leave no entry and can't be made to fail
    // through `failures`.
    int getCurrentFrame() override { return currentFrame; }
    int getLastFrame() override { return lastFrame; }
    bool getStrobeRange(int& range) override
    {
        // With no range set, the caller's variable stays untouched.
        if (!strobeRange)
            return false;
        range = *strobeRange;
        return true;
    }
    void setStrobeRange(int range) override
    {
        // Noted before it is stored, so a failure set for "strobe range 5" keeps the earlier
        // range.
        note("strobe range " + std::to_string(range));
        strobeRange = range;
    }
    void fireEngineEvent(int event) override { note("engine event " + std::to_string(event)); }

    void selectCameraTool() override { note("camera tool"); }
    void selectSelectionTool() override { note("select tool"); }
    void deselectAll() override { note("deselect all"); }
    void setActiveEditCharacter(int member, bool) override { note("active member " + std::to_string(member)); }
    void selectTranslateTool() override { note("translate tool"); }
    void selectReshapeTool() override { note("reshape tool"); }
    void selectRotateTool() override { note("rotate tool"); }
    void selectResizeTool() override { note("resize tool"); }
    void selectPoseMoveTool() override { note("pose move tool"); }
    void selectPoseRotateTool() override { note("pose rotate tool"); }
    void selectJointTool() override { note("joint tool"); }
    void setSelectionGranularity(int granularity) override { note("granularity " + std::to_string(granularity)); }

    void cut() override { note("cut"); }
    void copy() override { note("copy"); }
    void paste() override { note("paste"); }
    void deleteSelection() override { note("delete"); }

    void undo() override { note("undo"); }
    void redo() override { note("redo"); }

    bool isSimulating() override { return simulating; }
    bool isRunning() override { return running; }
    void requestStrobe() override { note("request strobe"); }
    void setImageExportClient(WindowImageExportClient* client) override
    {
        // Stored before the note, unlike the strobe range: the new pointer stays even when the
        // noted call is made to fail.
        imageExportClient = client;
        note(client ? "image export client" : "no image export client");
    }
    void clearRendererMessage() override { note("clear message"); }
    void clearToolSelection() override { note("clear selection"); }
    void runAddCharacterDialog(MainFrameInterface&) override { note("add character dialog"); }
    // The shared calls these commands never make.
    std::string getSelectedCharacterName() override { return {}; }
    bool hasView() override { return false; }
    void requestRedraw() override {}
    std::pair<int, int> getSaveRange() override { return {0, 0}; }
    void preSave(const std::string&) override {}
    void postSave(const std::string&) override {}

    int currentFrame = 0;
    int lastFrame = 0;
    // The current frame once stopped, when the stop moves it.
    std::optional<int> frameAfterStop;
    std::optional<int> strobeRange;
    // Only the test changes these two flags; simulate(), stop() and the play calls leave them
    // alone.
    bool simulating = false;
    bool running = false;
    WindowImageExportClient* imageExportClient = nullptr;
    // The first text must equal the whole entry, number included: "go to frame 12" matches that
    // call, "go to frame" matches none.
    std::vector<std::pair<std::string, std::string>> failures;
    std::function<void(const std::string& call)> onCall;

private:
    void note(const std::string& call)
    {
        m_journal.push_back(call);
        // Runs after the entry is added and before the failures are looked up, so it may add a
        // failure for the very call it is told of.
        if (onCall)
            onCall(call);
        for (const auto& [name, message] : failures)
            if (name == call)
                throw QXException(message);
    }

    // A reference, not a copy: the journal must outlive this object.
    std::vector<std::string>& m_journal;
};

// The frame over recording services, with the run and edit commands noted
// in the frame services' journal, and a scene document.
class RunEditFrameTest : public mainframetest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        makeFrame();
        services->documentKind = OrvActionDoc::kSceneDocument;
        auto recording = std::make_unique<RecordingRunEditServices>(services->journal);
        // Taken before the move, since `recording` gives up the object there. The pointer doesn't
        // own it and holds only while the frame's commands keep these services.
        runEdit = recording.get();
        frame->commands().setRunEditServices(std::move(recording));
        services->journal.clear();
    }

    std::vector<std::string>& journal() { return services->journal; }

    RecordingRunEditServices* runEdit = nullptr;
};

} // namespace runedittest
