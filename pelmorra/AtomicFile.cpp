#include "AtomicFile.h"

#include "DocumentError.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 1 << 16;

std::atomic<unsigned> g_counter{0};

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)), m_destination(m_target)
{
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    if (std::filesystem::is_symlink(m_target, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(m_target, ec);
        if (!ec)
            m_destination = resolved;
    }
    const std::filesystem::path folder = m_destination.has_parent_path() ? m_destination.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Mode 0666 so the finished file gets the permissions the umask gives
        // any new file.
        m_temporary = folder / ("." + m_destination.filename().string() + "." + std::to_string(::getpid()) + "-"
                                + std::to_string(g_counter++) + ".tmp");
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            fail("cannot create the file", errno);
    }
    if (m_fd < 0)
        fail("cannot create the file", EEXIST);
    // A replaced file keeps its permissions.
    struct stat existing;
    if (::stat(m_destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporary.c_str());
    }
}

void AtomicFile::fail(const char* what, int error)
{
    discard();
    throw DocumentError(m_target.string() + ": " + what + " (" + std::strerror(error) + ")");
}

void AtomicFile::write(std::span<const uint8_t> bytes)
{
    if (m_fd < 0)
        throw DocumentError(m_target.string() + ": the file is already closed");
    if (m_buffer.size() + bytes.size() > kBufferSize)
        flushBuffer();
    if (bytes.size() >= kBufferSize) {
        m_buffer.assign(bytes.begin(), bytes.end());
        flushBuffer();
    } else {
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    }
}

void AtomicFile::flushBuffer()
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write the file", errno);
        }
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
}

void AtomicFile::commit()
{
    if (m_fd < 0)
        throw DocumentError(m_target.string() + ": the file is already closed");
    flushBuffer();
    if (::fsync(m_fd) != 0)
        fail("cannot write the file", errno);
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(m_temporary.c_str());
        throw DocumentError(m_target.string() + ": cannot write the file (" + std::strerror(error) + ")");
    }
    if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        int error = errno;
        ::unlink(m_temporary.c_str());
        throw DocumentError(m_target.string() + ": cannot replace the file (" + std::strerror(error) + ")");
    }
}
