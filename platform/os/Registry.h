#pragma once

#include "platform/os/RegistryFile.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform::os {

// The registry: a persistent store of keys holding named values, one file
// per hive. The current user's hive lives in $XDG_CONFIG_HOME/kestrova-suite
// (~/.config/kestrova-suite by default), the machine's in the folder named
// by $KESTROVA_MACHINE_CONFIG (/etc/kestrova-suite by default).

enum class RegistryHive {
    CurrentUser,
    LocalMachine,
};

enum class RegistryAccess {
    Read,
    Write,
    ReadWrite,
};

enum class RegistryStatus {
    Success,
    NotFound,        // no such key or value
    MoreData,        // the buffer is too small; the size needed was returned
    AccessDenied,    // the key was not opened for this, or the store is not writable
    InvalidArgument, // a malformed key path or value data
    NotOpen,         // the key is closed
    Failed,          // the store cannot be read or written; see errorText()
};

// The folder and the file that hold a hive.
std::filesystem::path registryHiveFolder(RegistryHive hive);
std::filesystem::path registryHiveFile(RegistryHive hive);

// What setAsideDamagedHive found and did.
struct DamagedHive {
    bool found = false;         // the hive's file could not be read
    std::string problem;        // why, naming the file
    std::filesystem::path keptAs; // where the damaged file now is; empty when it stayed
    std::string notRepaired;    // why no fresh file took its place; empty when one did
};
// The name a damaged hive's file is kept under: its own with this added.
inline constexpr const char* kDamagedHiveSuffix = ".damaged";
std::filesystem::path damagedRegistryHiveFile(RegistryHive hive);
// A hive whose file exists and cannot be read or parsed holds every write
// back, so nothing the program changes is ever kept: the file is set aside
// under damagedRegistryHiveFile (replacing an older one) and an empty hive
// takes its place. A missing file is no damage.
DamagedHive setAsideDamagedHive(RegistryHive hive);

// While one is alive, the changes this process makes to the hive are kept
// in memory, where its reads find them, and the hive's file is written once
// when the last one ends: under the writers' lock the file is read again and
// every change made meanwhile is applied to what it then holds, so changes
// that other programs made are kept. A program that stores many values at
// once (the window's layout at exit) so rewrites a large store once, not once
// a value. Batches nest; a failure of that one write is what commit answers.
class RegistryWriteBatch {
public:
    explicit RegistryWriteBatch(RegistryHive hive);
    ~RegistryWriteBatch();
    RegistryWriteBatch(const RegistryWriteBatch&) = delete;
    RegistryWriteBatch& operator=(const RegistryWriteBatch&) = delete;

    // Ends the batch early; false, with the reason naming the file, when
    // the hive's file could not be written. Later calls answer true.
    bool commit(std::string& error);

private:
    RegistryHive m_hive;
    bool m_open = true;
};

// An open key. Every operation reads or writes the hive's file, so changes
// made by other processes are seen at once; writers take a lock beside the
// file and replace it through a rename, so readers never see half a file.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key ('\'-separated path below the hive's root).
    // Write access is refused when the store cannot be written.
    RegistryStatus open(RegistryHive hive, std::string_view path, RegistryAccess access);
    // Opens the key, creating it and its parents when missing.
    RegistryStatus create(RegistryHive hive, std::string_view path, RegistryAccess access);

    // Reads a value. `size` receives the size of the value's data. With a
    // buffer that is too small the answer is MoreData and the buffer is left
    // alone; an empty buffer asks for the size only. `kind` may be null.
    RegistryStatus query(std::string_view name, RegistryValueKind* kind, std::span<char> buffer, std::size_t& size);
    // Creates or replaces a value. DWORD data must be four bytes.
    RegistryStatus set(std::string_view name, RegistryValueKind kind, std::span<const char> data);

    void close();
    bool isOpen() const { return m_open; }

    // What went wrong in the last failed operation, naming the store's file.
    const std::string& errorText() const { return m_error; }

private:
    RegistryStatus openKey(RegistryHive hive, std::string_view path, RegistryAccess access, bool createMissing);
    RegistryStatus fail(RegistryStatus status, std::string text);

    bool m_open = false;
    RegistryHive m_hive = RegistryHive::CurrentUser;
    std::string m_path;
    RegistryAccess m_access = RegistryAccess::Read;
    std::string m_error;
};

} // namespace platform::os
