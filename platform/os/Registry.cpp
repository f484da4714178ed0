#include "platform/os/Registry.h"

#include "platform/os/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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

// The last text read or written of each hive's file and what it parsed to:
// a program reads its settings value by value, and a large store parsed
// again for each of them once held a start for minutes. Each read still
// reads the whole file and compares it with that text, so a file changed by
// anyone, in any way, is parsed again.
struct ParsedHive {
    std::filesystem::path file;
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const RegistryFile> contents;
};

std::mutex parsedHivesLock;
ParsedHive parsedHives[2];

ParsedHive& parsedHive(RegistryHive hive)
{
    return parsedHives[hive == RegistryHive::CurrentUser ? 0 : 1];
}

void rememberParsedHive(RegistryHive hive, const std::filesystem::path& file, std::string bytes,
                        std::shared_ptr<const RegistryFile> contents)
{
    const std::lock_guard<std::mutex> guard(parsedHivesLock);
    ParsedHive& parsed = parsedHive(hive);
    parsed.file = file;
    parsed.bytes = std::make_shared<const std::string>(std::move(bytes));
    parsed.contents = std::move(contents);
}

// Reads the hive's file; a hive whose file does not exist yet is empty.
RegistryStatus readHive(RegistryHive hive, std::shared_ptr<const RegistryFile>& contents, std::string& error)
{
    const std::filesystem::path file = registryHiveFile(hive);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) {
            contents = std::make_shared<const RegistryFile>();
            return RegistryStatus::Success;
        }
        error = describe(file, code);
        return code == EACCES ? RegistryStatus::AccessDenied : RegistryStatus::Failed;
    }
    ParsedHive known;
    {
        const std::lock_guard<std::mutex> guard(parsedHivesLock);
        if (parsedHive(hive).file == file)
            known = parsedHive(hive);
    }
    // The file is compared with the known text as it is read; its own copy
    // is made only from the first difference on.
    bool same = known.bytes != nullptr;
    std::string bytes;
    std::size_t filled = 0;
    constexpr std::size_t kChunk = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    while (true) {
        const ssize_t got = ::read(fd, chunk.get(), kChunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = describe(file, errno);
            ::close(fd);
            return RegistryStatus::Failed;
        }
        const auto size = static_cast<std::size_t>(got);
        if (same && filled + size <= known.bytes->size() &&
            std::memcmp(known.bytes->data() + filled, chunk.get(), size) == 0) {
            filled += size;
            continue;
        }
        if (same) {
            same = false;
            bytes.assign(*known.bytes, 0, filled);
        }
        bytes.append(chunk.get(), size);
        filled += size;
    }
    ::close(fd);
    if (same && filled == known.bytes->size()) {
        contents = known.contents;
        return RegistryStatus::Success;
    }
    if (same)
        bytes.assign(*known.bytes, 0, filled); // the file is a shorter one

    std::string problem;
    std::optional<RegistryFile> read = RegistryFile::parse(bytes, problem);
    if (!read) {
        error = file.string() + ": " + problem;
        return RegistryStatus::Failed;
    }
    contents = std::make_shared<const RegistryFile>(std::move(*read));
    rememberParsedHive(hive, file, std::move(bytes), contents);
    return RegistryStatus::Success;
}

// One change of a hive: whether the hive as it stands still needs it, and
// the change itself. A change that the hive already holds is not written:
// storing what is stored again (the layout that was just read, an id kept
// since the first start) must not rewrite a large store.
struct HiveChange {
    std::function<bool(const RegistryFile&)> needed;
    std::function<void(RegistryFile&)> apply;
};

// The changes of the open write batches of each hive, and the hive as they
// leave it, which reads find.
struct PendingHive {
    int depth = 0;
    std::vector<HiveChange> changes;
    std::shared_ptr<RegistryFile> contents;
    // The hive as read when the batch first changed it.
    std::shared_ptr<const RegistryFile> base;
};

std::mutex pendingHivesLock;
PendingHive pendingHives[2];

PendingHive& pendingHive(RegistryHive hive)
{
    return pendingHives[hive == RegistryHive::CurrentUser ? 0 : 1];
}

