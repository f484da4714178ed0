// pelmorra: the 1-bit cartoon animator.
#include "pelmorra/CMainFrame.h"
#include "pelmorra/gui/MainWindow.h"

#include "platform/os/SuiteFolders.h"
#include "platform/os/SystemPaths.h"
#include "platform/ui/Application.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    auto app = platform::ui::Application::start(argc, argv, "pelmorra");
    if (!app)
        return 1;
    const std::filesystem::path folder = platform::os::programFolder();
    CMainFrame frame(platform::os::SuiteFolders::find(folder).documents / "README.md");
    // Declared after the frame it refers to, the window is destroyed before it. It exists before
    // InitInstance(), which may already need to ask for a new document's size.
    MainWindow window(frame, folder);
    window.form().show();
    // Skips the program's name; without arguments the list is empty.
    if (!frame.InitInstance(std::vector<std::string>(argv + 1, argv + argc)))
        return 1;
    window.refresh();
    return app->run();
}
