// Fuzz entry point of the project file reader: the bytes are read both as a
// compressed .tnk file and as inflated content, and whatever loads is stored
// again, read back and drawn.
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
    if (width > 2000)
        return;
    for (std::size_t i = 0; i < project.Frames.size() && i < 4; ++i)
        MakeThumbnailDoubled(project, project.Frames[i], width, height);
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
