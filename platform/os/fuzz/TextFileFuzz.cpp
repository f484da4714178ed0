// Fuzz entry point of the whole-file text reading behind autoexec.bat: any
// bytes in a file are read into lines, and a whole append keeps them all.
#include "platform/os/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadBack(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run, removed when the process ends.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("text-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } kFolder;
    const std::filesystem::path file = kFolder.path / "autoexec.bat";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::vector<std::string> lines;
    std::string error;
    if (platform::os::readTextLines(file, lines, error) != platform::os::TextFileStatus::Ok)
        std::abort();
    std::size_t characters = 0;
    for (const std::string& line : lines)
        characters += line.size();
    if (characters > size)
        std::abort();
    if (platform::os::appendTextWhole(file, "SET\n", error) != platform::os::TextFileStatus::Ok ||
        ReadBack(file) != bytes + "SET\r\n")
        std::abort();
    return 0;
}
