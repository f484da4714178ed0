/*
 * Appends dated lines to a text file, reopening it for each line. The first write to a newly set
 * file name truncates the file, after an earlier run's copy was moved aside. The pending flag, the
 * file name and the set of started files change together under one lock.
 */
#include "base/core/util/Log.h"

#include "platform/os/WritableFolder.h"

#include <ctime>
#include <fstream>

namespace {

// Runs outside the log's lock, so it uses localtime_r with a local struct instead of the shared
// one of localtime.
std::string timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &local);
    return text;
}

} // namespace

Log& Log::getInstance()
{
    static Log log;
    return log;
}

Log::Log()
    : m_fileName(platform::os::writableProgramFolder("kestrova") / "kestrovaLog.txt")
{
    write("Start of run");
}

void Log::write(const char* message)
{
    write(std::string(message ? message : ""));
}

void Log::write(const std::string& message)
{
    const std::string line = timestamp() + ": " + message + "\n";
    CriticalSection::Scope guard(m_lock);
    // The mode is chosen before the flag is cleared below; the other way round, the first line
    // would be appended to the old file.
    const auto mode = m_firstWritePending ? std::ios::trunc : std::ios::app;
    if (m_firstWritePending)
        keepPreviousRun();
    m_firstWritePending = false;
    std::ofstream out(m_fileName, std::ios::binary | std::ios::out | mode);
    if (out)
        out << line; // closed at once, so the line is on disk when this returns
}

void Log::keepPreviousRun()
{
    std::error_code error;
    std::filesystem::path started = std::filesystem::absolute(m_fileName, error).lexically_normal();
    if (error)
        started = m_fileName;
    // A file this run has already started is not moved aside again: switching from A to B and back
    // to A truncates A but leaves the kept copy of the earlier run alone.
    if (!m_startedFiles.insert(started).second)
        return;
    // A file that cannot be moved aside is replaced as before: the log has
    // nowhere to report it.
    if (std::filesystem::is_regular_file(m_fileName, error))
        std::filesystem::rename(m_fileName, previousRunFile(m_fileName), error);
}

std::filesystem::path Log::previousRunFile(const std::filesystem::path& file)
{
    std::filesystem::path previous = file;
    previous.replace_filename(file.stem().string() + ".1" + file.extension().string());
    return previous;
}

void Log::setFileName(const std::filesystem::path& file)
{
    CriticalSection::Scope guard(m_lock);
    m_fileName = file;
    // The file itself is not touched until the next write.
    m_firstWritePending = true;
}

std::filesystem::path Log::getFileName() const
{
    CriticalSection::Scope guard(m_lock);
    return m_fileName;
}
