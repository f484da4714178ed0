#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <utility>

class OrvActionApp;

// What happens when the program fails. An exception that escapes a handler
// on the GUI thread reaches onException: the person is told, may save the
// scene to a backup file, and the program ends. An exception escaping any
// other thread, and a fatal signal, only write one line to the run log and
// end the program: no dialog, no save, since neither is safe off the GUI
// thread or inside a signal handler. Each failure's line also goes to
// standard error, so a program that fails while starting says why.
class CrashRescue {
public:
    static constexpr const char* kNothingToSaveText =
        "kestrova has performed an illegal operation. No changes need saving so you will not lose any data.";
    static constexpr const char* kSaveQuestionText =
        "kestrova has performed an illegal operation and will shut down.\n\nWould you like to save your work?";
    static constexpr const char* kShutDownText = "kestrova will now shut down.";
    static constexpr const char* kSaveFailedText =
        "kestrova performed an illegal operation while trying to save your work and will now shutdown.";
    static constexpr const char* kBackupSuffix = "_backup.kns";
    static constexpr const char* kBackupFilter = "kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||";
    static constexpr const char* kBackupDefaultExtension = "kps";
    // The run log's line of an exception that nothing caught, before its
    // text, of one that the rescue caught on the GUI thread, before its
    // text, and of a fatal signal, before its number.
    static constexpr const char* kUncaughtExceptionLine = "Unhandled exception, the program ends: ";
    static constexpr const char* kCaughtExceptionLine = "Exception on the user-interface thread, the rescue starts: ";
    static constexpr const char* kFatalSignalLine = "Fatal signal, the program ends: ";
    // The status the program ends with after a failure it caught.
    static constexpr int kCrashExitStatus = 3;

    // How the rescue ended.
    enum class Outcome { NothingToSave, NotSaved, Saved };

    // Ends the program with a status; the program's own ends the process.
    using Terminator = std::function<void(int status)>;

    explicit CrashRescue(OrvActionApp& app, Terminator terminator = &CrashRescue::endProcess);
    void setTerminator(Terminator terminator) { m_terminator = std::move(terminator); }

    // The GUI thread's exception handler: the exception's text in the run
    // log, the rescue, the failed-rescue message when the rescue itself
    // throws, then the end.
    void onException(std::exception_ptr error);
    // The rescue's steps: the start event, then "nothing to save" or the
    // save question with the backup's save dialog. Throws what the save
    // throws.
    Outcome crashFilter();
    // The message of a rescue that failed.
    void crashSaveFailedFilter();

    // Installs, once per process, the end of an exception that nothing
    // caught and of a fatal signal: one line in the log file, then the end
    // (the signal's own, so the status tells which).
    static void installProcessHandlers(const std::filesystem::path& logFile);
    // Flushes the standard streams and ends the process at once.
    [[noreturn]] static void endProcess(int status);

private:
    OrvActionApp& m_app;
    Terminator m_terminator;
};