// Reads the hive as this process sees it: with the changes of an open
// batch.
RegistryStatus load(RegistryHive hive, std::shared_ptr<const RegistryFile>& contents, std::string& error)
{
    {
        const std::lock_guard<std::mutex> guard(pendingHivesLock);
        const PendingHive& pending = pendingHive(hive);
        if (pending.contents) {
            contents = pending.contents;
            return RegistryStatus::Success;
        }
    }
    return readHive(hive, contents, error);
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

// Runs `work` under the writers' lock of the hive, made with its folder.
RegistryStatus underWritersLock(RegistryHive hive, const std::function<RegistryStatus()>& work, std::string& error)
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
    const RegistryStatus status = work();
    ::close(lock); // releases the lock
    return status;
}

// Writes the changes into the hive under the writers' lock: reads it, lets
// them edit it, and replaces the file; when the file already holds each of
// them, it is left as it is. A hive that cannot be read is never replaced.
// `made`, when given, is `base` with the changes already made: while the
// file still holds `base`, it is written as it is instead of a copy made
// again.
RegistryStatus writeChanges(RegistryHive hive, const std::vector<HiveChange>& changes, std::string& error,
                            const std::shared_ptr<const RegistryFile>& base = nullptr,
                            std::shared_ptr<RegistryFile> made = nullptr)
{
    return underWritersLock(
        hive,
        [&] {
            std::shared_ptr<const RegistryFile> loaded;
            const RegistryStatus status = readHive(hive, loaded, error);
            if (status != RegistryStatus::Success)
                return status;
            // Each change not needed leaves the file as it is, so the next
            // one is looked at against the same file.
            if (std::none_of(changes.begin(), changes.end(),
                             [&](const HiveChange& change) { return change.needed(*loaded); }))
                return RegistryStatus::Success;
            // The cache hands back the very contents it parsed while the file
            // stays as it was read.
            std::shared_ptr<const RegistryFile> contents;
            if (made && base && loaded == base) {
                contents = std::move(made);
            } else {
                auto merged = std::make_shared<RegistryFile>(*loaded);
                for (const HiveChange& change : changes)
                    change.apply(*merged);
                contents = std::move(merged);
            }
            const std::filesystem::path file = registryHiveFile(hive);
            std::string text = contents->format();
            if (!replaceFileContents(file, text, error))
                return RegistryStatus::Failed;
            // What was written is what the next read finds, unless another
            // writer comes first: it need not be parsed again.
            rememberParsedHive(hive, file, std::move(text), std::move(contents));
            return RegistryStatus::Success;
        },
        error);
}

// Changes the hive: at once, or within the open batch; a change the hive
// (as this process sees it) already holds does nothing. `change` is kept
// until the batch ends, so it holds copies of what it writes.
RegistryStatus modify(RegistryHive hive, HiveChange change, std::string& error)
{
    // The hive is read outside the batches' lock, which is taken alone.
    std::shared_ptr<const RegistryFile> loaded;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            const std::lock_guard<std::mutex> guard(pendingHivesLock);
            PendingHive& pending = pendingHive(hive);
            if (pending.depth == 0)
                break;
            const RegistryFile* current = pending.contents ? pending.contents.get() : loaded.get();
            if (current) {
                if (!change.needed(*current))
                    return RegistryStatus::Success;
                if (!pending.contents) {
                    pending.contents = std::make_shared<RegistryFile>(*loaded);
                    pending.base = loaded;
                }
                else if (pending.contents.use_count() > 1) // a reader still holds the hive as it was
                    pending.contents = std::make_shared<RegistryFile>(*pending.contents);
                change.apply(*pending.contents);
                pending.changes.push_back(std::move(change));
                return RegistryStatus::Success;
            }
        }
        const RegistryStatus status = readHive(hive, loaded, error);
        if (status != RegistryStatus::Success)
            return status;
    }
    if (!loaded) {
        const RegistryStatus status = readHive(hive, loaded, error);
        if (status != RegistryStatus::Success)
            return status;
    }
    if (!change.needed(*loaded))
        return RegistryStatus::Success;
    return writeChanges(hive, {std::move(change)}, error);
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

std::filesystem::path damagedRegistryHiveFile(RegistryHive hive)
{
    std::filesystem::path file = registryHiveFile(hive);
    file += kDamagedHiveSuffix;
    return file;
}

