#include "app/shell/CrashRescue.h"

#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/OrvActionApp.h"
#include "app/shell/document/OrvActionDoc.h"
#include "base/core/util/Log.h"
#include "base/core/util/UserMessages.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/RecentFileList.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCrashLogPathSize = 4096;
constexpr std::size_t kCrashLineSize = 160;
constexpr std::size_t kCrashAltStackSize = 64 * 1024;
constexpr int kCrashSecondsPerDay = 86400;
constexpr int kCrashSecondsPerHour = 3600;
constexpr int kCrashSecondsPerMinute = 60;
constexpr int kCrashCentury = 100;
constexpr mode_t kCrashLogPermissions = 0644;
constexpr std::array<int, 5> kCrashFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Read inside the signal handler, so plain storage set before it is
// installed and whenever the log moves.
char g_crashLogPath[kCrashLogPathSize] = {};
long g_crashUtcOffset = 0;
char g_crashAltStack[kCrashAltStackSize];

// Appends text to a buffer of known size; async-signal-safe.
void crashAppend(char* line, std::size_t& used, const char* text)
{
    while (*text && used + 1 < kCrashLineSize)
        line[used++] = *text++;
}

void crashAppendNumber(char* line, std::size_t& used, long value, int minimumDigits)
{
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    unsigned long rest = negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && count < 20);
    while (count < minimumDigits)
        digits[count++] = '0';
    if (negative && used + 1 < kCrashLineSize)
        line[used++] = '-';
    while (count > 0 && used + 1 < kCrashLineSize)
        line[used++] = digits[--count];
}

// The log's "MM/DD/YY HH:MM:SS: " from the clock, with the offset to local
// time taken when the handlers were installed; async-signal-safe.
void crashAppendTimestamp(char* line, std::size_t& used)
{
    const long long local = static_cast<long long>(::time(nullptr)) + g_crashUtcOffset;
    long long days = local / kCrashSecondsPerDay;
    long long seconds = local % kCrashSecondsPerDay;
    if (seconds < 0) {
        seconds += kCrashSecondsPerDay;
        --days;
    }
    // Days since 1970 to a civil date (proleptic Gregorian calendar).
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    crashAppendNumber(line, used, static_cast<long>(month), 2);
    crashAppend(line, used, "/");
    crashAppendNumber(line, used, static_cast<long>(day), 2);
    crashAppend(line, used, "/");
    crashAppendNumber(line, used, static_cast<long>(year % kCrashCentury), 2);
    crashAppend(line, used, " ");
    crashAppendNumber(line, used, static_cast<long>(seconds / kCrashSecondsPerHour), 2);
    crashAppend(line, used, ":");
    crashAppendNumber(line, used, static_cast<long>(seconds % kCrashSecondsPerHour / kCrashSecondsPerMinute), 2);
    crashAppend(line, used, ":");
    crashAppendNumber(line, used, static_cast<long>(seconds % kCrashSecondsPerMinute), 2);
    crashAppend(line, used, ": ");
}

void onCrashSignal(int signalNumber)
{
    char line[kCrashLineSize];
    std::size_t used = 0;
    crashAppendTimestamp(line, used);
    const std::size_t reason = used;
    crashAppend(line, used, CrashRescue::kFatalSignalLine);
    crashAppendNumber(line, used, signalNumber, 1);
    line[used++] = '\n';
    const int file = ::open(g_crashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kCrashLogPermissions);
    if (file >= 0) {
        const ssize_t written = ::write(file, line, used);
        static_cast<void>(written);
        ::close(file);
    }
    // Whoever started the program hears why it ended, not only the log.
    const ssize_t told = ::write(STDERR_FILENO, line + reason, used - reason);
    static_cast<void>(told);
    // The signal's own end, so the exit status tells which one it was.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    ::_exit(CrashRescue::kCrashExitStatus);
}

