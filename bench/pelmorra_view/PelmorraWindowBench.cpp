// A pointer move over the main window's view of the largest document
// (1024 x 1024) at zooms from 1 to the Zoom box's 32: the view draws only
// the part in sight, so a move costs about the same at every zoom.
#include "pelmorra/CMainFrame.h"
#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/gui/MainWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/tests/support/Simulate.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct WindowScene {
    WindowScene()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = platform::ui::Application::start(argc, argv, "pelmorra_window");
        frame = std::make_unique<CMainFrame>(dir.path() / "README.md");
        window = std::make_unique<MainWindow>(*frame, dir.path());
        CMainFrame::Dialogs dialogs;
        dialogs.newDocument = [](int& width, int& height) {
            width = height = CPelmorraDoc::kMaxSize;
            return true;
        };
        frame->SetDialogs(dialogs);
        frame->InitInstance({});
        window->form().show();
        app->processEvents();
    }
    ~WindowScene()
    {
        window.reset();
        frame.reset();
    }

    int argc = 1;
    char name[16] = "pelmorra_window";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<platform::ui::Application> app;
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<MainWindow> window;
};

void BM_PointerMoveOverTheView(benchmark::State& state)
{
    static WindowScene scene;
    scene.window->field(PelmorraCommand::kZoomField).typeText(std::to_string(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        platform::ui::hoverMouse(scene.window->view(), 40 + step, 40 + step);
    }
    state.counters["zoom"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PointerMoveOverTheView)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(12)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
