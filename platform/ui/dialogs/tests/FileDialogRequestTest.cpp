/*
 * Drives the file dialog along two routes. The first tests install a hook with setFileHook, which
 * answers in place of a window, and check what the request carries in and what the choice brings
 * back. The later ones let a real dialog open and arm a helper beforehand that cancels it, types a
 * name or presses Enter in its question. That helper has to be armed before fileDialog is called,
 * because the call returns only once the dialog has been answered. One test calls
 * fileDialogStartFolder directly and opens nothing.
 */
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/ModalDialogAnswer.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

constexpr int kBakeBoxId = 1073;

class FileDialogRequestTest : public ::testing::Test {
protected:
    // Removes the hook after each test, because the hooks here capture locals of the test body by
    // reference and must not be called once those locals are gone.
    void TearDown() override { setFileHook({}); }
};

TEST_F(FileDialogRequestTest, HookSeesTitleFlagsFiltersAndChildCheckBox)
{
    // Stays empty until the hook runs, so has_value() below also proves that fileDialog went
    // through the hook.
    std::optional<FileRequest> seen;
    setFileHook([&](const FileRequest& request) {
        seen = request;
        FileChoice choice;
        choice.file = "/scenes/walk.kps";
        choice.filterIndex = 2;
        choice.checkedIds = {kBakeBoxId};
        return std::optional<FileChoice>(choice);
    });
    FileRequest request;
    request.save = true;
    request.title = "Save As";
    // Labels and patterns alternate between the bars, and patterns are counted from 1: index 1
    // gives *.kps, index 2 gives *.*, and index 3 lies past the last pair and gives an empty
    // string.
    request.filter = "kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    // The child template describes extra controls for the dialog. It travels inside the request,
    // and a ticked box comes back as its id in the choice's checkedIds.
    DialogTemplate child;
    child.id = 355;
    child.width = 264;
    child.height = 26;
    DialogControlTemplate box;
    box.kind = DialogControlKind::CheckBox;
    box.id = kBakeBoxId;
    box.text = "Bake data";
    child.controls.push_back(box);
    request.childTemplate = child;
    const std::optional<FileChoice> choice = fileDialog(request);

    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->title, "Save As");
    EXPECT_TRUE(seen->overwritePrompt);
    EXPECT_TRUE(seen->hideReadOnly);
    // The request leaves mustExist alone, so this checks that its default is false and that the
    // other flags don't switch it on.
    EXPECT_FALSE(seen->mustExist);
    EXPECT_EQ(filterPattern(seen->filter, 1), "*.kps");
    EXPECT_EQ(filterPattern(seen->filter, 2), "*.*");
    EXPECT_EQ(filterPattern(seen->filter, 3), "");
    ASSERT_TRUE(seen->childTemplate.has_value());
    ASSERT_EQ(seen->childTemplate->controls.size(), 1u);
    EXPECT_EQ(seen->childTemplate->controls[0].text, "Bake data");
    // No box is ticked on the way in. The id found in the choice below therefore comes from the
    // hook's answer alone.
    EXPECT_TRUE(seen->checkedIds.empty());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->filterIndex, 2);
    EXPECT_EQ(choice->checkedIds, (std::set<int>{kBakeBoxId}));
}

TEST_F(FileDialogRequestTest, ConfirmHookRunsOnAConfirmedNameAndMayRefuseIt)
{
    // The hook stands for the person and onNameConfirmed for the program. In the second row the
    // person confirms but the program refuses, so the callback has run and fileDialog still
    // returns nothing. In the third row the person cancels, so the callback must not run, even
    // though it would have accepted.
    struct Case {
        bool userConfirms;
        bool hookAccepts;
        bool expectCalled;
        bool expectChoice;
    };
    const std::vector<Case> cases = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        // Installed anew on each pass, since the lambda refers to that pass's case.
        setFileHook([&](const FileRequest&) {
            if (!c.userConfirms)
                return std::optional<FileChoice>();
            FileChoice choice;
            choice.file = "/scenes/run.kps";
            return std::optional<FileChoice>(choice);
        });
        std::vector<std::string> confirmed;
        FileRequest request;
        request.save = true;
        // Returning false withdraws a choice that was already made. The name is recorded first, so
        // a refused one still counts as asked about.
        request.onNameConfirmed = [&](const FileChoice& choice) {
            confirmed.push_back(choice.file.string());
            return c.hookAccepts;
        };
        const auto choice = fileDialog(request);
        EXPECT_EQ(!confirmed.empty(), c.expectCalled) << c.userConfirms << c.hookAccepts;
        EXPECT_EQ(choice.has_value(), c.expectChoice) << c.userConfirms << c.hookAccepts;
        if (c.expectCalled) {
            // Comparing the whole list also shows that the callback ran exactly once, with the
            // full path.
            EXPECT_EQ(confirmed, (std::vector<std::string>{"/scenes/run.kps"}));
        }
    }
}

