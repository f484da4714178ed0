/*
 * Builds the lite main window over a controller on a temporary folder, starts it, then collects
 * the forms reached through it and renders them one after another. After rendering, a form is
 * asked for the texts it could not show in full, and the test wants none.
 */
#include "tarnock/lite/gui/LiteMainWindow.h"
#include "tarnock/lite/gui/PreviewWindow.h"

#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/OptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"
#include "tarnock/tests/MainFormSupport.h"

#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using LiteTextsFitTest = UiTest;

// Every window of tarnocklite, rendered offscreen: each label, button, check
// box and group caption shows its whole text.
TEST_F(LiteTextsFitTest, EveryWindowShowsItsWholeTexts)
{
    TempDir folder;
    tarnocklite::TMainForm controller{folder.path()};
    ScriptedDialogs dialogs;
    tarnocklite::LiteMainWindow main(controller);
    main.start();
    struct Shown {
        const char* window;
        platform::ui::Form& form;
    };
    const Shown windows[] = {
        {"main", main.form()},
        {"preview", main.preview().form()},
        {"options", main.options().form()},
        {"gif options", main.gifOptions().form()},
        {"progress", main.progress().form()},
        {"about", main.about().form()},
    };
    for (const Shown& w : windows) {
        w.form.render();
        // Comparing with an empty list makes a failure print the cut texts themselves, next to the
        // window's name.
        EXPECT_EQ(w.form.unreadableTexts(), std::vector<std::string>{}) << w.window;
    }
}

} // namespace
