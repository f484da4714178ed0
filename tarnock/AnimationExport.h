#pragma once

#include "tarnock/ExportProgress.h"

#include <filesystem>
#include <string>

namespace platform::ui {
class Canvas;
}

// The stored frames of an animation as the exports see them. Both builds'
// main windows provide it, so one GIF and one bitmap export serve both.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int AnimationWidth() const = 0;
    virtual int AnimationHeight() const = 0;
    virtual int FrameCount() const = 0;
    // Stored frame `index` at zoom 1 (background and figures, no handles)
    // onto a canvas of the animation size.
    virtual void DrawExportFrame(platform::ui::Canvas& canvas, int index) const = 0;
};

// What the GIF options form works on: the frames, the base name chosen in
// the save dialog, and the progress form.
class GifExportHost : public FrameSource {
public:
    virtual const std::string& GifFileName() const = 0;
    virtual void ClearGifFileName() = 0;
    virtual const ExportProgress& ExportProgressForm() const = 0;
};

struct GifSettings {
    int Delay = 1;  // hundredths of a second
    int Shrink = 1; // 1 keeps the size, s ≥ 2 divides both sides by s
    bool Merge = true;
    bool Crop = true;
    bool Palette = true;
};

// Every stored frame as one animated GIF looping forever, shrunk by the box
// filter when Shrink ≥ 2, written whole to `file` or not at all. Shows the
// progress form for the time it works (letting window messages run after
// each frame); throws, after hiding it, when the file cannot be written.
void WriteAnimatedGif(const FrameSource& frames, const GifSettings& settings, const std::filesystem::path& file,
                      const ExportProgress& progress);

// The name of bitmap n of a series whose last number is `last`: `name` and
// n padded with zeros to the digits of `last`, then ".bmp".
std::string BitmapSeriesFileName(const std::string& name, int n, int last);
// Every stored frame as a 24-bit BMP file of BitmapSeriesFileName, replacing
// files of those names. Stops at the first file that cannot be written and
// throws its TarnockFileError, after hiding the progress form.
void WriteBitmapSeries(const FrameSource& frames, const std::string& name, const ExportProgress& progress);
