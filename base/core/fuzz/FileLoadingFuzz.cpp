// Fuzz entry point of the whole-file load step: any bytes in a file either
// load or raise an error whose text names the file, through both loaders
// (the strict documents and the schema-style ones).
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLSchema.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A failed load must tell the user which file it was.
template <typename Loader>
void loadNamingTheFile(Loader& loader, const std::string& path)
{
    try {
        loader.load(path);
    } catch (const QXException& e) {
        if (std::string(e.what()).find(path) == std::string::npos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run, removed when the process ends.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("file-loading-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } kFolder;
    const std::string path = (kFolder.path / "document.xml").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FileProject project;
    loadNamingTheFile(project, path);
    XMLSchema schema;
    loadNamingTheFile(schema, path);
    return 0;
}
