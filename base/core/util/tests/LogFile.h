#pragma once

#include "base/core/util/Log.h"

#include <filesystem>

// Points the run log at a file for one test and back afterwards.
class LogFile {
public:
    explicit LogFile(const std::filesystem::path& file) : m_previous(Log::getInstance().getFileName())
    {
        Log::getInstance().setFileName(file);
    }
    ~LogFile() { Log::getInstance().setFileName(m_previous); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::filesystem::path m_previous;
};
