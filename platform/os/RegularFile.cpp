/*
 * Reads a regular file whole into a string and refuses other kinds with a worded reason. The file
 * is opened first and its kind checked on the open descriptor; the bytes then gather in a local
 * string that replaces the caller's only at end of file.
 */
#include "platform/os/RegularFile.h"

#include "platform/os/HugePages.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

struct FileDescriptor {
    // Negative after a failed open, when there is nothing to close.
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string kindProblem(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

} // namespace

bool readRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& problem)
{
    // O_NONBLOCK: opening a FIFO with no writer must not hang before the
    // kind check below refuses it.
    FileDescriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asking the descriptor and not the path ensures that the kind checked belongs to the file
    // being read, even if the path changes meanwhile.
    if (::fstat(in.fd, &info) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = kindProblem(info.st_mode);
        return false;
    }
    std::string read;
    // The size is only a hint: the loop reads until end of file, so a file that has grown still
    // comes in whole.
    read.reserve(static_cast<size_t>(info.st_size));
    // A long take's file of 50 MB otherwise takes some 12,000 page faults to
    // fill.
    adviseHugePages(read.data(), read.capacity());
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            problem = std::strerror(errno);
            return false;
        }
        read.append(buffer, static_cast<size_t>(got));
    }
    bytes = std::move(read);
    return true;
}

} // namespace platform::os
