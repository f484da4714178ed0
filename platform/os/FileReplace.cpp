#include "platform/os/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

std::string describe(const std::filesystem::path& file, int code)
{
    return file.string() + ": " + std::strerror(code);
}

// Follows symbolic links so that the link itself is not replaced by a file.
std::filesystem::path resolveTarget(const std::filesystem::path& file)
{
    std::filesystem::path target = file;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error))
            return target;
        std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return target;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool replaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::string& error)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target = resolveTarget(file);
    const std::filesystem::path temporary = target.parent_path()
        / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-"
           + std::to_string(counter.fetch_add(1)));

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = describe(target, errno);
        return false;
    }
    int failure = 0;
    if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keep the owner when we may (root rewriting someone's file); anyone
        // else ends up owning the new file, as after any editor's save.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            failure = errno;
    }
    if (failure == 0
        && (!writeAll(fd, bytes) || (existed && ::fchmod(fd, old.st_mode & 07777) != 0) || ::fsync(fd) != 0))
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        error = describe(target, failure);
        return false;
    }
    return true;
}

} // namespace platform::os
