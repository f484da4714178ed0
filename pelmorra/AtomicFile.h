#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes a file so that it appears whole or not at all: the bytes are
// collected and replace the target only on commit() (through the platform's
// file replacement, which keeps permissions and follows links). A file that
// is never committed is never touched, so a failed save or export leaves no
// partial file and keeps the file that was there before. Errors throw
// DocumentError naming the target.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::span<const uint8_t> bytes);
    void commit();

    const std::filesystem::path& target() const { return m_target; }

private:
    std::filesystem::path m_target;
    std::string m_bytes;
    bool m_committed = false;
};
