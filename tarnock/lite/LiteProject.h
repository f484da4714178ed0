#pragma once

#include "tarnock/lite/TStickman.h"

#include "tarnock/ProjectBudget.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockProject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnocklite {

// Everything the project file holds: the animation size, the optional BMP
// background, and the stored frames.
struct LiteProject {
    static constexpr int kDefaultWidth = 506;
    static constexpr int kDefaultHeight = 362;
    // Larger sizes come only from damaged files; they are refused rather than
    // allocated.
    static constexpr int kMaxSide = kLiteProjectMaxSide;

    std::int32_t AnimationWidth = kDefaultWidth;
    std::int32_t AnimationHeight = kDefaultHeight;
    Background Back;
    std::vector<TStickmanFrame> Frames;

    // A white background of the default size (or none, for the reader, which
    // sets its own), no frames.
    explicit LiteProject(bool whiteBackground = true);
};

// What opening a project would cost, as the reader counts its file: the
// animation size, the stored background, the frames and their stickmen.
struct LiteShape : ProjectPictures {
    int BackgroundBits = 24;
    std::uint64_t Frames = 0;
    std::uint64_t Stickmen = 0; // in all frames

    static LiteShape Of(const LiteProject& project);
};

// Why a project of that shape could not be opened again once saved (the
// limit the reader would meet); nothing when it could. The editor asks it
// before each change that makes a project larger.
std::optional<std::string> LiteOpenProblem(const LiteShape& shape);

// The message of every project the reader refuses.
inline constexpr const char* kLiteProjectNotReadable = "that file is not a Tarnock 1.3 animation";

// The file's bytes (uncompressed, little-endian, no version byte).
std::string BuildLiteProject(const LiteProject& project);
// Writes to `file` exactly as named; the old file stays intact until the new
// one is complete. Throws TarnockFileError naming the file.
void SaveLiteProject(const LiteProject& project, const std::filesystem::path& file);

// Reads a project from its bytes; `file` names it in errors. Refuses with
// TarnockFileError (LiteProjectNotReadable and what was found wrong) an
// unusable size, a stickman count above 10, a damaged background, truncated
// records and stickmen whose numbers no edit can make. Never touches a
// caller's project.
LiteProject ReadLiteProject(std::string_view bytes, const std::filesystem::path& file);
LiteProject LoadLiteProject(const std::filesystem::path& file);

} // namespace tarnocklite
