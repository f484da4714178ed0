/*
 * Converts a project to the bytes of its file and back, and works out in advance whether a changed
 * project could be opened again. Saving builds the content in memory, compresses it and writes the
 * file; loading decompresses it and reads the blocks in the order they were written, with figure
 * types ahead of the frames that refer to them. One ProjectBudget follows a load from the opening
 * to the last frame, and ProjectOpenProblem repeats those counts from sizes alone. A change to the
 * layout therefore has to be made in the writer, the reader and the byte counts together.
 */
#include "tarnock/ProjectFile.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "platform/ui/Image.h"
#include "tarnock/FileBytes.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/JpegPicture.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/ZlibStream.h"

#include <algorithm>
#include <stdexcept>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace {

constexpr std::uint8_t kJpegKind = 1;
// The reader takes every kind byte other than kJpegKind for a BMP.
constexpr std::uint8_t kBmpKind = 0;
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpFileSizeAt = 2; // after the "BM" signature

// Damaged content: the reader stops at the first inconsistency.
class DamagedContent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the reader counts beyond the opening and the background, one step
// each: the frames with their thumbnails, the figures. ProjectOpenProblem
// counts the same steps.
void CountOpenedFrames(ProjectBudget& budget, std::int32_t width, std::int32_t height, std::uint64_t frames)
{
    // Each frame gets a thumbnail once open, made through a render of twice its size.
    const int thumbnailHeight = ThumbnailHeight();
    // The double-size render has four times the thumbnail's pixels and is counted once, however
    // many frames there are; the thumbnails and TFigures are counted per frame.
    const int thumbnailWidth = ThumbnailWidthFor(thumbnailHeight, width, height);
    budget.AddRecords(1, ProjectBudget::PictureBytes(2 * thumbnailWidth, 2 * thumbnailHeight));
    budget.AddRecords(frames, sizeof(TFigures) + ProjectBudget::PictureBytes(thumbnailWidth, thumbnailHeight));
}

// The reader calls this for each frame as its count byte arrives, ProjectOpenProblem once with the
// sum over all frames.
void CountOpenedFigures(ProjectBudget& budget, std::uint64_t figures)
{
    budget.AddRecords(figures, sizeof(TFigure));
}

// Bytes of a figure's record: type, scale, colour, its angles, its root.
std::uint64_t StoredFigureBytes(const TFigure& figure)
{
    // Must match what TFigure::SaveToStream writes: a figure with 10 angles takes 1 + 4 + 4 + 80 +
    // 8 = 97 bytes.
    return 1 + 4 + 4 + 8 * static_cast<std::uint64_t>(figure.Angles.size()) + 8;
}

std::uint64_t StoredFrameBytes(const TFigures& frame)
{
    // Starts at 1 for the figure-count byte, so an empty frame still takes one byte.
    std::uint64_t bytes = 1;
    for (const TFigure& figure : frame.Figures())
        bytes += StoredFigureBytes(figure);
    return bytes;
}

// The background as the writer stores it: its JPEG bytes or a BMP file.
void SetStoredBackground(ProjectChange& change, const Background& background)
{
    change.BackgroundPresent = background.Present;
    change.BackgroundWidth = background.Bitmap.width();
    change.BackgroundHeight = background.Bitmap.height();
    // The leading 1 is the kind byte and the 8 is the JPEG's end offset, so a JPEG of 1000 bytes
    // makes a block of 1009. For a BMP this is an upper bound.
    change.BackgroundBlockBytes =
        1 + (background.FromJpeg ? 8 + background.JpegBytes.size()
                                 : ProjectBudget::BmpBytesAtMost(background.Bitmap.width(), background.Bitmap.height(),
                                                                 background.Bitmap.bitsPerPixel()));
}

