// Fuzz entry point of the project file reader: the bytes are read both as a
// compressed .tnk file and as inflated content, and whatever loads is stored
// again, read back and given its thumbnails, as the program does right after
// opening it; the reader's limits keep that cheap.
#include "tarnock/FrameDrawing.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TarnockFileError.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Exercise(const TarnockProject& project)
{
    const std::string content = BuildProjectContent(project);
    const TarnockProject again = ReadProjectContent(content, "again.tnk");
    if (BuildProjectContent(again) != content)
        std::abort(); // a project that does not survive its own round trip
    const int height = ThumbnailHeight();
    const int width = ThumbnailWidth(project, height);
    if (MakeThumbnailsDoubled(project, width, height).size() != project.Frames.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        Exercise(LoadProjectFromBytes(bytes, "fuzz.tnk"));
    } catch (const TarnockFileError&) {
    }
    try {
        Exercise(ReadProjectContent(bytes, "fuzz.tnk"));
    } catch (const TarnockFileError&) {
    }
    return 0;
}
