#pragma once

#include "base/core/threads/CriticalSection.h"

#include <filesystem>
#include <set>
#include <string>

// The run log: one text file of dated lines ("MM/DD/YY HH:MM:SS: message").
// The first line written in a run replaces the previous run's file; later
// lines are appended. The first time a run writes to a file, a file that an
// earlier run left there is kept as previousRunFile: whoever writes the
// run's first line (the log's own "Start of run" among them), the last run's
// lines, a crash's among them, survive the start. The file is opened and
// closed for every line, so each line is on disk when write returns, even if
// the program dies right after.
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

    // Where a run keeps the file an earlier run left: the same folder and
    // name with ".1" before the extension ("kestrovaLog.1.txt").
    static std::filesystem::path previousRunFile(const std::filesystem::path& file);

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    Log();

    // Before the run's first line goes to the file: moves an earlier run's
    // file to previousRunFile, unless this run has started the file already.
    void keepPreviousRun();

    mutable CriticalSection m_lock{LockRank::kLeaf, "log lock"}; // lines of concurrent writers never interleave
    bool m_firstWritePending = true;
    std::filesystem::path m_fileName;
    // The files this run has started; an earlier run's file is kept aside
    // only before the first of them is written.
    std::set<std::filesystem::path> m_startedFiles;
};
