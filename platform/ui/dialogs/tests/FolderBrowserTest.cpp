/*
 * Tests choosing a folder: the icons on the real browser window, the rules for a typed name, and
 * the callback that may change the starting folder. The typing rules are checked through
 * typeFolderName, which takes the request, the current folder and the text and opens no window.
 * The callback test uses a folder hook to see the request after the callback has had its turn.
 */
#include "platform/ui/dialogs/FolderBrowser.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/ModalDialogAnswer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace platform::ui;

using FolderBrowserWindowTest = UiTest;

TEST_F(FolderBrowserWindowTest, TheBrowserWindowShowsTheIconsAsked)
{
    FolderRequest request{"Choose Path", {}};
    request.bigIcon = Image(32, 32);
    request.smallIcon = Image(16, 16);
    ModalDialogSeen seen;
    answerNextModalDialog(false, -1, seen);
    EXPECT_EQ(std::nullopt, browseForFolder(request));
    ASSERT_TRUE(seen.seen);
    // The sizes are listed small first, although the request was given the big icon first.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{16, 16}, {32, 32}}), seen.iconSizes);
}

// Removes the folder hook on every way out of the test, since the hook captures locals by
// reference.
struct ClearFolderBrowserHook {
    ~ClearFolderBrowserHook() { setFolderHook({}); }
};

TEST(FolderBrowserTypingTest, ATypedNameIsChosenOnlyWhenItIsAFolderInsideTheRoot)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "root/takes/walk");
    std::filesystem::create_directories(dir / "elsewhere");
    TempDir::writeFile(dir / "root/takes/notes.txt", "x");
    using Kind = TypedFolderOutcome::Kind;
    // Names are resolved against root/takes. "../takes/walk/" leaves that folder but stays under
    // root and is accepted, while "../../elsewhere" exists but lies outside root and is refused. A
    // plain file and an empty name are refused like a missing folder. After a refusal the browser
    // closes only if a callback is set and returns true.
    const struct {
        const char* typed;
        bool closeOnFailure;
        bool answers;
        Kind kind;
        std::filesystem::path folder;
    } cases[] = {
        {"walk", true, true, Kind::Chosen, dir / "root/takes/walk"},
        {"../takes/walk/", true, true, Kind::Chosen, dir / "root/takes/walk/"},
        {"run", true, true, Kind::Closed, {}},
        {"run", false, true, Kind::StaysOpen, {}},
        {"run", true, false, Kind::StaysOpen, {}},
        {"notes.txt", true, true, Kind::Closed, {}},
        {"", true, true, Kind::Closed, {}},
        {"../../elsewhere", true, true, Kind::Closed, {}},
    };
    for (const auto& c : cases) {
        FolderRequest request{"Choose", dir / "root/takes"};
        request.rootFolder = dir / "root";
        // A marker that no case types, so it can be told apart from a callback that received an
        // empty name.
        std::string failed = "(none)";
        if (c.answers)
            request.validationFailed = [&](const std::string& name) {
                failed = name;
                return c.closeOnFailure;
            };
        const TypedFolderOutcome outcome = typeFolderName(request, dir / "root/takes", c.typed);
        EXPECT_EQ(c.kind, outcome.kind) << c.typed;
        // Only the expected path is normalised here, so the outcome must already be free of ".."
        // parts. For a refused name both sides are empty.
        EXPECT_EQ(c.folder.lexically_normal(), outcome.folder) << c.typed;
        const bool validated = c.kind != Kind::Chosen && c.answers;
        EXPECT_EQ(validated ? std::string(c.typed) : std::string("(none)"), failed) << c.typed;
    }
}

TEST(FolderBrowserTypingTest, TheInitialisedCallbackChoosesTheFolderSelectedOnOpening)
{
    ClearFolderBrowserHook clear;
    std::filesystem::path seen;
    setFolderHook([&](const FolderRequest& request) -> std::optional<std::filesystem::path> {
        seen = request.startFolder;
        return std::nullopt;
    });
    FolderRequest request{"Choose", "/given"};
    // Receives the selection by reference and runs before the hook is asked, so the hook already
    // sees the changed folder.
    request.initialized = [](std::filesystem::path& selection) { selection = "/chosen/on/opening"; };
    EXPECT_EQ(std::nullopt, browseForFolder(request));
    EXPECT_EQ(std::filesystem::path("/chosen/on/opening"), seen);
    // With the callback gone the hook sees "/given" again, which shows that the first call left
    // the caller's own request unchanged.
    request.initialized = {};
    browseForFolder(request);
    EXPECT_EQ(std::filesystem::path("/given"), seen);
}

} // namespace
