// tarnocklite: the older build of the stick-figure animator.
#include "platform/os/SuiteFolders.h"
#include "platform/ui/Application.h"
#include "tarnock/lite/TMainForm.h"
#include "tarnock/lite/gui/LiteMainWindow.h"

int main(int argc, char** argv)
{
    auto app = platform::ui::Application::start(argc, argv, "tarnocklite");
    if (!app)
        return 1;
    // Declared before the window and so destroyed after it: the window keeps a reference and
    // clears the controller's links in its destructor.
    tarnocklite::TMainForm controller(platform::os::SuiteFolders::find().data);
    tarnocklite::LiteMainWindow window(controller);
    window.start();
    return app->run();
}