void ReadBackground(ByteReader& in, TarnockProject& project, ProjectBudget& budget)
{
    Background& back = project.Back;
    back.Present = true;
    const std::uint8_t kind = in.readU8();
    if (kind == kJpegKind) {
        std::string bytes = ReadJpegBackground(in);
        // A row one pixel wide takes 3 bytes padded to 4, and wider rows need no more than 4 bytes
        // per pixel, so a quarter of the bytes left is a pixel count that fits whatever the
        // picture's shape.
        const std::uint64_t left = (ProjectBudget::kMaxBytes - budget.Bytes()) / 4; // 24-bit rows padded
        try {
            JpegPicture picture = JpegPicture::Decode(std::move(bytes), static_cast<std::int64_t>(left));
            back.Bitmap = picture.Bitmap();
            // `bytes` was moved into Decode, so the JPEG data has to come back from the picture.
            // Keeping it lets the next save store the same JPEG instead of a BMP.
            back.JpegBytes = picture.Bytes();
        } catch (const JpegError& e) {
            throw DamagedContent(std::string("the JPEG background: ") + e.what());
        }
        back.FromJpeg = true;
        budget.AddBackground(back.Bitmap.width(), back.Bitmap.height());
        return;
    }
    // The block holds every pixel, so it cannot ask for more than the content.
    back.Bitmap = ReadBmpBlock(in);
    back.FromJpeg = false;
    budget.AddBackground(back.Bitmap.width(), back.Bitmap.height());
}

void ReadFigureTypes(ByteReader& in, FigureTypeTable& table)
{
    // The stored count includes the 2 built-in types, which have no record in the file: a count of
    // 5 is followed by 3 records, for indexes 2 to 4.
    const int count = in.readU8();
    if (count < 2)
        throw DamagedContent("the figure-type count is " + std::to_string(count) + ", below the 2 built-in types");
    for (int index = 2; index < count; ++index) {
        TFigureType type;
        try {
            type.LoadFromStream(in);
        } catch (const platform::os::EndOfBytes&) {
            // Passed on unwrapped so that ReadProjectContent can report content that ends too
            // early; the handler below would turn it into damaged content.
            throw;
        } catch (const std::runtime_error& e) {
            throw DamagedContent("figure type " + std::to_string(index) + ": " + e.what());
        }
        const std::size_t length = in.readU8();
        // A type's index is nowhere in the file. It follows from the order of appending, and the
        // figures refer to their types by it.
        table.AppendStored(type, std::string(in.readBytes(length)));
    }
}

void ReadFrames(ByteReader& in, TarnockProject& project, ProjectBudget& budget)
{
    const std::int32_t count = in.readI32();
    // Every frame holds at least its figure-count byte.
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining())
        throw DamagedContent("the frame count " + std::to_string(count) + " does not fit the file");
    // One byte of content is enough to claim a frame, while an open frame costs a TFigures and a
    // thumbnail. Counting before the resize refuses an excessive count before its memory is
    // requested.
    CountOpenedFrames(budget, project.AnimationWidth, project.AnimationHeight, static_cast<std::uint64_t>(count));
    project.Frames.resize(static_cast<std::size_t>(count));
    for (std::int32_t f = 0; f < count; ++f) {
        TFigures& frame = project.Frames[static_cast<std::size_t>(f)];
        const int figures = in.readU8();
        CountOpenedFigures(budget, static_cast<std::uint64_t>(figures));
        frame.SetCount(figures);
        for (int i = 0; i < frame.Count(); ++i) {
            try {
                // The figure's type decides how many angles follow, so the type table must be
                // complete by now.
                frame[i].LoadFromStream(project.FigureTypes, in);
            } catch (const platform::os::EndOfBytes&) {
                throw;
            } catch (const std::runtime_error& e) {
                throw DamagedContent("frame " + std::to_string(f + 1) + ", figure " + std::to_string(i + 1) + ": " +
                                     e.what());
            }
        }
    }
}

} // namespace

