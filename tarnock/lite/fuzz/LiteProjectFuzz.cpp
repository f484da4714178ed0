// Fuzz entry point of the older build's project reader: whatever loads is
// stored again, read back and given its thumbnails, as the program does
// right after opening it; the reader's limits keep that cheap.
#include "tarnock/FrameDrawing.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/StickmanDrawing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const tarnocklite::LiteProject project =
            tarnocklite::ReadLiteProject(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tnl");
        const std::string stored = tarnocklite::BuildLiteProject(project);
        if (tarnocklite::BuildLiteProject(tarnocklite::ReadLiteProject(stored, "again.tnl")) != stored)
            std::abort();
        const int height = ThumbnailHeight();
        const int width = ThumbnailWidthFor(height, project.AnimationWidth, project.AnimationHeight);
        for (const tarnocklite::TStickmanFrame& frame : project.Frames)
            tarnocklite::MakeThumbnail(project, frame, width, height);
    } catch (const TarnockFileError&) {
    }
    return 0;
}
