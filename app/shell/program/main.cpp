// kestrova: the character animation studio.
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/OrvActionApp.h"
#include "platform/os/SystemPaths.h"
#include "platform/ui/Application.h"
#include "runtime/RuntimeEngine.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Without a display this says so; the program then ends with status 1.
    auto application = platform::ui::Application::start(argc, argv, OrvActionApp::kProgramName);
    if (!application)
        return 1;
    RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
    OrvActionApp app(platform::os::programFolder());
    if (!app.InitInstance(std::vector<std::string>(argv + 1, argv + argc)))
        return 1;
    return app.Run();
}
