#pragma once

#include "fileio/tests/RegisteredFormats.h"

namespace filecommandstest {

// The file formats' registration runs once per process and refuses a second
// run: every test of this executable that needs the real formats comes here.
inline void registerFileFormatsOnce()
{
    fileiotest::registerProgramFormats();
}

} // namespace filecommandstest
