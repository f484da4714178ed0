#pragma once

#include "tarnock/ProjectBudget.h"
#include "tarnock/TarnockProject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {
class ByteReader;
class ByteWriter;
} // namespace platform::os

// The project file (.tnk): one zlib stream at level 9 holding the version
// byte, the animation size, the background (BMP or JPEG), the user's figure
// types with their names, and the frames.

inline constexpr std::uint8_t kProjectVersion = 2;
inline constexpr int kProjectCompressionLevel = 9;

// The uncompressed content of a project. Throws std::logic_error for a
// project that could not be read back (a figure of no stored type, a number
// the reader refuses).
std::string BuildProjectContent(const TarnockProject& project);

// The file SaveProject writes for `baseName`: the name + ".tnk".
std::filesystem::path ProjectFileName(const std::filesystem::path& baseName);

// Writes ProjectFileName(baseName). The complete file is written beside the target
// and then moved over it, so a failed save never damages an earlier one.
// Throws TarnockFileError naming the file.
void SaveProject(const TarnockProject& project, const std::filesystem::path& baseName);

// A project read from uncompressed content; `file` names it in errors. Every
// count, index, length and offset is checked against the content, and every
// number of the figures and figure types against what the editor can make: a
// wrong version or damaged content throws TarnockFileError with the message
// TnkNotCompatible.
TarnockProject ReadProjectContent(std::string_view content, const std::filesystem::path& file);

// A project read from the bytes of a .tnk file: compression errors carry the
// compression layer's message.
TarnockProject LoadProjectFromBytes(std::string_view bytes, const std::filesystem::path& file);

// A change the editor is about to make, as far as opening the saved project
// would cost: the animation size and the stored background after it, and a
// frame stored (appended, or replacing frame `Replaces`).
struct ProjectChange : ProjectPictures {
    // The background's block in the file, at most.
    std::uint64_t BackgroundBlockBytes = 0;
    const TFigures* Frame = nullptr;
    int Replaces = -1;

    // The project as it is.
    static ProjectChange Keeping(const TarnockProject& project);
    // A new animation size (the background resized with it).
    static ProjectChange Resized(const TarnockProject& project, std::int32_t width, std::int32_t height);
    // A new background, whose size the animation takes.
    static ProjectChange WithBackground(const TarnockProject& project, const Background& background);
    // A frame stored: appended (replaces -1) or in place of another.
    static ProjectChange WithFrame(const TarnockProject& project, const TFigures& frame, int replaces);
};

// Why the project, changed so, could not be opened again once saved (the
// limit the reader would meet, in its words); nothing when it could. It
// counts what the reader counts, without building anything, so the editor
// asks it before each change that makes a project larger.
std::optional<std::string> ProjectOpenProblem(const TarnockProject& project, const ProjectChange& change);

// Reads a .tnk file. The caller's project is never touched: on any error the
// exception leaves it as it was, and on success the caller replaces it.
TarnockProject LoadProject(const std::filesystem::path& file);

// The JPEG block of a project: the int64 offset of the first byte after the
// picture, then the picture's bytes.
void WriteJpegBackground(const std::string& jpegBytes, platform::os::ByteWriter& out);
// Reads a complete BMP file embedded in a project, its length taken from its
// own header, and leaves `in` after it. Throws std::runtime_error for a
// length outside the content or a picture that cannot be decoded.
platform::ui::Image ReadBmpBlock(platform::os::ByteReader& in);

// Reads that block and returns the picture's bytes, positioned after them.
// Throws std::runtime_error for an end offset outside the content.
std::string ReadJpegBackground(platform::os::ByteReader& in);
