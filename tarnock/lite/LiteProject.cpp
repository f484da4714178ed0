/*
 * Converts a LiteProject to and from its uncompressed bytes, and predicts whether a saved project
 * could be opened again. Building and reading keep the same order: presence byte, width, height,
 * optional BMP block, frame count, then a count byte and the stickmen of each frame. The reader
 * and LiteOpenProblem both charge a ProjectBudget and share CountLiteFrames, so a change to the
 * accounting on one side must be matched on the other.
 */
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
    // Checked first, so that the newer format is named as the cause instead of whatever odd detail
    // its bytes made the reader report.
    if (LooksLikeCompressedProject(bytes))
        throw TarnockFileError(file, kLiteIsTnkProject);
    throw TarnockFileError(file, kLiteProjectNotReadable, detail);
}

// What the reader counts for the frames beyond the opening and the
// background; LiteOpenProblem counts the same.
void CountLiteFrames(ProjectBudget& budget, std::int32_t width, std::int32_t height, std::uint64_t frames)
{
    // Once open, every frame has a thumbnail shrunk from a full-size render.
    const int thumbnailHeight = ThumbnailHeight(); // both builds have the same timeline
    const int thumbnailWidth = ThumbnailWidthFor(thumbnailHeight, width, height);
    budget.AddRecords(frames, sizeof(TStickmanFrame) + ProjectBudget::PictureBytes(thumbnailWidth, thumbnailHeight));
    // Both sides are widened before multiplying, so the pixel count is formed in 64 bits.
    budget.AddThumbnailRenders(frames, static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
}

// Measures the stored size by writing one default stickman and keeps the result for later calls,
// so the number follows TStickman::Write by itself. The estimate relies on Write giving the same
// length for each stickman.
std::uint64_t StoredStickmanBytes()
{
    static const std::uint64_t bytes = [] {
        ByteWriter out;
        TStickman().Write(out);
        return static_cast<std::uint64_t>(out.size());
    }();
    return bytes;
}

} // namespace

// The stickmen are the sum of the frames' counts: frames with 1, 3 and 2 stickmen give 6.
LiteShape LiteShape::Of(const LiteProject& project)
{
    LiteShape shape;
    shape.Width = project.AnimationWidth;
    shape.Height = project.AnimationHeight;
    shape.BackgroundPresent = project.Back.Present;
    shape.BackgroundWidth = project.Back.Bitmap.width();
    shape.BackgroundHeight = project.Back.Bitmap.height();
    shape.BackgroundBits = project.Back.Bitmap.bitsPerPixel();
    shape.Frames = project.Frames.size();
    for (const TStickmanFrame& frame : project.Frames)
        shape.Stickmen += frame.Count;
    return shape;
}

std::optional<std::string> LiteOpenProblem(const LiteShape& shape)
{
    // Follows BuildLiteProject: 13 bytes for the presence byte, both sides and the frame count,
    // then one count byte for each frame. With 3 frames and 5 stickmen that is 16 bytes plus five
    // stored stickmen, before the background.
    std::uint64_t fileBytes = 1 + 4 + 4 + 4 + shape.Frames + shape.Stickmen * StoredStickmanBytes();
    if (shape.BackgroundPresent)
        fileBytes += ProjectBudget::BmpBytesAtMost(shape.BackgroundWidth, shape.BackgroundHeight, shape.BackgroundBits);
    if (shape.Width <= 0 || shape.Height <= 0 || shape.Width > LiteProject::kMaxSide || shape.Height > LiteProject::kMaxSide)
        return "the animation must be 1 to " + std::to_string(LiteProject::kMaxSide) + " pixels wide and high";
    try {
        ProjectBudget budget;
        budget.AddOpening(fileBytes, shape);
        CountLiteFrames(budget, shape.Width, shape.Height, shape.Frames);
    } catch (const ProjectBudget::Exceeded& e) {
        // Going over the budget is an answer here, not a failure, so the exception ends in this
        // function.
        return std::string(e.what());
    }
    return std::nullopt;
}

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
        // The reader takes this byte as the number of stickmen that follow, so Count has to stay
        // within kSlots.
        out.writeU8(frame.Count);
        for (int i = 0; i < frame.Count && i < TStickmanFrame::kSlots; ++i)
            frame.Stickmen[i].Write(out);
    }
    return out.take();
}

void SaveLiteProject(const LiteProject& project, const std::filesystem::path& file)
{
    // The bytes are complete in memory before writing starts, so an error while building them
    // leaves the file alone.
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
        // A size refused here reaches neither the budget nor Back.Clear.
        if (project.AnimationWidth <= 0 || project.AnimationHeight <= 0 ||
            project.AnimationWidth > LiteProject::kMaxSide || project.AnimationHeight > LiteProject::kMaxSide)
            throw std::runtime_error("the animation size " + std::to_string(project.AnimationWidth) + " x " +
                                     std::to_string(project.AnimationHeight) + " is not usable");
        ProjectBudget budget;
        budget.AddOpening(bytes.size(), project.AnimationWidth, project.AnimationHeight);
        if (present) {
            // The block holds every pixel, so it cannot ask for more than the file.
            project.Back.Bitmap = ReadBmpBlock(in);
            project.Back.Present = true;
            budget.AddBackground(project.Back.Bitmap.width(), project.Back.Bitmap.height());
        } else {
            project.Back.Clear(project.AnimationWidth, project.AnimationHeight);
        }
        // The count is tested before resize uses it: with 40 bytes left, 41 frames are refused,
        // while 40 go on to the budget.
        const std::int32_t count = in.readI32();
        // Each frame takes at least its count byte.
        if (count < 0 || static_cast<std::uint64_t>(count) > in.remaining())
            throw std::runtime_error("the frame count " + std::to_string(count) + " does not fit the file");
        CountLiteFrames(budget, project.AnimationWidth, project.AnimationHeight, static_cast<std::uint64_t>(count));
        project.Frames.resize(static_cast<std::size_t>(count));
        for (int f = 0; f < count; ++f) {
            TStickmanFrame& frame = project.Frames[f];
            // Compared with kSlots before the loop below, which would otherwise write past the end
            // of Stickmen.
            frame.Count = in.readU8();
            if (frame.Count > TStickmanFrame::kSlots)
                throw std::runtime_error("frame " + std::to_string(f + 1) + " holds " + std::to_string(frame.Count) +
                                         " stickmen, more than 10");
            for (int i = 0; i < frame.Count; ++i) {
                // Puts the place, counted from 1, in front of the reason: a bad third stickman in
                // the first frame is reported as "frame 1, stickman 3".
                try {
                    frame.Stickmen[i] = TStickman::Read(in);
                } catch (const platform::os::EndOfBytes&) {
                    // Passed on as it is, so that a truncated file reaches the outer handler as
                    // EndOfBytes and gets its own wording.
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
    // Reached only after a complete read, since refuse does not return.
    return project;
}

LiteProject LoadLiteProject(const std::filesystem::path& file)
{
    return ReadLiteProject(ReadFileBytes(file), file);
}

} // namespace tarnocklite
