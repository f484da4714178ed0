#include "tarnock/FileBytes.h"

#include "tarnock/TarnockFileError.h"

#include "platform/os/FileReplace.h"
#include "platform/os/RegularFile.h"


std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::string bytes, problem;
    if (!platform::os::readRegularFile(file, bytes, problem))
        throw TarnockFileError(file, "cannot open the file", problem);
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes)
{
    // Through a temporary file and a rename, so a failed save keeps the old file.
    std::string error;
    if (!platform::os::replaceFileContents(file, bytes, error))
        throw TarnockFileError(file, "cannot write the file", error);
}
