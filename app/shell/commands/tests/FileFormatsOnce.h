#pragma once

#include "fileio/FileIORegistration.h"

#include <mutex>

namespace filecommandstest {

// The file formats' registration runs once per process and refuses a second
// run: every test of this executable that needs the real formats comes here.
inline void registerFileFormatsOnce()
{
    static std::once_flag formats;
    std::call_once(formats, registerFileIOClasses);
}

} // namespace filecommandstest
