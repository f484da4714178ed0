/*
 * Checks the GIF options form together with the export it belongs to. Values typed into the boxes
 * must reach the options controller, and Save Animation in the main controller must then write a
 * file with them. Some tests replace the ShowGifOptions link with a click on OK, so that no modal
 * loop runs; another leaves the real link in place and sends keys to the modal form. A frame is
 * stored before each save, since saving needs one.
 */
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/MainWindow.h"
#include "tarnock/gui/ProgressWindow.h"

#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

class GifOptionsWindowTest : public UiTest {
protected:
    TempDir folder;
    TMainForm controller{folder.path()};
};

TEST_F(GifOptionsWindowTest, ControlsDriveTheOptionsAndOkExportsThroughTheProgressForm)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    GifOptionsWindow& gif = window.gifOptions();
    EXPECT_EQ(gif.form().caption(), "Gif Options");
    EXPECT_EQ(gif.form().clientWidth(), 267);
    EXPECT_EQ(gif.form().clientHeight(), 193);
    // The starting values; typing below replaces the 1 in each box, so "25" gives 25 and not 125.
    EXPECT_EQ(gif.delayEdit().value(), 1);
    EXPECT_EQ(gif.shrinkEdit().value(), 1);
    EXPECT_TRUE(gif.mergeBox().checked() && gif.cropBox().checked() && gif.paletteBox().checked());

    gif.delayEdit().typeText("25");
    gif.shrinkEdit().typeText("2");
    gif.cropBox().click();
    // The controller has the new values before OK is pressed.
    EXPECT_EQ(gif.controller().Delay(), 25);
    EXPECT_EQ(gif.controller().Shrink(), 2);
    EXPECT_FALSE(gif.controller().Crop);
    // Only the crop box was clicked, so the merge option must still be on.
    EXPECT_TRUE(gif.controller().Merge);

    controller.NextFrameButtonClick();
    // Stands in for the modal form: the user presses OK at once.
    controller.links().ShowGifOptions = [&](const std::string&) { gif.okButton().click(); };
    // The choice is queued before the save, which takes it as its file name; filter 2 is the GIF
    // one.
    dialogs.files.push_back(FileChoice{folder / "walk.gif", 2});
    controller.SaveAnimation1Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_GT(std::filesystem::file_size(folder / "walk.gif"), 0u);
    // Both forms must be gone by the time the save returns.
    EXPECT_FALSE(window.progress().form().visible());
    EXPECT_FALSE(gif.form().visible());
    // The values stay for the next use.
    EXPECT_EQ(gif.delayEdit().value(), 25);
    EXPECT_EQ(gif.controller().Delay(), 25);
}

// The form as a person meets it through Save Animation: it opens with the
// keyboard focus in the delay box, digits typed at once replace the delay,
// Return exports; Escape closes it without exporting.
TEST_F(GifOptionsWindowTest, TypedDigitsAndReturnExportAndEscapeCloses)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    window.form().show();
    app().processEvents();
    controller.NextFrameButtonClick();
    // The cases share one window and run in order. The second types 9 but expects 7, the delay of
    // the first export, because Escape must not carry the typed value over.
    const struct {
        const char* file;
        std::vector<std::string> keys;
        bool exports;
        int delay;
    } cases[] = {{"walk.gif", {"7", "Return"}, true, 7}, {"escaped.gif", {"9", "Escape"}, false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        KeysInModalWindow keys;
        // Arranged before the save, which does not return while the modal form is open.
        pressKeysInNextModalWindow(&window.form(), c.keys, keys);
        dialogs.files.push_back(FileChoice{folder / c.file, 2});
        controller.SaveAnimation1Click();
        EXPECT_TRUE(keys.delivered);
        EXPECT_FALSE(keys.leftOpen) << "the key closes the form";
        EXPECT_EQ(std::filesystem::exists(folder / c.file), c.exports);
        EXPECT_EQ(window.gifOptions().controller().Delay(), c.delay) << "what was exported with";
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A delay and a shrink typed below their smallest and left with Tab show the
// smallest; OK exports with the values the boxes show.
TEST_F(GifOptionsWindowTest, ValuesTypedBelowTheSmallestExportAsShown)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    GifOptionsWindow& gif = window.gifOptions();
    // Box and controller both start well above the smallest values, so a value left over from here
    // cannot pass for a corrected one.
    gif.delayEdit().setValue(50);
    gif.controller().SetDelay(50);
    gif.shrinkEdit().setValue(3);
    gif.controller().SetShrink(3);
    gif.form().show();
    gif.form().activate();
    // Activation and focus arrive as events, so each is waited for before keys are sent.
    ASSERT_TRUE(waitFor([&] { return gif.form().active(); }));
    for (SpinEdit* box : {&gif.delayEdit(), &gif.shrinkEdit()}) {
        box->setFocus();
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        // Empties the box first; the 0 then arrives as a real key and Tab takes the focus away,
        // which is when the box corrects itself.
        box->typeText("");
        typeCharacters(*box, "0");
        pressKeys(*box, "Tab");
        app().processEvents();
        EXPECT_FALSE(box->hasFocus());
    }
    EXPECT_EQ(gif.delayEdit().text(), std::to_string(TGifOptionsForm::kMinDelay));
    EXPECT_EQ(gif.shrinkEdit().text(), std::to_string(TGifOptionsForm::kMinShrink));

    controller.NextFrameButtonClick();
    controller.links().ShowGifOptions = [&](const std::string&) { gif.okButton().click(); };
    dialogs.files.push_back(FileChoice{folder / "walk.gif", 2});
    controller.SaveAnimation1Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "walk.gif"));
    // Compared with the text of the boxes and not with the constants: what the user sees is what
    // must be exported.
    EXPECT_EQ(gif.controller().Delay(), std::stoi(gif.delayEdit().text()));
    EXPECT_EQ(gif.controller().Shrink(), std::stoi(gif.shrinkEdit().text()));
}

} // namespace
