/*
 * Tests the font dialog through its hook, without opening a window. A scope object installs the
 * hook and puts the earlier one back, the request reaches the hook with its initial font and
 * colour, and the hook's answer becomes the result of fontDialog. The last test covers the two
 * ways to get no font: a hook that cancels, and neither hook nor application.
 */
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::ui::Color;
using platform::ui::FontDialogChoice;
using platform::ui::FontDialogRequest;

// Puts the old hook back when the test ends.
class FontHookScope {
public:
    // setFontHook returns the hook it replaces, so installing the new one and saving the old one
    // is a single step.
    explicit FontHookScope(platform::ui::FontHook hook) : m_old(platform::ui::setFontHook(std::move(hook))) {}
    ~FontHookScope() { platform::ui::setFontHook(std::move(m_old)); }
    // A copy would put the old hook back a second time, possibly over one installed since.
    FontHookScope(const FontHookScope&) = delete;
    FontHookScope& operator=(const FontHookScope&) = delete;

private:
    platform::ui::FontHook m_old;
};

TEST(FontDialogHookTest, TheHookSeesTheInitialFontAndColourAndAnswers)
{
    std::optional<FontDialogRequest> seen;
    // Apart from the underline, each value differs from the initial font below, so handing back
    // the request's font instead of the answer would be noticed.
    const FontDialogChoice answer{"DejaVu Serif", -19, 700, true, true, Color{10, 20, 30}};
    FontHookScope scope([&](const FontDialogRequest& request) -> std::optional<FontDialogChoice> {
        seen = request;
        return answer;
    });
    FontDialogRequest request;
    request.initial = FontDialogChoice{"DejaVu Sans", -13, 400, false, true, Color{1, 2, 3}};
    request.initialColor = Color{1, 2, 3};
    const std::optional<FontDialogChoice> chosen = platform::ui::fontDialog(request);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(seen->initial);
    EXPECT_EQ("DejaVu Sans", seen->initial->face);
    EXPECT_EQ(-13, seen->initial->height);
    EXPECT_TRUE(seen->initial->underline);
    EXPECT_EQ(2, seen->initialColor.green);
    ASSERT_TRUE(chosen);
    EXPECT_EQ("DejaVu Serif", chosen->face);
    EXPECT_EQ(-19, chosen->height);
    EXPECT_EQ(700, chosen->weight);
    EXPECT_TRUE(chosen->italic);
    EXPECT_TRUE(chosen->underline);
    EXPECT_EQ(30, chosen->color.blue);
}

TEST(FontDialogHookTest, CancelInTheHookAndNoDialogWithoutTheApplication)
{
    {
        // The inner block ends this scope before the next one begins, so the cancelling hook is no
        // longer installed when the case without a hook is tried.
        FontHookScope scope([](const FontDialogRequest&) { return std::optional<FontDialogChoice>(); });
        EXPECT_FALSE(platform::ui::fontDialog({}));
    }
    // No hook and no GUI application: cancelled, nobody waited for.
    FontHookScope none(nullptr);
    EXPECT_FALSE(platform::ui::fontDialog({}));
}

} // namespace
