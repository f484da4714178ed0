#include "platform/ui/Application.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/MouseFilterDispatch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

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

// Every event the toolkit delivers passes through notify(): the place where
// the pre-dispatch hook looks first and where exceptions are caught.
class HookedApplication : public QApplication {
public:
    HookedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver != idleTimer && wakesIdle(event->type()))
            idleArmed = true;
        try {
            if (receiver->isWidgetType() && preDispatchSees(event))
                passToMouseFilters(receiver, event);
            if (preDispatch && receiver->isWidgetType() && preDispatchSees(event) && preDispatch(messageOf(event)))
                return true;
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application::reportException(std::current_exception());
            return true;
        }
    }

    PreDispatchHook preDispatch;
    ExceptionHandler exceptionHandler;
    // Idle time comes once after each burst of events, as on Windows, where
    // timer messages count and drawing does not.
    bool idleArmed = true;
    QObject* idleTimer = nullptr;

private:
    static bool wakesIdle(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            return false;
        default:
            return true;
        }
    }

    static bool preDispatchSees(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }

    static InputMouseButton buttonOf(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return InputMouseButton::Left;
        case Qt::RightButton:
            return InputMouseButton::Right;
        case Qt::MiddleButton:
            return InputMouseButton::Middle;
        default:
            return InputMouseButton::None;
        }
    }

    static InputMessage messageOf(QEvent* event)
    {
        InputMessage message;
        const QWidget* focus = QApplication::focusWidget();
        message.focusTakesText = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            message.kind = event->type() == QEvent::KeyPress ? InputMessageKind::KeyDown : InputMessageKind::KeyUp;
            message.virtualKey = KeyTable::codeOfToolkitKey(
                key->key() | static_cast<int>(key->modifiers() & Qt::KeypadModifier));
            break;
        }
        default: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            message.kind = event->type() == QEvent::MouseButtonPress     ? InputMessageKind::ButtonDown
                           : event->type() == QEvent::MouseButtonRelease ? InputMessageKind::ButtonUp
                                                                         : InputMessageKind::DoubleClick;
            message.button = buttonOf(mouse->button());
            break;
        }
        }
        return message;
    }
};

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv)
    {
        idleTimer.setSingleShot(true);
        app.idleTimer = &idleTimer;
        QObject::connect(&idleTimer, &QTimer::timeout, [this] { runIdle(); });
    }

    // The loop is about to wait. A zero-time timer runs only once no other
    // event is ready, so the idle work comes after everything queued.
    void scheduleIdle()
    {
        if (idle && app.idleArmed && !idleTimer.isActive())
            idleTimer.start(0);
    }

    // The hook runs again at once while it asks for more time.
    void runIdle()
    {
        app.idleArmed = false;
        if (!idle)
            return;
        try {
            for (int count = 0; idle && idle(count); ++count) {
            }
        } catch (...) {
            Application::reportException(std::current_exception());
        }
    }

    HookedApplication app;
    QTimer idleTimer;
    IdleHook idle;
    QMetaObject::Connection idleConnection;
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
    // The loop is about to wait: the queue is empty.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_impl->idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                                  [impl = m_impl.get()] { impl->scheduleIdle(); });
    // Qt takes the user's locale at start-up; files must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    g_instance = this;
}

Application::~Application()
{
    QObject::disconnect(m_impl->idleConnection);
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

IdleHook Application::setIdleHook(IdleHook hook)
{
    std::swap(m_impl->idle, hook);
    return hook;
}

PreDispatchHook Application::setPreDispatchHook(PreDispatchHook hook)
{
    std::swap(m_impl->app.preDispatch, hook);
    return hook;
}

ExceptionHandler Application::setExceptionHandler(ExceptionHandler handler)
{
    std::swap(m_impl->app.exceptionHandler, handler);
    return handler;
}

void Application::reportException(std::exception_ptr error)
{
    if (g_instance && g_instance->m_impl->app.exceptionHandler) {
        // A handler that throws in turn must not escape into the toolkit.
        try {
            g_instance->m_impl->app.exceptionHandler(error);
            return;
        } catch (...) {
            error = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "Unhandled exception: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unhandled exception" << std::endl;
    }
}

} // namespace platform::ui
