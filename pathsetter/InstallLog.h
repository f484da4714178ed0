#pragma once

#include <filesystem>
#include <string>

// The trace of one run. Creating the log deletes the old file; each line is
// then appended on its own, with CR LF line ends, so whatever was logged
// survives however the program ends.
class InstallLog {
public:
    explicit InstallLog(std::filesystem::path file);

    // Writes the message and one line end. A log that cannot be written is
    // reported once on standard error, naming the file.
    void logLine(const std::string& message);

    const std::filesystem::path& file() const { return m_file; }

private:
    void reportFailure(const std::string& error);

    std::filesystem::path m_file;
    bool m_failureReported = false;
};

// The program's log, install.log in the current directory, made on first use.
InstallLog& installLog();
