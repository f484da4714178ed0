/*
 * Adds timestamped lines to a text file, opening and closing it for each message so that no
 * descriptor stays open between writes. One lock covers the file name, the first-write flag and
 * the writing itself, so lines from several threads do not interleave.
 */
#include "base/core/Log.h"

#include "platform/os/WritableFolder.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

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
    // The first write after setFileName truncates the file; later ones append.
    const int mode = m_firstWritePending ? O_TRUNC : O_APPEND;
    m_firstWritePending = false;
    int fd = ::open(m_fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644);
    if (fd < 0)
        return;
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR)
                continue;
            break;
        }
        // A call may take only part of the line; the loop goes on from the first unwritten byte.
        data += written;
        left -= static_cast<size_t>(written);
    }
    ::close(fd);
}

void Log::setFileName(const std::filesystem::path& file)
{
    CriticalSection::Scope guard(m_lock);
    m_fileName = file;
    m_firstWritePending = true;
}

std::filesystem::path Log::getFileName() const
{
    CriticalSection::Scope guard(m_lock);
    return m_fileName;
}
