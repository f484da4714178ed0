/*
 * Checks the in-memory clipboard alone and then as the backend the whole program uses. The backend
 * is global, so the second test holds a guard that puts the desktop one back when it ends.
 */
#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::ui::ClipboardResult;
using platform::ui::MemoryClipboard;

// Puts the desktop clipboard back whatever the test does.
struct RestoreDesktop {
    ~RestoreDesktop() { platform::ui::setClipboardBackend(nullptr); }
};

TEST(ClipboardTest, MemoryClipboardKeepsWhatWasPut)
{
    MemoryClipboard board;
    std::string dib = "unchanged";
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(board.getDib(dib), ClipboardResult::NoImage);
    EXPECT_EQ(dib, "unchanged");
    // The length is given because the bytes hold zeros, at which a plain literal would end: 1 + 3
    // + 5 = 9.
    const std::string picture("\x28\0\0\0 rows", 9);
    EXPECT_EQ(board.putDib(picture), ClipboardResult::Ok);
    EXPECT_EQ(board.getDib(dib), ClipboardResult::Ok);
    EXPECT_EQ(dib, picture);
    EXPECT_EQ(board.putDib("second"), ClipboardResult::Ok);
    EXPECT_EQ(board.getDib(dib), ClipboardResult::Ok);
    EXPECT_EQ(dib, "second");

    // Both calls are now refused, and the refused put must leave the earlier contents standing.
    board.unavailable = true;
    EXPECT_EQ(board.putDib("third"), ClipboardResult::CannotOpen);
    EXPECT_EQ(board.getDib(dib), ClipboardResult::CannotOpen);
    EXPECT_EQ(*board.contents, "second");
}

TEST(ClipboardTest, InstalledBackendServesTheProgram)
{
    RestoreDesktop restore;
    auto memory = std::make_shared<MemoryClipboard>();
    platform::ui::setClipboardBackend(memory);
    EXPECT_EQ(platform::ui::clipboard(), memory);
    EXPECT_EQ(platform::ui::clipboard()->putDib("picture"), ClipboardResult::Ok);
    EXPECT_EQ(memory->contents, "picture");

    // Without a GUI application the desktop clipboard cannot be opened.
    platform::ui::setClipboardBackend(nullptr);
    EXPECT_NE(platform::ui::clipboard(), memory);
    std::string dib;
    EXPECT_EQ(platform::ui::clipboard()->getDib(dib), ClipboardResult::CannotOpen);
    EXPECT_EQ(platform::ui::clipboard()->putDib("picture"), ClipboardResult::CannotOpen);
}

} // namespace
