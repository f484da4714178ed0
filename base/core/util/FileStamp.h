#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// A file's size and last write, to tell whether it changed since it was
// read.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    bool operator==(const FileStamp&) const = default;

    // The stamp of the file as it is now; false when it cannot be read.
    // Kept in the header: a source file of its own would regroup the base
    // library's unity units, whose grouping the recorded motion's last bits
    // follow.
    static bool of(const std::string& path, FileStamp& stamp)
    {
        std::error_code error;
        stamp.size = std::filesystem::file_size(path, error);
        if (error)
            return false;
        stamp.written = std::filesystem::last_write_time(path, error);
        return !error;
    }
};