// The stored offset counts from the start of the whole content, so `out` must have held the
// content from its first byte. In a project the block starts at offset 11, after version, flag,
// two sides and kind; a JPEG of 1000 bytes then lies at 19 to 1018, and 1019 is stored.
void WriteJpegBackground(const std::string& jpegBytes, ByteWriter& out)
{
    const std::size_t at = out.size();
    out.writeZeros(8);
    out.writeBytes(jpegBytes);
    out.patchI64(at, static_cast<std::int64_t>(out.size()));
}

std::string ReadJpegBackground(ByteReader& in)
{
    const std::int64_t end = in.readI64();
    // The position is already past the offset field, so an end equal to it means an empty picture,
    // which is left to the decoder to judge. A negative end fails the first comparison and never
    // reaches the unsigned cast.
    if (end < static_cast<std::int64_t>(in.position()) || static_cast<std::uint64_t>(end) > in.size())
        throw DamagedContent("the JPEG background ends at offset " + std::to_string(end) + ", outside the content");
    return std::string(in.readBytes(static_cast<std::size_t>(end) - in.position()));
}

std::string BuildProjectContent(const TarnockProject& project)
{
    const FigureTypeTable& types = project.FigureTypes;
    for (const TFigures& frame : project.Frames)
        for (const TFigure& figure : frame.Figures()) {
            // Called only for its exceptions: it throws if the type index is not in the table or
            // the figure's angles and handles do not match the type's segments.
            figure.Type(types);
            // TFigure::LoadFromStream refuses index 0, so writing it would give a file that cannot
            // be opened.
            if (figure.FigureType < 1)
                throw std::logic_error("a figure of the figure builder's working type cannot be stored");
        }
    // The count is stored in a single byte, built-in types included.
    if (types.Count() > 255)
        throw std::logic_error("too many figure types to store");
    // The reader refuses numbers no edit can make; none is written.
    for (int index = 2; index < types.Count(); ++index)
        if (auto problem = types[index].ValueProblem())
            throw std::logic_error("figure type " + std::to_string(index) + " cannot be stored: " + *problem);
    for (const TFigures& frame : project.Frames)
        for (const TFigure& figure : frame.Figures())
            if (auto problem = figure.ValueProblem())
                throw std::logic_error("a figure cannot be stored: " + *problem);

    // All the checks above come before the first byte is written, so a project that fails them
    // yields no partial content.
    ByteWriter out;
    out.writeU8(kProjectVersion);
    out.writeU8(project.Back.Present ? 1 : 0);
    out.writeI32(project.AnimationWidth);
    out.writeI32(project.AnimationHeight);
    if (project.Back.Present) {
        if (project.Back.FromJpeg) {
            out.writeU8(kJpegKind);
            WriteJpegBackground(project.Back.JpegBytes, out);
        } else {
            out.writeU8(kBmpKind);
            out.writeBytes(project.Back.Bitmap.saveBmp());
        }
    }
    out.writeU8(static_cast<std::uint8_t>(types.Count()));
    for (int index = 2; index < types.Count(); ++index) {
        types[index].SaveToStream(out);
        // Cutting at a character boundary can leave fewer bytes than the limit, so
        // ProjectOpenProblem, which counts up to the limit itself, may count slightly more than is
        // written here.
        const std::string name = CutAtCharacterBoundary(types.Name(index), FigureTypeTable::kMaxNameBytes);
        out.writeU8(static_cast<std::uint8_t>(name.size()));
        out.writeBytes(name);
    }
    out.writeI32(static_cast<std::int32_t>(project.Frames.size()));
    for (const TFigures& frame : project.Frames) {
        out.writeU8(static_cast<std::uint8_t>(frame.Count()));
        for (const TFigure& figure : frame.Figures())
            figure.SaveToStream(out);
    }
    return out.take();
}

std::filesystem::path ProjectFileName(const std::filesystem::path& baseName)
{
    std::filesystem::path file = baseName;
    // Appends to the name rather than replacing an extension: "walk.v2" becomes "walk.v2.tnk",
    // where replace_extension would give "walk.tnk" and could hit another project.
    file += ".tnk";
    return file;
}

