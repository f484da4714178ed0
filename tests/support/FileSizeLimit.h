#pragma once

#include <csignal>

#include <sys/resource.h>

// Lowers the largest file size this process may write, for as long as the
// object lives, so that writes beyond it fail with EFBIG instead of ending
// the process (SIGXFSZ is ignored meanwhile). Both pass on to a program
// started in the meantime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
