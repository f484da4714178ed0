/*
 * Renders the forms of the main window, its sub-windows, the about box and the name windows, and
 * fails for each one that reports texts it cannot show in full. One started MainWindow supplies
 * most of the forms; the others are built on their own.
 */
#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/FigureBuilderWindow.h"
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/MainWindow.h"
#include "tarnock/gui/NameWindow.h"
#include "tarnock/gui/OptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"

#include "platform/ui/tests/UiTestSupport.h"
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using TextsFitTest = UiTest;

// Every window of tarnock, rendered offscreen: each label, button, check box
// and group caption shows its whole text.
TEST_F(TextsFitTest, EveryWindowShowsItsWholeTexts)
{
    TempDir folder;
    TMainForm controller{folder.path()};
    ScriptedDialogs dialogs;
    MainWindow main(controller);
    main.start();
    AboutWindow about;
    NameWindow name;
    struct Shown {
        const char* window;
        platform::ui::Form& form;
    };
    // The table holds references, so the windows above must outlive it, and a window left out of
    // it is not checked.
    const Shown windows[] = {
        {"main", main.form()},
        {"options", main.options().form()},
        {"gif options", main.gifOptions().form()},
        {"progress", main.progress().form()},
        {"builder", main.builder().form()},
        {"builder's name", main.builder().nameWindow().form()},
        {"about", about.form()},
        {"name", name.form()},
    };
    for (const Shown& w : windows) {
        // Rendering comes before the question about the texts. EXPECT_EQ lets the loop go on, so
        // one run names each failing window.
        w.form.render();
        EXPECT_EQ(w.form.unreadableTexts(), std::vector<std::string>{}) << w.window;
    }
}

} // namespace
