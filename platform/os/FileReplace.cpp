#include "platform/os/FileReplace.h"

#include "platform/os/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <signal.h>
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

// Temporaries of `target` are named "." + its name + ".tmp-<pid>-<n>". One
// whose process has ended was left by a save that was killed (a file-size
// limit, a crash); it is removed. Temporaries of live processes, this one
// included, may still be in use and stay.
// Built by appending: g++ 12 at -O3 takes "." + name for overlapping
// copies and refuses it.
std::string temporaryPrefix(const std::filesystem::path& target)
{
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

void removeStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path().empty() ? "." : target.parent_path(), error);
    if (error)
        return;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size())
            continue;
        const std::string pidText = name.substr(prefix.size(), dash - prefix.size());
        const std::string counterText = name.substr(dash + 1);
        const auto digits = [](const std::string& text) {
            return text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!digits(pidText) || !digits(counterText))
            continue;
        const long long pid = std::stoll(pidText);
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        // Only regular files: never follow a link or empty a folder of that name.
        if (entry.is_symlink(error) || !entry.is_regular_file(error))
            continue;
        std::filesystem::remove(entry.path(), error);
    }
}

bool writeFile(const std::filesystem::path& file, int flags, std::string_view bytes, int& failure)
{
    int fd = ::open(file.c_str(), flags | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = errno;
        return false;
    }
    failure = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    return failure == 0;
}

// The file's folder takes no new file but the file itself may be written:
// write it in place. Its old bytes are first copied aside into the temporary
// folder and put back if the write fails, so a failed save still leaves the
// old contents.
bool replaceInPlace(const std::filesystem::path& target, std::string_view bytes, std::string& error)
{
    std::string old, problem;
    if (!readRegularFile(target, old, problem)) {
        error = target.string() + ": " + problem;
        return false;
    }
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "kestrova-old-XXXXXX").string();
    int copyFd = ::mkstemp(pattern.data());
    if (copyFd < 0) {
        error = target.string() + ": its folder is read-only and no copy of the old contents could be kept in "
              + std::filesystem::path(pattern).parent_path().string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(copyFd);
    const std::filesystem::path copy = pattern;
    int failure = 0;
    if (!writeFile(copy, O_TRUNC, old, failure)) {
        ::unlink(copy.c_str());
        error = target.string() + ": its folder is read-only and no copy of the old contents could be kept in "
              + copy.string() + " (" + std::strerror(failure) + ")";
        return false;
    }
    if (writeFile(target, O_TRUNC, bytes, failure)) {
        ::unlink(copy.c_str());
        return true;
    }
    const int cause = failure;
    if (writeFile(target, O_TRUNC, old, failure)) {
        ::unlink(copy.c_str());
        error = describe(target, cause);
    } else {
        // Keep the copy: it is now the only whole version of the old file.
        error = describe(target, cause) + "; the old contents are kept in " + copy.string();
    }
    return false;
}

} // namespace

bool replaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::string& error)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target = resolveTarget(file);
    const std::filesystem::path temporary = target.parent_path()
        / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));

    removeStaleTemporaries(target);

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int cause = errno;
        if ((cause == EACCES || cause == EPERM) && existed && S_ISREG(old.st_mode)
            && ::access(target.c_str(), W_OK) == 0)
            return replaceInPlace(target, bytes, error);
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        error = target.string() + ": cannot create a file in its folder " + folder.string() + " ("
              + std::strerror(cause) + ")";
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
