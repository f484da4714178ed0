#pragma once

#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigures.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The picture behind every frame: a 24-bit bitmap of the animation size,
// white unless a picture was loaded. A JPEG background keeps the file's
// compressed bytes so that saving writes them back unchanged.
struct Background {
    platform::ui::Image Bitmap;
    bool Present = false;
    bool FromJpeg = false;
    std::string JpegBytes;

    // White, of the given size; no picture.
    void Clear(int width, int height);

    // Gives the picture a new animation size: its top-left part is kept and
    // any new area is white. A stored JPEG no longer matches what is shown,
    // so it is dropped and saving writes the picture itself.
    void Resize(int width, int height);

    // A background picture from a BMP or a JPEG file. Throws
    // TarnockFileError naming the file when it cannot be read as that kind.
    static Background FromBmpFile(const std::filesystem::path& file);
    static Background FromJpegFile(const std::filesystem::path& file);
    // A background picture from a BMP or a JPEG file, whichever its first
    // bytes say it is, whatever its name.
    static Background FromPictureFile(const std::filesystem::path& file);
};

// The refusal of a picture that is neither a BMP nor a JPEG file.
inline constexpr const char* kNotBmpOrJpeg = "the file is neither a BMP nor a JPEG picture";

// Everything a project file holds: the animation size, the background, the
// figure-type table with the names of its entries, and the stored frames.
struct TarnockProject {
    static constexpr int kDefaultWidth = 506;
    static constexpr int kDefaultHeight = 415;

    std::int32_t AnimationWidth = kDefaultWidth;
    std::int32_t AnimationHeight = kDefaultHeight;
    Background Back;
    FigureTypeTable FigureTypes;
    std::vector<TFigures> Frames;

    // A white background of the default size (or none, for readers that set
    // their own), the built-in types, no frames.
    explicit TarnockProject(bool whiteBackground = true);
};
