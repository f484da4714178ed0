#pragma once

#include "base/core/threads/CriticalSection.h"

#include <filesystem>
#include <string>

// The run log: one text file of dated lines ("MM/DD/YY HH:MM:SS: message").
// The first line written in a run replaces the previous run's file; later
// lines are appended. The file is opened and closed for every line, so each
// line is on disk when write returns, even if the program dies right after.
class Log {
public:
    // The log, made on first use; making it writes "Start of run".
    static Log& getInstance();

    // Writes one line. A file that cannot be written loses the line silently:
    // the log is where failures are reported, there is nowhere further.
    void write(const char* message);
    void write(const std::string& message);

    // Points the log at another file; the next line written starts it anew.
    void setFileName(const std::filesystem::path& file);
    std::filesystem::path getFileName() const;

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    Log();

    mutable CriticalSection m_lock{LockRank::kLeaf, "log lock"}; // lines of concurrent writers never interleave
    bool m_firstWritePending = true;
    std::filesystem::path m_fileName;
};
