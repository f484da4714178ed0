#include "platform/os/Registry.h"

#include "platform/os/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::os {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string describe(const std::filesystem::path& file, int code)
{
    return file.string() + ": " + std::strerror(code);
}

bool canRead(RegistryAccess access)
{
    return access != RegistryAccess::Write;
}

bool canWrite(RegistryAccess access)
{
    return access != RegistryAccess::Read;
}

// Reads the hive; a hive whose file does not exist yet is empty.
RegistryStatus load(RegistryHive hive, RegistryFile& contents, std::string& error)
{
    const std::filesystem::path file = registryHiveFile(hive);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) {
            contents = RegistryFile();
            return RegistryStatus::Success;
        }
        error = describe(file, code);
        return code == EACCES ? RegistryStatus::AccessDenied : RegistryStatus::Failed;
    }
    std::string bytes;
    char chunk[8192];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = describe(file, errno);
            ::close(fd);
            return RegistryStatus::Failed;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    std::string problem;
    std::optional<RegistryFile> parsed = RegistryFile::parse(bytes, problem);
    if (!parsed) {
        error = file.string() + ": " + problem;
        return RegistryStatus::Failed;
    }
    contents = std::move(*parsed);
    return RegistryStatus::Success;
}

// Whether this process may change the hive: its folder (or the nearest
// existing folder above it, which will hold it) and its file are writable.
bool storeWritable(RegistryHive hive, std::string& error)
{
    const std::filesystem::path file = registryHiveFile(hive);
    std::filesystem::path folder = file.parent_path();
    std::error_code ignored;
    while (!std::filesystem::exists(folder, ignored) && folder.has_relative_path())
        folder = folder.parent_path();
    if (!std::filesystem::is_directory(folder, ignored)) {
        error = describe(folder, ENOTDIR);
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = describe(folder, errno);
        return false;
    }
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) {
        error = describe(file, errno);
        return false;
    }
    return true;
}

// Changes the hive under the writers' lock: reads it, lets `change` edit
// it, and replaces the file. A hive that cannot be read is never replaced.
RegistryStatus modify(RegistryHive hive, const std::function<void(RegistryFile&)>& change, std::string& error)
{
    const std::filesystem::path folder = registryHiveFolder(hive);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = folder.string() + ": " + code.message();
        return RegistryStatus::Failed;
    }
    const std::filesystem::path lockFile = folder / "registry.lock";
    int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0) {
        error = describe(lockFile, errno);
        return RegistryStatus::Failed;
    }
    while (::flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = describe(lockFile, errno);
            ::close(lock);
            return RegistryStatus::Failed;
        }
    }
    RegistryFile contents;
    RegistryStatus status = load(hive, contents, error);
    if (status == RegistryStatus::Success) {
        change(contents);
        if (!replaceFileContents(registryHiveFile(hive), contents.format(), error))
            status = RegistryStatus::Failed;
    }
    ::close(lock); // releases the lock
    return status;
}

} // namespace

std::filesystem::path registryHiveFolder(RegistryHive hive)
{
    if (hive == RegistryHive::LocalMachine) {
        std::string folder = environment("KESTROVA_MACHINE_CONFIG");
        return folder.empty() ? std::filesystem::path("/etc/kestrova-suite") : std::filesystem::path(folder);
    }
    std::filesystem::path config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config.is_relative()) { // a relative setting is invalid and ignored
        std::string home = environment("HOME");
        if (home.empty())
            if (const passwd* user = ::getpwuid(::getuid()))
                home = user->pw_dir;
        config = std::filesystem::path(home) / ".config";
    }
    return config / "kestrova-suite";
}

std::filesystem::path registryHiveFile(RegistryHive hive)
{
    return registryHiveFolder(hive) / "registry";
}

RegistryStatus RegistryKey::fail(RegistryStatus status, std::string text)
{
    m_error = std::move(text);
    return status;
}

RegistryStatus RegistryKey::open(RegistryHive hive, std::string_view path, RegistryAccess access)
{
    return openKey(hive, path, access, false);
}

RegistryStatus RegistryKey::create(RegistryHive hive, std::string_view path, RegistryAccess access)
{
    return openKey(hive, path, access, true);
}

RegistryStatus RegistryKey::openKey(RegistryHive hive, std::string_view path, RegistryAccess access, bool createMissing)
{
    close();
    if (!RegistryFile::isValidKeyPath(path))
        return fail(RegistryStatus::InvalidArgument, "malformed key path \"" + std::string(path) + "\"");
    RegistryFile contents;
    std::string error;
    RegistryStatus status = load(hive, contents, error);
    if (status != RegistryStatus::Success)
        return fail(status, error);
    const bool exists = contents.hasKey(path);
    if (!exists && !createMissing)
        return fail(RegistryStatus::NotFound, "no key \"" + std::string(path) + "\" in " + registryHiveFile(hive).string());
    if ((canWrite(access) || !exists) && !storeWritable(hive, error))
        return fail(RegistryStatus::AccessDenied, error);
    if (!exists) {
        status = modify(hive, [&](RegistryFile& file) { file.addKey(path); }, error);
        if (status != RegistryStatus::Success)
            return fail(status, error);
    }
    m_open = true;
    m_hive = hive;
    m_path = path;
    m_access = access;
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::query(std::string_view name, RegistryValueKind* kind, std::span<char> buffer, std::size_t& size)
{
    if (!m_open)
        return fail(RegistryStatus::NotOpen, "the key is not open");
    if (!canRead(m_access))
        return fail(RegistryStatus::AccessDenied, "the key \"" + m_path + "\" was not opened for reading");
    RegistryFile contents;
    std::string error;
    RegistryStatus status = load(m_hive, contents, error);
    if (status != RegistryStatus::Success)
        return fail(status, error);
    RegistryKeyEntry* key = contents.findKey(m_path);
    RegistryValue* value = key ? RegistryFile::findValue(*key, name) : nullptr;
    if (!value)
        return fail(RegistryStatus::NotFound, "no value \"" + std::string(name) + "\" in key \"" + m_path + "\"");
    size = value->data.size();
    if (kind)
        *kind = value->kind;
    if (buffer.data() == nullptr)
        return RegistryStatus::Success;
    if (buffer.size() < value->data.size())
        return fail(RegistryStatus::MoreData, "the value \"" + std::string(name) + "\" needs " + std::to_string(size) + " bytes");
    std::memcpy(buffer.data(), value->data.data(), value->data.size());
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::set(std::string_view name, RegistryValueKind kind, std::span<const char> data)
{
    if (!m_open)
        return fail(RegistryStatus::NotOpen, "the key is not open");
    if (!canWrite(m_access))
        return fail(RegistryStatus::AccessDenied, "the key \"" + m_path + "\" was not opened for writing");
    if (kind == RegistryValueKind::Dword && data.size() != 4)
        return fail(RegistryStatus::InvalidArgument, "a DWORD value takes four bytes");
    std::string error;
    RegistryStatus status = modify(m_hive, [&](RegistryFile& file) {
        RegistryKeyEntry& key = file.addKey(m_path);
        RegistryValue* value = RegistryFile::findValue(key, name);
        if (!value) {
            key.values.push_back(RegistryValue{std::string(name), kind, {}});
            value = &key.values.back();
        }
        value->kind = kind;
        value->data.assign(data.data(), data.size());
    }, error);
    return status == RegistryStatus::Success ? status : fail(status, error);
}

void RegistryKey::close()
{
    m_open = false;
}

} // namespace platform::os
