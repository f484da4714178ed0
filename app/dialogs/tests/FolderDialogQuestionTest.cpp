/*
 * Replaces the folder browser with a hook and checks both directions of the exchange: the title
 * and start folder that reach the browser, and the answer that comes back.
 */
#include "app/dialogs/FolderDialogQuestion.h"

#include "platform/ui/dialogs/FolderBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(FolderDialogQuestionTest, TheBrowserStartsAtTheFolderAndItsAnswerComesBack)
{
    std::optional<std::filesystem::path> answer = std::filesystem::path("/data/clips");
    std::string title;
    std::filesystem::path preselected;
    platform::ui::FolderHook previous = platform::ui::setFolderHook([&](const platform::ui::FolderRequest& request) {
        title = request.title;
        if (request.initialized)
            request.initialized(preselected);
        return answer;
    });
    FolderDialogQuestion question;
    std::string folder = "/data/takes";
    EXPECT_TRUE(question.askFolder(folder, "Choose Path"));
    EXPECT_EQ("/data/clips", folder);
    EXPECT_EQ("Choose Path", title);
    EXPECT_EQ(std::filesystem::path("/data/takes"), preselected);

    // The hook reads this variable by reference, so emptying it turns the same hook into a cancel,
    // which must leave the last chosen folder in place.
    answer.reset();
    EXPECT_FALSE(question.askFolder(folder, "Choose Path"));
    EXPECT_EQ("/data/clips", folder);
    platform::ui::setFolderHook(previous);
}

} // namespace
