/*
 * Checks the scene prompts without opening a real file dialog. A hook records each `FileRequest`
 * and returns the fixture's `answer`, so a test sets `answer`, calls `prompt`, then looks at the
 * recorded request, the profile and the recorded bakes. An empty `answer` plays a cancelled
 * dialog. Settings persist between prompts within one test, so the order of the calls is part of
 * what is checked.
 */
#include "app/dialogs/ProgressDialog.h"
#include "app/shell/common/DefaultFolders.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/shell/document/SceneDocumentString.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/nodes/tree/ProgressClient.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ui::ApplicationProfile;
using platform::ui::FileChoice;
using platform::ui::FilePromptFlags;
using platform::ui::FilePromptKind;
using platform::ui::FileRequest;
namespace fs = std::filesystem;

constexpr const char* kSceneFilter = "kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||";

// What the live scene was asked to bake, and with which progress window.
struct RecordingScene {
    // Copies the window's title and message into a string at once, because the progress window is
    // gone when the prompt returns. A client that is no `ProgressDialog` leaves a different text,
    // which fails the comparison.
    void bake(ProgressClient* progress)
    {
        auto* window = dynamic_cast<ProgressDialog*>(progress);
        bakes.push_back(window ? window->dialog().title() + " / " + window->dialog().text(ProgressDialog::kMessageId)
                               : std::string("no progress window"));
    }
    std::vector<std::string> bakes;
};

class OrvActionDocManagerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        fs::create_directories(samples);
        // The location path ends in a slash, and the first-Open test expects that slash back in
        // the request's folder.
        project.loadFromString(("<Project><Locations><Location name=\"SampleScenes\" path=\"" + samples.string() +
                                "/\"/></Locations></Project>")
                                   .c_str());
        platform::ui::SingleDocTemplate::Factories none;
        manager.addDocTemplate(std::make_unique<platform::ui::SingleDocTemplate>(kSceneDocumentString, none));
        // The request is copied, so tests can inspect it after the dialog that owned it is
        // destroyed.
        platform::ui::setFileHook([this](const FileRequest& request) {
            requests.push_back(request);
            if (!answer)
                return std::optional<FileChoice>();
            return answer;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be removed before the fixture is destroyed.
        platform::ui::setFileHook({});
        UiTest::TearDown();
    }

    bool prompt(FilePromptKind kind, fs::path& name)
    {
        FilePromptFlags flags;
        flags.mustExist = kind == FilePromptKind::Open;
        return manager.doPromptFileName(name, kind == FilePromptKind::Open ? "Open" : "Save As", flags, kind,
                                        nullptr);
    }
    static std::optional<FileChoice> chosen(const fs::path& file, bool bake = false)
    {
        FileChoice choice;
        choice.file = file;
        if (bake)
            choice.checkedIds = {OrvActionSaveDialog::kBakeDataId};
        return choice;
    }

    TempDir dir;
    // Both variables are set before `profile` is constructed further down, pointing the
    // configuration directories into the temporary folder. Members are built in declaration order,
    // so these must stay above it.
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    fs::path samples = dir.path() / "samples";
    FileProject project;
    ApplicationProfile profile{"Tavolant", "kestrovaTest"};
    RecordingScene scene;
    // Keeps a reference to `profile` and, through the baker, reaches `scene`; both are declared
    // earlier and so outlive it.
    OrvActionDocManager manager{profile, [this](ProgressClient* progress) { scene.bake(progress); }};
    std::vector<FileRequest> requests;
    std::optional<FileChoice> answer;
};

TEST_F(OrvActionDocManagerTest, PromptTakesTheFilterAndDefaultExtensionFromTheTemplate)
{
    fs::path name;
    answer = chosen(dir.path() / "walk.kps");
    ASSERT_TRUE(prompt(FilePromptKind::Open, name));
    EXPECT_EQ(name, dir.path() / "walk.kps");
    ASSERT_EQ(requests.size(), 1u);
    const FileRequest& open = requests[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, "Open");
    EXPECT_EQ(open.filter, kSceneFilter);
    EXPECT_EQ(open.filterIndex, 1);
    EXPECT_EQ(open.defaultExtension, "kps");
    EXPECT_TRUE(open.mustExist);
    EXPECT_TRUE(open.hideReadOnly);
    EXPECT_TRUE(open.overwritePrompt);
    // The child template comes only from the save dialog, so Open must show none.
    EXPECT_FALSE(open.childTemplate.has_value());

    // `answer` still holds the first choice, so this Save is confirmed too and starts with
    // "walk.kps" as its name.
    ASSERT_TRUE(prompt(FilePromptKind::Save, name));
    ASSERT_EQ(requests.size(), 2u);
    const FileRequest& save = requests[1];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.filter, kSceneFilter);
    EXPECT_EQ(save.defaultExtension, "kps");
    EXPECT_TRUE(save.overwritePrompt);
    ASSERT_TRUE(save.childTemplate.has_value());
    EXPECT_EQ(save.childTemplate->id, OrvActionSaveDialog::kChildTemplateId);
    ASSERT_EQ(save.childTemplate->controls.size(), 1u);
    EXPECT_EQ(save.childTemplate->controls[0].id, OrvActionSaveDialog::kBakeDataId);
    EXPECT_EQ(save.childTemplate->controls[0].text, "Bake data");
    EXPECT_TRUE(save.checkedIds.empty());
}

