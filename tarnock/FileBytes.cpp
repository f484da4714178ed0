#include "tarnock/FileBytes.h"

#include "tarnock/TarnockFileError.h"

#include "platform/os/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw TarnockFileError(file, "cannot open the file", std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw TarnockFileError(file, "cannot read the file");
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes)
{
    // Through a temporary file and a rename, so a failed save keeps the old file.
    std::string error;
    if (!platform::os::replaceFileContents(file, bytes, error))
        throw TarnockFileError(file, "cannot write the file", error);
}