void SaveProject(const TarnockProject& project, const std::filesystem::path& baseName)
{
    const std::filesystem::path file = ProjectFileName(baseName);
    std::string compressed;
    try {
        // Building and compressing finish before the disk is touched, so a failure in either
        // leaves an earlier file alone. Only compression errors are converted here; the
        // std::logic_error of an unstorable project reaches the caller as it is.
        compressed = CompressStream(BuildProjectContent(project), kProjectCompressionLevel);
    } catch (const CompressionError& e) {
        throw TarnockFileError(file, e.what());
    }
    WriteFileBytes(file, compressed);
}

platform::ui::Image ReadBmpBlock(ByteReader& in)
{
    // A complete BMP file whose length is in its own file header.
    ByteReader header(in.peekBytes(kBmpFileHeaderSize));
    // The header was only peeked at because its 14 bytes are part of `length`: `in` must still
    // stand at the start of the block when the whole file is taken below.
    header.seek(kBmpFileSizeAt);
    const std::uint32_t length = header.readU32();
    if (length < kBmpFileHeaderSize || length > in.remaining())
        throw std::runtime_error("the BMP background claims " + std::to_string(length) + " bytes, " +
                                 std::to_string(in.remaining()) + " remain");
    try {
        return platform::ui::Image::loadBmp(in.readBytes(length));
    } catch (const platform::ui::ImageError& e) {
        throw std::runtime_error(std::string("the BMP background: ") + e.what());
    }
}

TarnockProject ReadProjectContent(std::string_view content, const std::filesystem::path& file)
{
    ByteReader in(content);
    TarnockProject project(false);
    try {
        if (in.readU8() != kProjectVersion)
            throw TarnockFileError(file, kTnkNotCompatible);
        // Any value other than 0 counts as present, though the writer stores only 0 or 1.
        const bool present = in.readU8() != 0;
        project.AnimationWidth = in.readI32();
        project.AnimationHeight = in.readI32();
        // The editor holds pictures of the animation's size, so each side
        // must fit a picture even when a background of another size is stored.
        if (project.AnimationWidth <= 0 || project.AnimationHeight <= 0 ||
            project.AnimationWidth > platform::ui::Image::kMaxSide ||
            project.AnimationHeight > platform::ui::Image::kMaxSide)
            throw DamagedContent("the animation size " + std::to_string(project.AnimationWidth) + " x " +
                                 std::to_string(project.AnimationHeight) + " is not usable");
        ProjectBudget budget;
        // The opening has to be counted before ReadBackground, which derives the JPEG's pixel
        // limit from what the budget has left.
        budget.AddOpening(content.size(), project.AnimationWidth, project.AnimationHeight);
        if (present)
            ReadBackground(in, project, budget);
        ReadFigureTypes(in, project.FigureTypes);
        ReadFrames(in, project, budget);
        if (!present)
            project.Back.Clear(project.AnimationWidth, project.AnimationHeight);
    } catch (const TarnockFileError&) {
        // A version mismatch already names the file and carries its message, so it must not be
        // wrapped again by the general handler at the end.
        throw;
    } catch (const platform::os::EndOfBytes&) {
        throw TarnockFileError(file, kTnkNotCompatible, "the content ends too early");
    } catch (const platform::ui::ImageError& e) {
        throw TarnockFileError(file, kTnkNotCompatible, e.what());
    } catch (const std::runtime_error& e) {
        // Damaged blocks, refused figure values and bad BMP lengths all end up here, so callers
        // need to handle only TarnockFileError for bad content.
        throw TarnockFileError(file, kTnkNotCompatible, e.what());
    }
    return project;
}

