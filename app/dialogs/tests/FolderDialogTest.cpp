/*
 * Tests the folder dialog by replacing the browser with a hook that plays the user. Each test
 * creates a helper that installs the hook, runs the dialog, and then compares the dialog's result
 * with what the helper recorded on opening. Answers are either fixed or made by passing a typed
 * name through the platform's own name handling, which is how the validation flag and the override
 * of the failure handler come into play.
 */
#include "app/dialogs/FolderDialog.h"
#include "platform/ui/dialogs/FolderBrowser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers the browser as a person would: sees what it opened with, then
// picks a folder, types a name or cancels.
class FolderBrowserAnswer {
public:
    using Act = std::function<std::optional<std::filesystem::path>(const platform::ui::FolderRequest&)>;
    // Installs the hook for the lifetime of this object. The request is recorded before the answer
    // runs, so the recorded fields are filled in even when the answer is a cancel.
    explicit FolderBrowserAnswer(Act act)
    {
        // The hook holds this object's address, which is why copying is disabled below: a copy's
        // destructor would remove the hook while the first object still relied on it.
        platform::ui::setFolderHook([this, act](const platform::ui::FolderRequest& request) {
            ++asked;
            selectedOnOpening = request.startFolder;
            title = request.title;
            iconSizes = {{request.bigIcon.width(), request.bigIcon.height()},
                         {request.smallIcon.width(), request.smallIcon.height()}};
            return act(request);
        });
    }
    // Clears the hook instead of restoring an earlier one, so only one helper should be alive at a
    // time. The tests keep to this with a separate scope or loop pass for each helper.
    ~FolderBrowserAnswer() { platform::ui::setFolderHook({}); }
    FolderBrowserAnswer(const FolderBrowserAnswer&) = delete;
    FolderBrowserAnswer& operator=(const FolderBrowserAnswer&) = delete;

    int asked = 0;
    std::filesystem::path selectedOnOpening;
    std::string title;
    // The big and the small window icon.
    std::vector<std::pair<int, int>> iconSizes;
};

// What the browser does with a name typed into its box.
std::optional<std::filesystem::path> typeIntoBrowser(const platform::ui::FolderRequest& request,
                                                     const std::string& typed)
{
    // The start folder is passed as the current selection, so a typed name is taken relative to
    // it: "walk" typed at takes gives takes/walk.
    const platform::ui::TypedFolderOutcome outcome =
        platform::ui::typeFolderName(request, request.startFolder, typed);
    if (outcome.kind == platform::ui::TypedFolderOutcome::Kind::Chosen)
        return outcome.folder;
    if (outcome.kind == platform::ui::TypedFolderOutcome::Kind::Closed)
        return std::nullopt;
    // Kept open: the person then takes the folder selected.
    return request.startFolder;
}

constexpr unsigned kCharacterFolderFlags =
    FolderDialog::kEditBox | FolderDialog::kValidate | FolderDialog::kNewDialogStyle;

TEST(FolderDialogTest, TheStartFolderIsSelectedAndAChosenFolderReturned)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "characters/custom");
    FolderBrowserAnswer answer([&](const platform::ui::FolderRequest&) { return dir / "characters/custom"; });
    FolderDialog folders((dir / "characters").string(), "Browse for custom character folder:", kCharacterFolderFlags);
    EXPECT_EQ(FolderDialog::kChosen, folders.DoModal());
    EXPECT_EQ(dir / "characters", answer.selectedOnOpening);
    EXPECT_EQ("Browse for custom character folder:", answer.title);
    EXPECT_EQ((dir / "characters/custom").string(), folders.getFolderPath());
    EXPECT_EQ("custom", folders.getDisplayName());
}

TEST(FolderDialogTest, ACancelLeavesTheFolderPathAndNothingIsPreselectedWithoutOne)
{
    // The empty start covers opening with nothing preselected; the other path shows that a cancel
    // hands back the start folder unchanged.
    for (const std::string start : {"", "/somewhere/kept"}) {
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest&) { return std::nullopt; });
        FolderDialog folders(start, "Pick", kCharacterFolderFlags);
        EXPECT_EQ(FolderDialog::kCancelled, folders.DoModal());
        EXPECT_EQ(std::filesystem::path(start), answer.selectedOnOpening);
        EXPECT_EQ(start, folders.getFolderPath());
    }
}

