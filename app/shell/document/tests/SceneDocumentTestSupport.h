#pragma once

#include "app/dialogs/character/CharacterDialog.h"
#include "app/shell/commands/tests/FileFormatsOnce.h"
#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "app/views/timeline/View.h"
#include "fileio/FileIORegistration.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "scene/model/characters/CharacterData.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace scenedocumenttest {

namespace fs = std::filesystem;
using appshelltest::AppShellTest;

// The document's fixtures: character files and a scene that cannot be read.
inline fs::path documentFixture(const std::string& name)
{
    return fs::path(KESTROVA_TEST_DATA_DIR) / "document" / name;
}

// The live scene of the document's engine, or null.
inline World* liveWorld()
{
    OrvSEngine* engine = OrvActionDoc::getEngine();
    return engine && engine->getRuntimeEngine() ? engine->getRuntimeEngine()->getWorld() : nullptr;
}

// The kinds (type names) of the live scene's characters after the
// environment, in the scene's order: the native import renames what it
// reads, the kind stays.
inline std::vector<std::string> liveCharacterKinds()
{
    std::vector<std::string> kinds;
    if (World* world = liveWorld())
        for (QXData::CharacterData* character : world->getCharacters())
            if (!character->isEnvironment())
                kinds.push_back(character->getTypeName());
    return kinds;
}

// A main frame that notes what the document asks of it, in order; a call
// made while the timeline's painting is held off is marked " (held)". Like
// the program's frame it sets the character pair up when asked to refresh
// the character-editing state, and it keeps the custom character folder.
class RecordingDocumentFrame final : public MainFrameStandIn {
public:
    RecordingDocumentFrame() { sceneDocument = false; }
    std::string getProfilePath(const std::string& key) override
    {
        return key == CharacterDialog::kProfileKey ? customFolder : std::string();
    }

    void updateForDocumentKind() override { note("updateForDocumentKind"); }
    void setEditedCharacterName(const std::string& name) override { note("setEditedCharacterName " + name); }
    void refreshTimeline() override { note("refreshTimeline"); }
    void updateSceneNotesForCharacterEdit() override { note("updateSceneNotesForCharacterEdit"); }
    void refreshCharacterEditState() override
    {
        note("refreshCharacterEditState");
        if (World* world = liveWorld())
            world->getScene().getEditContext().beginPairEditing();
    }
    void setAutoCreateConnections(bool on) override
    {
        note(std::string("setAutoCreateConnections ") + (on ? "on" : "off"));
    }
    void reloadColours() override { note("reloadColours"); }
    MultiTrackView::View* getTimelineView() override { return &timeline; }
    void importFile(const std::string& path, const std::string& extension) override
    {
        note("importFile " + extension);
        imported.push_back(path);
    }

    std::vector<std::string> calls;
    std::vector<std::string> imported;
    std::string customFolder;
    MultiTrackView::View timeline;

private:
    void note(const std::string& call) { calls.push_back(call + (timeline.isPaintSuspended() ? " (held)" : "")); }
};

// A started program whose document reports to a recording frame, with a
// custom character folder holding the hero pair, and the character format
// registered once for the process.
class SceneDocumentTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        fs::create_directories(custom);
        fs::copy_file(documentFixture("hero.kpc"), custom / "hero.kpc");
        fs::copy_file(documentFixture("hero_ref.kpc"), custom / "hero_ref.kpc");
        frame.emplace();
        frame->customFolder = custom.string();
    }
    void TearDown() override
    {
        platform::ui::setDialogHook({});
        // The document goes before the frame it reports to, and the frame's
        // timeline before the application.
        app.reset();
        frame.reset();
        AppShellTest::TearDown();
    }

    // The started program with the recording frame registered.
    void startWithFrame()
    {
        startApp();
        filecommandstest::registerFileFormatsOnce();
        document().setMainFrame(&*frame);
        frame->calls.clear();
    }

    // Each template dialog is answered by the next action; a dialog without
    // one is cancelled. The titles of the dialogs seen are kept.
    void answerDialogs(std::vector<std::function<void(platform::ui::TemplateDialog&)>> actions)
    {
        dialogActions = std::move(actions);
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& shown) {
            dialogsSeen.push_back(shown.title());
            if (dialogActions.empty()) {
                shown.click(platform::ui::kDialogIdCancel);
                return;
            }
            auto action = std::move(dialogActions.front());
            dialogActions.erase(dialogActions.begin());
            action(shown);
        });
    }

    // A character dialog's answer: the library entry of that name, then OK.
    static std::function<void(platform::ui::TemplateDialog&)> chooseCharacter(const std::string& name)
    {
        return [name](platform::ui::TemplateDialog& shown) {
            const std::vector<std::string> rows = shown.items(CharacterDialog::kListId);
            for (int row = 0; row < static_cast<int>(rows.size()); ++row)
                if (rows[static_cast<std::size_t>(row)] == " " + name)
                    shown.choose(CharacterDialog::kListId, row);
            shown.click(platform::ui::kDialogIdOk);
        };
    }

    fs::path custom = dir / "custom";
    std::optional<RecordingDocumentFrame> frame;
    std::vector<std::function<void(platform::ui::TemplateDialog&)>> dialogActions;
    std::vector<std::string> dialogsSeen;
};

} // namespace scenedocumenttest