// Without a folder of its own the dialog starts in the user's documents
// folder, or the home folder when there is none: never in the program's
// working folder.
TEST_F(FileDialogRequestTest, WithoutAFolderTheDialogStartsInTheUsersDocuments)
{
    TempDir home;
    // Both variables point into the temporary folder, so the folders of whoever runs the test
    // can't affect the result. The config folder is never created, which leaves no user folder
    // settings to be found there.
    ScopedEnv homeVariable{"HOME", home.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    FileRequest request;
    EXPECT_EQ(std::filesystem::path(home.path()).lexically_normal(),
              fileDialogStartFolder(request).lexically_normal());
    // The same request is asked again after the folder appears, so the answer has to follow the
    // disk at the time of the call and not a remembered result.
    std::filesystem::create_directory(home.path() / "Documents");
    EXPECT_EQ((home.path() / "Documents").lexically_normal(), fileDialogStartFolder(request).lexically_normal());
    // This folder is never created: a folder named by the request is returned as it stands,
    // without a check that it exists.
    request.folder = home.path() / "takes";
    EXPECT_EQ(request.folder, fileDialogStartFolder(request));
}

// The dialog opens over the window the request names, not whichever
// window happens to be active.
using FileDialogOwnerTest = UiTest;

TEST_F(FileDialogOwnerTest, TheDialogOpensOverItsOwnerWindow)
{
    Form frame("Frame");
    frame.show();
    Form other("Other");
    other.show();
    // Makes the window that isn't the owner the active one. A dialog that simply opened over the
    // active window would then report "Other" and fail.
    other.activate();
    for (const bool save : {true, false}) {
        FileRequest request;
        request.save = save;
        request.owner = &frame;
        request.filter = "Viewports (*.qxv)|*.qxv||";
        ModalDialogSeen seen;
        answerNextModalDialog(false, -1, seen);
        EXPECT_EQ(std::nullopt, fileDialog(request));
        ASSERT_TRUE(seen.seen) << save;
        EXPECT_EQ("Frame", seen.ownerCaption) << save;
    }
}

// A save dialog that confirms overwriting asks about the file it will
// write: a name typed without its extension is asked about with it.
using FileDialogOverwriteTest = UiTest;

TEST_F(FileDialogOverwriteTest, AnExistingFileIsReplacedOnlyAfterTheQuestion)
{
    TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before a dialog looks for it.
    std::ofstream(dir.path() / "walk.pmr") << "kept";
    // Both spellings lead to the same existing file: "walk" becomes "walk.pmr" through the
    // extension, so each must bring up the question.
    for (const char* typed : {"walk", "walk.pmr"}) {
        SCOPED_TRACE(typed);
        FileRequest request;
        request.save = true;
        request.overwritePrompt = true;
        request.filter = "pelmorra File (*.pmr)|*.pmr|All Files (*.*)|*.*||";
        request.defaultExtension = "pmr";
        request.folder = dir.path();
        request.fileName = typed;
        MessageBoxSeen question;
        confirmNextModalDialogPressingEnterInItsQuestion(question);
        // Enter answers No: the dialog stays open and is then cancelled.
        EXPECT_EQ(std::nullopt, fileDialog(request));
        EXPECT_TRUE(question.seen);
        EXPECT_EQ("No", question.defaultButton);
        // Lets events left over from the closed dialog run out before the next pass opens another.
        app().processEvents();
    }
}

// A name typed without an extension takes the chosen filter's; a typed
// extension stays as typed; a filter naming none adds the default one.
using FileDialogExtensionTest = UiTest;

TEST_F(FileDialogExtensionTest, ANameWithoutExtensionTakesTheChosenFiltersOwn)
{
    TempDir dir;
    // Kept in a named string because the cases hold pointers from c_str(), which stay valid only
    // while it lives unchanged. It ends without the closing bars used elsewhere, so that form has
    // to be understood too.
    const std::string kinds = "Tarnock File (*.tnk)|*.tnk|Gif (*.gif)|*.gif|Bitmap (*.bmp)|*.bmp";
    // With "tnk" as default, "walk" under filter 2 becomes "walk.gif", because the filter's
    // extension wins over the default. An empty default switches the adding off, so the same name
    // under the same filter stays "walk". In the last row *.* names no extension and the default
    // gives "walk.pmr".
    const struct {
        const char* filter;
        const char* defaultExtension;
        const char* typed;
        int filterIndex;
        const char* written;
    } cases[] = {
        {kinds.c_str(), "tnk", "walk", 1, "walk.tnk"},
        {kinds.c_str(), "tnk", "walk", 2, "walk.gif"},
        {kinds.c_str(), "tnk", "walk", 3, "walk.bmp"},
        {kinds.c_str(), "tnk", "walk.gif", 1, "walk.gif"},
        {kinds.c_str(), "", "walk", 2, "walk"},
        {"pelmorra File (*.pmr)|*.pmr|All Files (*.*)|*.*||", "pmr", "walk", 2, "walk.pmr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under filter " + std::to_string(c.filterIndex));
        FileRequest request;
        request.save = true;
        request.filter = c.filter;
        request.defaultExtension = c.defaultExtension;
        request.folder = dir.path();
        ModalDialogSeen seen;
        // Types the name and picks the filter in the real dialog, so the extension is worked out
        // from the filter chosen there. The request itself sets no filterIndex.
        typeNameInNextFileDialog(c.typed, c.filterIndex, seen);
        const std::optional<FileChoice> choice = fileDialog(request);
        ASSERT_TRUE(seen.seen);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(dir.path() / c.written, choice->file);
        EXPECT_EQ(c.filterIndex, choice->filterIndex);
        app().processEvents();
    }
}

} // namespace
