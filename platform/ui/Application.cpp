#include "platform/ui/Application.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace platform::ui {

namespace {
Application* g_instance = nullptr;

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
