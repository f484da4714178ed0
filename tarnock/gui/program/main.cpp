// tarnock: the stick-figure animator.
#include "platform/os/SuiteFolders.h"
#include "platform/os/SystemPaths.h"
#include "platform/ui/Application.h"
#include "tarnock/TMainForm.h"
#include "tarnock/gui/MainWindow.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    auto app = platform::ui::Application::start(argc, argv, "tarnock");
    // Nothing below runs without a started application; the exit code is then 1.
    if (!app)
        return 1;
    // Skips argv[0], the program's own name; without arguments the vector is empty.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    TMainForm controller(platform::os::programFolder(), arguments);
    const platform::os::SuiteFolders folders = platform::os::SuiteFolders::find();
    controller.SetReadMeFolder(folders.documents);
    controller.SetDataFolder(folders.data);
    // Declared after the controller, so the window is destroyed first.
    MainWindow window(controller);
    window.start();
    return app->run();
}