// What the run log says of a caught exception: its own text where it has one.
std::string exceptionText(const std::exception_ptr& error)
{
    if (!error)
        return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The line goes to the run log and to standard error, where whoever
// started the program sees it at once (a failure at start-up ends the
// program before any window could say so).
void crashReport(const std::string& line)
{
    Log::getInstance().write(line);
    std::cerr << line << std::endl;
}

void onCrashTerminate()
{
    crashReport(CrashRescue::kUncaughtExceptionLine + exceptionText(std::current_exception()));
    CrashRescue::endProcess(CrashRescue::kCrashExitStatus);
}

} // namespace

CrashRescue::CrashRescue(OrvActionApp& app, Terminator terminator) : m_app(app), m_terminator(std::move(terminator))
{
}

void CrashRescue::onException(std::exception_ptr error)
{
    // Written first: what went wrong stays in the log whatever the rescue
    // itself comes to.
    crashReport(kCaughtExceptionLine + exceptionText(error));
    try {
        crashFilter();
    } catch (...) {
        try {
            crashSaveFailedFilter();
        } catch (...) {
            // Nothing more can be shown; the program ends all the same.
        }
    }
    m_terminator(kCrashExitStatus);
}

CrashRescue::Outcome CrashRescue::crashFilter()
{
    using platform::ui::MessageAnswer;
    using platform::ui::MessageButtons;
    using platform::ui::MessageIcon;
    using platform::ui::MessageRequest;
    signalInstanceEvent();
    OrvActionDoc* document = m_app.getDocument();
    if (!document || !document->isProjectModified()) {
        platform::ui::messageBox(MessageRequest(kApplicationTitle, kNothingToSaveText, MessageIcon::Warning));
        return Outcome::NothingToSave;
    }
    if (platform::ui::messageBox(MessageRequest(kApplicationTitle, kSaveQuestionText, MessageIcon::Warning,
                                                MessageButtons::YesNo)) != MessageAnswer::Yes)
        return Outcome::NotSaved;
    platform::ui::FileRequest request;
    request.save = true;
    request.filter = kBackupFilter;
    request.defaultExtension = kBackupDefaultExtension;
    request.fileName = document->getTitle() + kBackupSuffix;
    request.overwritePrompt = true;
    Outcome outcome = Outcome::NotSaved;
    if (const auto choice = platform::ui::fileDialog(request)) {
        {
            platform::ui::WaitCursor wait;
            if (OrvSEngine* engine = OrvActionDoc::getEngine())
                engine->saveFile(choice->file.string());
        }
        if (platform::ui::RecentFileList* recent = m_app.getRecentFileList()) {
            recent->Add(choice->file);
            recent->WriteList();
        }
        outcome = Outcome::Saved;
    }
    platform::ui::messageBox(MessageRequest(kApplicationTitle, kShutDownText, MessageIcon::Warning));
    return outcome;
}

void CrashRescue::crashSaveFailedFilter()
{
    platform::ui::messageBox(
        platform::ui::MessageRequest(kApplicationTitle, kSaveFailedText, platform::ui::MessageIcon::Warning));
}

void CrashRescue::installProcessHandlers(const std::filesystem::path& logFile)
{
    const std::string path = logFile.string();
    std::strncpy(g_crashLogPath, path.c_str(), kCrashLogPathSize - 1);
    g_crashLogPath[kCrashLogPathSize - 1] = '\0';
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    g_crashUtcOffset = local.tm_gmtoff;

    static std::once_flag installed;
    std::call_once(installed, [] {
        std::set_terminate(&onCrashTerminate);
        stack_t stack{};
        stack.ss_sp = g_crashAltStack;
        stack.ss_size = sizeof g_crashAltStack;
        // A stack overflow leaves no room on the thread's own stack.
        ::sigaltstack(&stack, nullptr);
        struct sigaction action {};
        action.sa_handler = &onCrashSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
        for (const int signalNumber : kCrashFatalSignals)
            ::sigaction(signalNumber, &action, nullptr);
    });
}

void CrashRescue::endProcess(int status)
{
    std::fflush(nullptr);
    // No static destructors: other threads may still be running, and the
    // state they would tear down cannot be trusted.
    std::_Exit(status);
}