// Keeps the browser open after a wrong name and records that name, so a test can tell that the
// handler was really called.
class KeepOpenFolderDialog : public FolderDialog {
public:
    using FolderDialog::FolderDialog;
    std::string refused;

protected:
    bool onValidateFailed(const std::string& typedName) override
    {
        refused = typedName;
        // False means the browser stays open; the first block of the next test shows that the
        // plain dialog closes it instead.
        return false;
    }
};

// Runs four cases over one folder that contains only "walk". Typing "run" fails, and the outcome
// then depends on the flags and the handler; typing "walk" succeeds.
TEST(FolderDialogTest, AFailedValidationClosesTheBrowserUnlessTheDialogSaysOtherwise)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "takes/walk");
    {
        // The failed name closes the browser, the helper turns that into no folder, and the dialog
        // reports a cancel with its path unchanged.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest& r) { return typeIntoBrowser(r, "run"); });
        FolderDialog folders((dir / "takes").string(), "Pick", kCharacterFolderFlags);
        EXPECT_EQ(FolderDialog::kCancelled, folders.DoModal());
        EXPECT_EQ((dir / "takes").string(), folders.getFolderPath());
    }
    {
        // The same typed name now leaves the browser open, so the helper falls back to the start
        // folder and the dialog reports a choice.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest& r) { return typeIntoBrowser(r, "run"); });
        KeepOpenFolderDialog folders((dir / "takes").string(), "Pick", kCharacterFolderFlags);
        EXPECT_EQ(FolderDialog::kChosen, folders.DoModal());
        EXPECT_EQ("run", folders.refused);
    }
    {
        // Without the validation flag a wrong name leaves the browser open.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest& r) { return typeIntoBrowser(r, "run"); });
        FolderDialog folders((dir / "takes").string(), "Pick", FolderDialog::kBrowseFlags);
        EXPECT_EQ(FolderDialog::kChosen, folders.DoModal());
    }
    {
        // An existing name passes validation, so the result is the subfolder and not the start
        // folder.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest& r) { return typeIntoBrowser(r, "walk"); });
        FolderDialog folders((dir / "takes").string(), "Pick", kCharacterFolderFlags);
        EXPECT_EQ(FolderDialog::kChosen, folders.DoModal());
        EXPECT_EQ((dir / "takes/walk").string(), folders.getFolderPath());
    }
}

TEST(FolderDialogTest, BrowseFillsTheHolderOnlyWhenAFolderIsChosen)
{
    // Each row gives the path held before, the browser's answer, the expected return value and the
    // path held after. A chosen folder replaces the held path even if that was empty, while a
    // cancel keeps it: "/renders/old" with no answer stays "/renders/old".
    const struct {
        std::string held;
        std::optional<std::filesystem::path> answer;
        bool chosen;
        std::string after;
    } cases[] = {
        {"/renders/old", std::filesystem::path("/renders/new"), true, "/renders/new"},
        {"", std::filesystem::path("/renders/new"), true, "/renders/new"},
        {"/renders/old", std::nullopt, false, "/renders/old"},
        {"", std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        // Created anew on each pass, so the recorded start folder and title belong to this case
        // alone.
        FolderBrowserAnswer answer([&](const platform::ui::FolderRequest&) { return c.answer; });
        FolderDialog::PathHolder holder{c.held};
        EXPECT_EQ(c.chosen, FolderDialog::browse(holder, FolderDialog::kChoosePathTitle));
        EXPECT_EQ(c.after, holder.path);
        EXPECT_EQ(std::filesystem::path(c.held), answer.selectedOnOpening);
        EXPECT_EQ("Choose Path", answer.title);
    }
}

TEST(FolderDialogTest, BothFormsShowTheProgramsIcons)
{
    // Big size first, matching the order in which the helper records the two icons.
    const std::vector<std::pair<int, int>> programIcons{{32, 32}, {16, 16}};
    {
        // A cancel is enough here, because the icon sizes are recorded before the answer is given.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest&) { return std::nullopt; });
        FolderDialog folders("", "Pick", kCharacterFolderFlags);
        folders.DoModal();
        EXPECT_EQ(programIcons, answer.iconSizes);
    }
    {
        // The static browse call is checked separately, since it is given only a holder and a
        // title and no dialog is built here.
        FolderBrowserAnswer answer([](const platform::ui::FolderRequest&) { return std::nullopt; });
        FolderDialog::PathHolder holder{""};
        FolderDialog::browse(holder, FolderDialog::kChoosePathTitle);
        EXPECT_EQ(programIcons, answer.iconSizes);
    }
}

} // namespace
