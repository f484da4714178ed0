/*
 * Removes the old log when constructed, then appends each message separately; a failure in either
 * step goes to reportFailure, which speaks once for each log object.
 */
#include "pathsetter/InstallLog.h"

#include "platform/os/TextFile.h"

#include <iostream>
#include <system_error>

InstallLog::InstallLog(std::filesystem::path file)
    : m_file(std::move(file))
{
    std::error_code error;
    // With an error code the call does not throw, and a file that does not exist is no error.
    std::filesystem::remove(m_file, error);
    if (error)
        reportFailure(m_file.string() + ": " + error.message());
}

void InstallLog::logLine(const std::string& message)
{
    std::string error;
    if (platform::os::appendText(m_file, message + "\n", error) != platform::os::TextFileStatus::Ok)
        reportFailure(error);
}

void InstallLog::reportFailure(const std::string& error)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    std::cerr << "pathsetter: cannot write the log " << error << "\n";
}

InstallLog& installLog()
{
    static InstallLog log("install.log");
    return log;
}