DamagedHive setAsideDamagedHive(RegistryHive hive)
{
    DamagedHive damaged;
    std::string probe;
    std::shared_ptr<const RegistryFile> contents;
    if (readHive(hive, contents, probe) == RegistryStatus::Success)
        return damaged;
    std::string error;
    underWritersLock(
        hive,
        [&] {
            // Looked at again under the lock: another program may have
            // mended it meanwhile.
            damaged.problem.clear();
            if (readHive(hive, contents, damaged.problem) == RegistryStatus::Success)
                return RegistryStatus::Success;
            damaged.found = true;
            const std::filesystem::path file = registryHiveFile(hive);
            const std::filesystem::path kept = damagedRegistryHiveFile(hive);
            if (::rename(file.c_str(), kept.c_str()) != 0) {
                damaged.notRepaired = describe(file, errno);
                return RegistryStatus::Failed;
            }
            damaged.keptAs = kept;
            if (!replaceFileContents(file, RegistryFile().format(), damaged.notRepaired))
                return RegistryStatus::Failed;
            return RegistryStatus::Success;
        },
        error);
    if (!damaged.found && !error.empty()) {
        // Not even the lock could be had: the store is as unreadable as it
        // was, and nothing was set aside.
        damaged.found = true;
        damaged.problem = probe;
        damaged.notRepaired = error;
    }
    return damaged;
}

RegistryWriteBatch::RegistryWriteBatch(RegistryHive hive) : m_hive(hive)
{
    const std::lock_guard<std::mutex> guard(pendingHivesLock);
    ++pendingHive(hive).depth;
}

RegistryWriteBatch::~RegistryWriteBatch()
{
    std::string ignored; // a store that cannot be written was told of at its first write, or will be at the next
    commit(ignored);
}

bool RegistryWriteBatch::commit(std::string& error)
{
    if (!m_open)
        return true;
    m_open = false;
    std::vector<HiveChange> changes;
    std::shared_ptr<RegistryFile> made;
    std::shared_ptr<const RegistryFile> base;
    {
        const std::lock_guard<std::mutex> guard(pendingHivesLock);
        PendingHive& pending = pendingHive(m_hive);
        if (--pending.depth > 0)
            return true;
        changes.swap(pending.changes);
        made = std::move(pending.contents);
        base = std::move(pending.base);
        pending.contents.reset();
        pending.base.reset();
    }
    return changes.empty() || writeChanges(m_hive, changes, error, base, std::move(made)) == RegistryStatus::Success;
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
    std::shared_ptr<const RegistryFile> contents;
    std::string error;
    RegistryStatus status = load(hive, contents, error);
    if (status != RegistryStatus::Success)
        return fail(status, error);
    const bool exists = contents->hasKey(path);
    // Held no longer: an open batch copies the whole hive to change it while
    // a reader still holds it.
    contents.reset();
    if (!exists && !createMissing)
        return fail(RegistryStatus::NotFound, "no key \"" + std::string(path) + "\" in " + registryHiveFile(hive).string());
    if ((canWrite(access) || !exists) && !storeWritable(hive, error))
        return fail(RegistryStatus::AccessDenied, error);
    if (!exists) {
        const std::string added(path);
        status = modify(hive,
                        HiveChange{[added](const RegistryFile& file) { return !file.hasKey(added); },
                                   [added](RegistryFile& file) { file.addKey(added); }},
                        error);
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
    std::shared_ptr<const RegistryFile> contents;
    std::string error;
    RegistryStatus status = load(m_hive, contents, error);
    if (status != RegistryStatus::Success)
        return fail(status, error);
    const RegistryKeyEntry* key = contents->findKey(m_path);
    const RegistryValue* value = key ? RegistryFile::findValue(*key, name) : nullptr;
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
    const auto needed = [path = m_path, name = std::string(name), kind,
                         bytes = std::string(data.data(), data.size())](const RegistryFile& file) {
        const RegistryKeyEntry* key = file.findKey(path);
        const RegistryValue* value = key ? RegistryFile::findValue(*key, name) : nullptr;
        return !value || value->kind != kind || value->data != bytes;
    };
    const auto change = [path = m_path, name = std::string(name), kind,
                         bytes = std::string(data.data(), data.size())](RegistryFile& file) {
        RegistryKeyEntry& key = file.addKey(path);
        RegistryValue* value = RegistryFile::findValue(key, name);
        if (!value) {
            key.values.push_back(RegistryValue{name, kind, {}});
            value = &key.values.back();
        }
        value->kind = kind;
        value->data = bytes;
    };
    RegistryStatus status = modify(m_hive, HiveChange{needed, change}, error);
    return status == RegistryStatus::Success ? status : fail(status, error);
}

void RegistryKey::close()
{
    m_open = false;
}

} // namespace platform::os
