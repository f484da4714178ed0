#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Writes a file so that it appears whole or not at all: the bytes go to a
// temporary file beside the target, which replaces the target only on
// commit(). A file that is never committed is removed, so a failed save or
// export leaves no partial file and keeps the file that was there before.
// Errors throw DocumentError naming the target.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::span<const uint8_t> bytes);
    void commit();

    const std::filesystem::path& target() const { return m_target; }

private:
    void flushBuffer();
    [[noreturn]] void fail(const char* what, int error);
    void discard();

    std::filesystem::path m_target;      // as the caller named it, for messages
    std::filesystem::path m_destination; // the file replaced: the target, or what its link points to
    std::filesystem::path m_temporary;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
};
