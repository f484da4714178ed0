/*
 * Lets tests run a real MainFrame over services that only note calls and give preset answers.
 * makeFrame hands the recorder to the frame and keeps a plain pointer to it, so a test can set
 * answers, drive the frame and then read the journal. Message boxes go through a hook that notes
 * their text in questions and takes the next entry of answers. The profile belongs to the fixture
 * and not to the frame, so a second frame finds what the first one stored.
 */
#pragma once

#include "app/shell/frame/MainFrame.h"
#include "app/shell/document/OrvActionDoc.h"
#include "base/core/errors/QXException.h"
#include "app/shell/frame/MainFrameServices.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mainframetest {

// The frame's services noted in the order they are asked for; the test
// sets what they answer.
class RecordingFrameServices : public MainFrameServices {
public:
    bool isModeRunning() override { return modeRunning; }
    void stopMode() override { journal.push_back("stop mode"); }
    void selectSelectionTool() override { journal.push_back("selection tool"); }
    void endCharacterInSceneEdit() override { journal.push_back("end in-place edit"); }
    void deselectAll() override { journal.push_back("deselect all"); }
    void endSecondarySelection() override { journal.push_back("end secondary selection"); }
    // Returns a copy, so the caller's list stays valid while deselectObject shortens the original.
    std::vector<SelectedEvent> getSelectedEvents() override { return selected; }
    void deselectObject(PropertySource* object) override
    {
        journal.push_back("deselect " + nameOf(object));
        // Removes each event of this object. An object that is not selected still leaves its
        // journal entry.
        selected.erase(std::remove_if(selected.begin(), selected.end(),
                                      [&](const SelectedEvent& event) { return event.object == object; }),
                       selected.end());
    }
    void stopRuntime() override { journal.push_back("stop runtime"); }
    // Hands the text over and leaves an empty one, so a failure is reported once.
    std::string takeRunFailure() override { return std::exchange(runFailure, std::string()); }
    Renderer* getRenderer() override { return nullptr; }
    bool isProjectModified() override { return projectModified; }
    bool saveDocument() override
    {
        journal.push_back("save");
        return saveSucceeds;
    }
    int getDocumentKind() override { return documentKind; }
    int getPreviousKind() override { return previousKind; }
    QXData::CharacterEditContext* getCharacterEditContext() override { return editContext; }
    void setActiveEditCharacter(int member, bool select) override
    {
        // Member 2 with select set is noted as "active member 2 selected".
        journal.push_back("active member " + std::to_string(member) + (select ? " selected" : ""));
    }
    void switchActiveEditCharacter() override { journal.push_back("switch active member"); }
    void showGraphViewProperties() override { journal.push_back("graph view properties"); }
    void showVersionControlDialog() override { journal.push_back("version control"); }
    std::vector<std::string> getRecentFileMenuTexts() override { return recentFiles; }
    void saveScene() override
    {
        journal.push_back("save scene");
        // The attempt is noted before the failure is thrown; an empty text means that saving
        // succeeds.
        if (!saveSceneFailure.empty())
            throw QXException(saveSceneFailure);
    }

    std::string nameOf(PropertySource* object) const
    {
        for (const auto& [name, pointer] : names)
            if (pointer == object)
                return name;
        return "?";
    }

    // Holds actions in call order. The plain queries leave no entry, so tests need not know how
    // often the frame asks.
    std::vector<std::string> journal;
    // What takeRunFailure gives once.
    std::string runFailure;
    bool modeRunning = false;
    bool projectModified = false;
    bool saveSucceeds = true;
    // The menu texts of the application's recent files.
    std::vector<std::string> recentFiles = {"&1 ball.kps"};
    int documentKind = OrvActionDoc::kNothingLoaded;
    int previousKind = OrvActionDoc::kNothingLoaded;
    QXData::CharacterEditContext* editContext = nullptr;
    std::string saveSceneFailure;
    std::vector<SelectedEvent> selected;
    std::vector<std::pair<std::string, PropertySource*>> names;
};

// One screen of 1200 by 900, the profile stores in a temporary folder and
// message boxes answered by the test; the frame over recording services.
class MainFrameTest : public UiTest {
protected:
    static constexpr int kScreenWidth = 1200;
    static constexpr int kScreenHeight = 900;

    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::Screens::replaceList(std::vector<platform::ui::Screens::Screen>{
            {{0, 0, kScreenWidth, kScreenHeight}, {0, 0, kScreenWidth, kScreenHeight}}});
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            questions.push_back(request.text);
            // An unexpected box gets Ok instead of blocking the test, and its text still shows up
            // in questions.
            if (answers.empty())
                return platform::ui::MessageAnswer::Ok;
            const platform::ui::MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        // The frame saves its layout while it is destroyed, so it goes before the hook and the
        // screen list are taken away.
        frame.reset();
        platform::ui::setMessageHook({});
        platform::ui::Screens::replaceList(std::nullopt);
        UiTest::TearDown();
    }

    MainFrame& makeFrame()
    {
        // The old frame must be gone, its layout saved, before the new one reads the profile.
        // Assigning alone would build the new frame first.
        frame.reset();
        auto recording = std::make_unique<RecordingFrameServices>();
        // The frame owns the recorder, so this pointer is valid only until the frame is reset.
        services = recording.get();
        MainFrame::Setup setup;
        setup.caption = "kestrova";
        setup.services = std::move(recording);
        setup.profile = &profile;
        frame = std::make_unique<MainFrame>(std::move(setup));
        return *frame;
    }

    // Declared first because the folders below are made from its path, and the variables have to
    // be set before the profile is created.
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    platform::ui::ApplicationProfile profile{"Tavolant", "mainFrameTest"};
    std::vector<std::string> questions;
    std::deque<platform::ui::MessageAnswer> answers;
    RecordingFrameServices* services = nullptr;
    std::unique_ptr<MainFrame> frame;
};

} // namespace mainframetest
