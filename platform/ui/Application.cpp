#include "platform/ui/Application.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace platform::ui {

namespace {
Application* g_instance = nullptr;

// While the application is being made, a fatal message from Qt (the display
// named in DISPLAY cannot be reached, no platform plugin starts) ends the
// program with the "no display" status rather than an abort.
std::string g_startingProgram;
QtMessageHandler g_previousHandler = nullptr;

void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt's own text suggests reinstalling; the display is what is missing.
        const char* display = std::getenv("DISPLAY");
        std::cerr << g_startingProgram << ": cannot open a window: the display "
                  << (display && *display ? std::string("\"") + display + "\" " : std::string())
                  << "cannot be reached; run it on a desktop or with xvfb-run" << std::endl;
        std::_Exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        std::cerr << qFormatLogMessage(type, context, text).toStdString() << std::endl;
}

class StartupMessages {
public:
    explicit StartupMessages(const std::string& program)
    {
        g_startingProgram = program;
        g_previousHandler = qInstallMessageHandler(startupMessage);
    }
    ~StartupMessages() { qInstallMessageHandler(g_previousHandler); }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;
};

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}
} // namespace

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

bool Application::displayAvailable()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

std::unique_ptr<Application> Application::start(int& argc, char** argv, const std::string& program)
{
    if (!displayAvailable()) {
        std::cerr << program
                  << ": no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "run it on a desktop or with xvfb-run\n";
        return nullptr;
    }
    StartupMessages messages(program);
    return std::unique_ptr<Application>(new Application(argc, argv));
}

Application::Application(int& argc, char** argv)
{
    if (g_instance)
        throw std::logic_error("a program has one Application");
    m_impl = std::make_unique<Impl>(argc, argv);
    // Qt takes the user's locale at start-up; files must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    g_instance = this;
}

Application::~Application()
{
    g_instance = nullptr;
}

int Application::run()
{
    return QApplication::exec();
}

void Application::quit(int status)
{
    QApplication::exit(status);
}

void Application::processEvents()
{
    QApplication::processEvents();
}

Application* Application::instance()
{
    return g_instance;
}

} // namespace platform::ui
