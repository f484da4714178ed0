#include "tarnock/lite/LiteProject.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "tarnock/FileBytes.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockFileError.h"

#include <stdexcept>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace tarnocklite {

namespace {

// The reader takes any first bytes as they come; only a file it cannot read
// is checked for being the newer build's project.
[[noreturn]] void refuse(std::string_view bytes, const std::filesystem::path& file, const std::string& detail)
{
    if (LooksLikeCompressedProject(bytes))
        throw TarnockFileError(file, kLiteIsTnkProject);
    throw TarnockFileError(file, kLiteProjectNotReadable, detail);
}

} // namespace

LiteProject::LiteProject(bool whiteBackground)
{
    if (whiteBackground)
        Back.Clear(AnimationWidth, AnimationHeight);
}

std::string BuildLiteProject(const LiteProject& project)
{
    ByteWriter out;
    out.writeU8(project.Back.Present ? 1 : 0);
    out.writeI32(project.AnimationWidth);
    out.writeI32(project.AnimationHeight);
    if (project.Back.Present)
        out.writeBytes(project.Back.Bitmap.saveBmp());
    out.writeI32(static_cast<std::int32_t>(project.Frames.size()));
    for (const TStickmanFrame& frame : project.Frames) {
        out.writeU8(frame.Count);
        for (int i = 0; i < frame.Count && i < TStickmanFrame::kSlots; ++i)
            frame.Stickmen[i].Write(out);
    }
    return out.take();
}

void SaveLiteProject(const LiteProject& project, const std::filesystem::path& file)
{
    WriteFileBytes(file, BuildLiteProject(project));
}

LiteProject ReadLiteProject(std::string_view bytes, const std::filesystem::path& file)
{
    ByteReader in(bytes);
    LiteProject project(false);
    try {
        const bool present = in.readU8() != 0;
        project.AnimationWidth = in.readI32();
        project.AnimationHeight = in.readI32();
        if (project.AnimationWidth <= 0 || project.AnimationHeight <= 0 ||
            project.AnimationWidth > LiteProject::kMaxSide || project.AnimationHeight > LiteProject::kMaxSide)
            throw std::runtime_error("the animation size " + std::to_string(project.AnimationWidth) + " x " +
                                     std::to_string(project.AnimationHeight) + " is not usable");
        ProjectBudget budget;
        budget.AddRecords(1, bytes.size());
        budget.AddAnimation(project.AnimationWidth, project.AnimationHeight);
        if (present) {
            // The block holds every pixel, so it cannot ask for more than the file.
            project.Back.Bitmap = ReadBmpBlock(in);
            project.Back.Present = true;
            budget.AddRecords(1, ProjectBudget::PictureBytes(project.Back.Bitmap.width(), project.Back.Bitmap.height()));
        } else {
            project.Back.Clear(project.AnimationWidth, project.AnimationHeight);
        }
        const std::int32_t count = in.readI32();
        // Each frame takes at least its count byte.
        if (count < 0 || static_cast<std::uint64_t>(count) > in.remaining())
            throw std::runtime_error("the frame count " + std::to_string(count) + " does not fit the file");
        // Once open, every frame has a thumbnail shrunk from a full-size render.
        const int height = ThumbnailHeight(); // both builds have the same timeline
        const int width = ThumbnailWidthFor(height, project.AnimationWidth, project.AnimationHeight);
        budget.AddRecords(static_cast<std::uint64_t>(count),
                          sizeof(TStickmanFrame) + ProjectBudget::PictureBytes(width, height));
        budget.AddThumbnailRenders(static_cast<std::uint64_t>(count),
                                   static_cast<std::uint64_t>(project.AnimationWidth) *
                                       static_cast<std::uint64_t>(project.AnimationHeight));
        project.Frames.resize(static_cast<std::size_t>(count));
        for (int f = 0; f < count; ++f) {
            TStickmanFrame& frame = project.Frames[f];
            frame.Count = in.readU8();
            if (frame.Count > TStickmanFrame::kSlots)
                throw std::runtime_error("frame " + std::to_string(f + 1) + " holds " + std::to_string(frame.Count) +
                                         " stickmen, more than 10");
            for (int i = 0; i < frame.Count; ++i) {
                try {
                    frame.Stickmen[i] = TStickman::Read(in);
                } catch (const platform::os::EndOfBytes&) {
                    throw;
                } catch (const std::runtime_error& e) {
                    throw std::runtime_error("frame " + std::to_string(f + 1) + ", stickman " + std::to_string(i + 1) +
                                             ": " + e.what());
                }
            }
        }
    } catch (const platform::os::EndOfBytes&) {
        refuse(bytes, file, "the file ends too early");
    } catch (const std::runtime_error& e) {
        refuse(bytes, file, e.what());
    }
    return project;
}

LiteProject LoadLiteProject(const std::filesystem::path& file)
{
    return ReadLiteProject(ReadFileBytes(file), file);
}

} // namespace tarnocklite
