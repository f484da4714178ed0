#include "pelmorra/gui/AboutWindow.h"
#include "pelmorra/gui/MainWindow.h"
#include "pelmorra/gui/NumberDialog.h"
#include "pelmorra/gui/PreviewWindow.h"

#include "pelmorra/CMainFrame.h"
#include "pelmorra/CPreviewDialog.h"

#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using TextsFitTest = UiTest;

// Every window of pelmorra, rendered offscreen: each label, button, check box
// and group caption shows its whole text, and a label's "&" marks a key.
TEST_F(TextsFitTest, EveryWindowShowsItsWholeTexts)
{
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    CMainFrame frame(dir.path() / "README.md");
    MainWindow main(frame, dir.path());
    AboutWindow about(dir.path() / "README.md", dir.path());
    CPreviewDialog previewController = CPreviewDialog::Whole(frame.GetDocument(), 2, [] { return std::uint64_t{0}; });
    PreviewWindow preview(previewController);
    const auto newDialog = MainWindow::newDialog(160, 120);
    const auto zoomDialog = MainWindow::zoomDialog(3);
    const auto timeDialog = MainWindow::timeIntervalDialog(20);
    struct Shown {
        const char* window;
        platform::ui::Form& form;
    };
    const Shown windows[] = {
        {"main", main.form()},
        {"about", about.form()},
        {"preview", preview.form()},
        {"new", newDialog->form()},
        {"zoom", zoomDialog->form()},
        {"time interval", timeDialog->form()},
    };
    for (const Shown& w : windows) {
        w.form.render();
        EXPECT_EQ(w.form.unreadableTexts(), std::vector<std::string>{}) << w.window;
    }
}

} // namespace