TEST_F(OrvActionDocManagerTest, FirstOpenStartsInTheSampleScenesAndLaterOnesInTheLastFolder)
{
    fs::path name;
    // The first Open is cancelled: it still spends the first time and
    // stores no folder.
    ASSERT_FALSE(prompt(FilePromptKind::Open, name));
    EXPECT_EQ(requests.back().folder, samples.string() + "/");
    EXPECT_EQ(profile.getInt("Settings", "FirstTime", 1), 0);
    EXPECT_EQ(DefaultFolders::read(profile, "Scenes"), "");

    // The flag is now 0 and no folder has been stored, so the request carries an empty folder.
    ASSERT_FALSE(prompt(FilePromptKind::Open, name));
    EXPECT_EQ(requests.back().folder, "");

    // This folder is never created: it is stored from the chosen path alone.
    const fs::path folder = dir.path() / "work";
    answer = chosen(folder / "run.kps");
    ASSERT_TRUE(prompt(FilePromptKind::Save, name));
    // The request was built before the choice was stored, so this Save still shows the empty
    // folder; only the next prompts start in "work".
    EXPECT_EQ(requests.back().folder, "");
    EXPECT_EQ(profile.getString("Paths", "Scenes"), folder.string());

    answer.reset();
    prompt(FilePromptKind::Open, name);
    EXPECT_EQ(requests.back().folder, folder);
    // Open and Save share one stored folder, so a folder chosen in Save serves both.
    prompt(FilePromptKind::Save, name);
    EXPECT_EQ(requests.back().folder, folder);
}

TEST_F(OrvActionDocManagerTest, StoreDefaultFolderKeepsTheFolderOfAPath)
{
    struct Case {
        std::string path;
        std::string stored;
    };
    // The cases share one profile and run in order; the last expects the value left by the third.
    // In the second, the dot in "v1.2" belongs to a parent folder, and only the file name is
    // removed.
    const std::vector<Case> cases = {
        {"/A/b.kps", "/A"},
        {"/A/v1.2/walk.kps", "/A/v1.2"},
        {"/A/scenes", "/A/scenes"},
        {"", "/A/scenes"}, // nothing written: the last value stays
    };
    for (const Case& c : cases) {
        OrvActionDocManager::storeDefaultFolder(profile, "Scenes", c.path);
        EXPECT_EQ(DefaultFolders::read(profile, "Scenes"), c.stored) << c.path;
    }
    // Other categories are apart.
    EXPECT_EQ(DefaultFolders::read(profile, "Poses"), "");
}

TEST_F(OrvActionDocManagerTest, BakeDataBakesOnlyWhenANameIsConfirmed)
{
    struct Case {
        bool confirm;
        bool ticked;
        size_t bakes;
    };
    // The third case ticks the box but cancels: `answer` becomes empty, the tick is never passed
    // on, and no bake may happen.
    const std::vector<Case> cases = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        // Cleared for each case, so the count covers that case's prompt alone.
        scene.bakes.clear();
        const fs::path file = dir.path() / "baked" / "scene.kps";
        answer = c.confirm ? chosen(file, c.ticked) : std::nullopt;
        fs::path name;
        EXPECT_EQ(prompt(FilePromptKind::Save, name), c.confirm);
        ASSERT_EQ(scene.bakes.size(), c.bakes) << c.confirm << c.ticked;
        if (c.bakes) {
            // The title and message are set before the baker is called, so they can be read from
            // inside the bake.
            EXPECT_EQ(scene.bakes.front(), "Save Progress / Initialising animation export...");
        }
    }
}

} // namespace
