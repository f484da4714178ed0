#include "tests/support/CaseWatchdog.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include <csignal>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The watched thread's call stack, taken by itself in the handler of the
// signal the watchdog sends it.
constexpr int kWatchdogMaxFrames = 64;
void* watchdogFrames[kWatchdogMaxFrames];
std::atomic<int> watchdogFrameCount{-1};

// How long the watchdog waits for the watched thread to take its stack; a
// thread blocked with the signal masked never does.
constexpr auto kWatchdogStackWait = std::chrono::seconds(10);
constexpr auto kWatchdogStackPoll = std::chrono::milliseconds(10);

int watchdogSignal()
{
    return SIGRTMIN;
}

extern "C" void watchdogTakeStack(int)
{
    watchdogFrameCount.store(::backtrace(watchdogFrames, kWatchdogMaxFrames), std::memory_order_release);
}

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// "function at file:line" for each address of the module, from its line
// tables, through binutils' addr2line; empty when that cannot run.
std::vector<std::string> linesOfModule(const std::string& module, const std::vector<std::uintptr_t>& offsets)
{
    std::vector<std::string> arguments{"addr2line", "-C", "-f", "-p", "-e", module};
    for (const std::uintptr_t offset : offsets) {
        std::ostringstream hex;
        hex << "0x" << std::hex << offset;
        arguments.push_back(hex.str());
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "addr2line", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    while (spawned == 0) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() != offsets.size())
        return {};
    return lines;
}

// One line for each frame: where in the code it is, as precisely as the
// module's line tables or exported names tell.
std::string describeFrames(void* const* frames, int count)
{
    struct Frame {
        std::string module;
        std::uintptr_t offset = 0;
        std::string symbol;
        std::string place;
    };
    std::vector<Frame> described(static_cast<std::size_t>(count));
    std::map<std::string, std::vector<std::size_t>> byModule;
    // The program itself is named as it was started, maybe relative to a
    // folder it has left since: name it through the process.
    Dl_info program{};
    ::dladdr(reinterpret_cast<void*>(&watchdogTakeStack), &program);
    const std::string programFile = "/proc/" + std::to_string(::getpid()) + "/exe";
    for (int i = 0; i < count; ++i) {
        Frame& frame = described[static_cast<std::size_t>(i)];
        // A return address points just past its call: look up the call.
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]) - (i > 0 ? 1 : 0);
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fname) {
            std::ostringstream unknown;
            unknown << "0x" << std::hex << address;
            frame.place = unknown.str();
            continue;
        }
        frame.module = info.dli_fbase == program.dli_fbase ? programFile : std::string(info.dli_fname);
        frame.offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        if (info.dli_sname)
            frame.symbol = demangled(info.dli_sname);
        byModule[frame.module].push_back(static_cast<std::size_t>(i));
    }
    for (const auto& [module, indices] : byModule) {
        std::vector<std::uintptr_t> offsets;
        for (const std::size_t i : indices)
            offsets.push_back(described[i].offset);
        const std::vector<std::string> lines = linesOfModule(module, offsets);
        for (std::size_t k = 0; k < indices.size(); ++k) {
            Frame& frame = described[indices[k]];
            if (!lines.empty() && lines[k].rfind("??", 0) != 0) {
                frame.place = lines[k];
                continue;
            }
            std::ostringstream place;
            place << (frame.symbol.empty() ? std::string("?") : frame.symbol) << " in " << module << "+0x" << std::hex
                  << frame.offset;
            frame.place = place.str();
        }
    }
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "  #" + std::to_string(i) + " " + described[static_cast<std::size_t>(i)].place + "\n";
    return text;
}

} // namespace

CaseWatchdog::CaseWatchdog(std::string caseName, std::chrono::seconds limit)
    : m_caseName(std::move(caseName)), m_limit(limit), m_watched(::pthread_self())
{
    // The first backtrace loads the unwinder, which allocates: not in the
    // signal handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    struct sigaction action {};
    action.sa_handler = watchdogTakeStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(watchdogSignal(), &action, nullptr);
    m_thread = std::thread([this] { watch(); });
}

CaseWatchdog::~CaseWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_all();
    m_thread.join();
}

void CaseWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_ended.wait_for(lock, m_limit, [this] { return m_done; }))
        return;
    reportHangAndExit();
}

void CaseWatchdog::reportHangAndExit()
{
    std::string report = m_caseName + " has not ended within " + std::to_string(m_limit.count()) +
                         " s: it hangs. Its main thread waits in:\n";
    watchdogFrameCount.store(-1, std::memory_order_release);
    if (::pthread_kill(m_watched, watchdogSignal()) == 0) {
        const auto deadline = std::chrono::steady_clock::now() + kWatchdogStackWait;
        while (watchdogFrameCount.load(std::memory_order_acquire) < 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kWatchdogStackPoll);
    }
    const int count = watchdogFrameCount.load(std::memory_order_acquire);
    // The first frame is the signal handler's own.
    report += count > 1 ? describeFrames(watchdogFrames + 1, count - 1) : std::string("  (its call stack could not be taken)\n");
    std::fputs(report.c_str(), stderr);
    std::fflush(nullptr);
    std::_Exit(kHungExitCode);
}