ProjectChange ProjectChange::Resized(const TarnockProject& project, std::int32_t width, std::int32_t height)
{
    ProjectChange change = Keeping(project);
    change.Width = width;
    change.Height = height;
    if (change.BackgroundPresent) {
        // A resized background is saved as a 24-bit picture of the new size.
        change.BackgroundWidth = width;
        change.BackgroundHeight = height;
        // Replaces the size that Keeping took from the present background, which for a JPEG was
        // that of its compressed bytes and says nothing about the resized BMP. The 1 is the kind
        // byte.
        change.BackgroundBlockBytes = 1 + ProjectBudget::BmpBytesAtMost(width, height, 24);
    }
    return change;
}

ProjectChange ProjectChange::WithBackground(const TarnockProject& project, const Background& background)
{
    ProjectChange change = Keeping(project);
    // The animation takes the size of the new picture, so the thumbnails are counted at that size
    // too.
    change.Width = background.Bitmap.width();
    change.Height = background.Bitmap.height();
    SetStoredBackground(change, background);
    return change;
}

ProjectChange ProjectChange::WithFrame(const TarnockProject& project, const TFigures& frame, int replaces)
{
    ProjectChange change = Keeping(project);
    // Only the address is kept, so `frame` must outlive the change and the call to
    // ProjectOpenProblem that uses it.
    change.Frame = &frame;
    change.Replaces = replaces;
    return change;
}

ProjectChange ProjectChange::Keeping(const TarnockProject& project)
{
    ProjectChange change;
    change.Width = project.AnimationWidth;
    change.Height = project.AnimationHeight;
    SetStoredBackground(change, project.Back);
    return change;
}

std::optional<std::string> ProjectOpenProblem(const TarnockProject& project, const ProjectChange& change)
{
    // The content as the writer lays it out, counted without writing it.
    std::uint64_t content = 1 + 1 + 4 + 4;
    if (change.BackgroundPresent)
        content += change.BackgroundBlockBytes;
    content += 1;
    const FigureTypeTable& types = project.FigureTypes;
    // Each user type adds its own record, a name-length byte and the name. Built-in types are
    // skipped because the writer does not store them.
    for (int index = 2; index < types.Count(); ++index)
        content += 1 + TSegment::kStoredSize * static_cast<std::uint64_t>(types[index].SegmentCount()) + 1 +
            std::min(types.Name(index).size(), FigureTypeTable::kMaxNameBytes);
    content += 4;
    std::uint64_t frames = project.Frames.size();
    std::uint64_t figures = 0;
    for (std::size_t f = 0; f < project.Frames.size(); ++f) {
        // The replaced frame is left out here and its successor added after the loop. With 5
        // frames, replacing one counts 4 old and 1 new and the total stays 5; appending counts 5
        // old and 1 new and raises it to 6.
        if (change.Frame && change.Replaces == static_cast<int>(f))
            continue;
        content += StoredFrameBytes(project.Frames[f]);
        figures += project.Frames[f].Figures().size();
    }
    if (change.Frame) {
        content += StoredFrameBytes(*change.Frame);
        figures += change.Frame->Figures().size();
        if (change.Replaces < 0)
            ++frames;
    }
    try {
        ProjectBudget budget;
        // Takes the opening and the background from the change in one step, where the reader adds
        // the background separately after decoding it.
        budget.AddOpening(content, change);
        CountOpenedFrames(budget, change.Width, change.Height, frames);
        CountOpenedFigures(budget, figures);
    } catch (const ProjectBudget::Exceeded& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TarnockProject LoadProjectFromBytes(std::string_view bytes, const std::filesystem::path& file)
{
    std::string content;
    try {
        content = DecompressStream(bytes, ProjectBudget::kMaxContentBytes);
    } catch (const CompressionError& e) {
        // Checked only once decompression has failed. That is enough, because the older format
        // starts with 0 or 1, while the first byte of a zlib stream has 8 in its low nibble.
        if (LooksLikeLiteProject(bytes))
            throw TarnockFileError(file, kTnkIsLiteProject);
        throw TarnockFileError(file, e.what());
    }
    return ReadProjectContent(content, file);
}

TarnockProject LoadProject(const std::filesystem::path& file)
{
    return LoadProjectFromBytes(ReadFileBytes(file), file);
}
