/*
 * Tests the dialog functions without any window: requests go to installed hooks, or, with none
 * installed, get a fixed answer and a note on standard error. A hook receives the request and its
 * return value becomes the caller's result, so each test records what arrived and compares it with
 * what was asked. The last test needs no hooks, as it covers the text functions that read file
 * filters and complete file names.
 */
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

// Removes every hook a test installed.
struct ClearHooks {
    // Runs at the end of the test's scope, also after a failed ASSERT, so the next test starts
    // without hooks; the test of the answers given without a hook depends on that.
    ~ClearHooks()
    {
        setMessageHook({});
        setFileHook({});
        setColorHook({});
        setOpenHook({});
    }
};

TEST(DialogsTest, MessageBoxAsksTheHookAndReturnsItsAnswer)
{
    ClearHooks clear;
    std::vector<MessageRequest> asked;
    setMessageHook([&](const MessageRequest& r) {
        asked.push_back(r);
        return MessageAnswer::Yes;
    });
    EXPECT_EQ(messageBox({"Confirm", "Save?", MessageIcon::Warning, MessageButtons::YesNo}), MessageAnswer::Yes);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Confirm");
    EXPECT_EQ(asked[0].text, "Save?");
    EXPECT_EQ(asked[0].icon, MessageIcon::Warning);
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNo);

    // Installing an empty hook hands back the previous one.
    MessageHook previous = setMessageHook({});
    ASSERT_TRUE(previous);
    // Calling the returned hook directly adds a second entry to `asked`, which proves it is the
    // one installed above and still works after its removal.
    previous({});
    EXPECT_EQ(asked.size(), 2u);
}

TEST(DialogsTest, WithoutHookOrApplicationTheCautiousAnswerIsGiven)
{
    // Capturing starts before the first call because the requests are reported on standard error,
    // as caption, colon and text. A question with Yes and No is answered No, so nothing is
    // replaced unasked; a box with only OK has just that answer.
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox({"Confirm", "Replace it?", MessageIcon::Warning, MessageButtons::YesNo}), MessageAnswer::No);
    EXPECT_EQ(messageBox({"Note", "Done", MessageIcon::Information, MessageButtons::Ok}), MessageAnswer::Ok);
    EXPECT_FALSE(fileDialog({}).has_value());
    EXPECT_FALSE(colorDialog(Color::black()).has_value());
    EXPECT_FALSE(openDocument("/nowhere/ReadMe.txt"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Confirm: Replace it?"), std::string::npos) << said;
    EXPECT_NE(said.find("Note: Done"), std::string::npos) << said;
}

TEST(DialogsTest, FileColourAndOpenHooksSeeTheRequest)
{
    ClearHooks clear;
    FileRequest seen;
    setFileHook([&](const FileRequest& r) {
        seen = r;
        // Filter 2 differs from the 1 in the request, so the result must be the hook's choice and
        // not an echo of the request.
        return FileChoice{"/tmp/a.gif", 2};
    });
    FileRequest request{true, "A (*.a)|*.a|G (*.gif)|*.gif", 1, "a", "/tmp", "x"};
    const auto choice = fileDialog(request);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->file, "/tmp/a.gif");
    EXPECT_EQ(choice->filterIndex, 2);
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.filter, request.filter);
    EXPECT_EQ(seen.defaultExtension, "a");
    EXPECT_EQ(seen.folder, "/tmp");

    setColorHook([](const ColorRequest& r) {
        // Swapping red and blue turns {1, 2, 3} into {3, 2, 1}, which checks the request on its
        // way in and the answer on its way out at once.
        return std::optional<Color>(Color{r.initial.blue, r.initial.green, r.initial.red});
    });
    EXPECT_EQ(colorDialog(Color{1, 2, 3}), (Color{3, 2, 1}));
    setColorHook([](const ColorRequest&) { return std::optional<Color>(); });
    EXPECT_FALSE(colorDialog(Color{1, 2, 3}));

    std::vector<std::string> opened;
    // One hook serves both openDocument and openUrl, and receives the path or address as given.
    setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    EXPECT_TRUE(openDocument("/p/ReadMe.txt"));
    EXPECT_TRUE(openUrl("https://example.org/"));
    EXPECT_EQ(opened, (std::vector<std::string>{"/p/ReadMe.txt", "https://example.org/"}));
}

TEST(DialogsTest, FilterPatternsAndDefaultExtensions)
{
    // A filter alternates descriptions and patterns between bars, and its index counts pairs from
    // 1. Here 3 gives "*.bmp", while 0 and 4 lie outside the three pairs and give an empty text.
    const std::string filter = "Tarnock File (*.tnk)|*.tnk|Gif (*.gif)|*.gif|Bitmap (*.bmp)|*.bmp";
    EXPECT_EQ(filterPattern(filter, 1), "*.tnk");
    EXPECT_EQ(filterPattern(filter, 3), "*.bmp");
    EXPECT_EQ(filterPattern(filter, 0), "");
    EXPECT_EQ(filterPattern(filter, 4), "");
    EXPECT_EQ(filterPattern("", 1), "");

    struct Case {
        const char* file;
        const char* extension;
        const char* result;
    };
    // The extension is added only to a file name that has none. The dot in "/a.b/walk" belongs to
    // the folder and does not count, an empty extension adds nothing, and "/a/" has no file name
    // to complete.
    const Case cases[] = {
        {"/a/walk", "tnk", "/a/walk.tnk"}, {"/a/walk.gif", "tnk", "/a/walk.gif"},
        {"/a.b/walk", "tnk", "/a.b/walk.tnk"}, {"/a/walk", "", "/a/walk"}, {"/a/", "tnk", "/a/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(c.file, c.extension), c.result) << c.file;

    // The extension a filter names: its first pattern's, when that is plain.
    const struct {
        const char* filter;
        int index;
        const char* extension;
    } named[] = {
        {filter.c_str(), 2, "gif"},
        {"Pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg", 1, "jpg"},
        {"All Files (*.*)|*.*||", 1, ""},
        {"Anything|*", 1, ""},
        {"Takes|take?.bvh", 1, ""},
        {"Walks|walk*.bvh", 1, ""},
        {filter.c_str(), 4, ""},
    };
    // Only a star, a dot and an ending without wildcards count as plain: "*.jpg;*.jpeg" gives
    // "jpg", but "*.*", "*", "take?.bvh" and "walk*.bvh" give nothing, nor does an index past the
    // last pair.
    for (const auto& c : named)
        EXPECT_EQ(filterExtension(c.filter, c.index), c.extension) << c.filter << " " << c.index;
}

} // namespace
