/*
 * Exports the stored frames of an animation, either as one animated GIF or as a numbered series of
 * BMP files. Both exports draw frame after frame into a single reused bitmap and report progress
 * as they go. The GIF is collected in memory, optimized and saved at the end, whereas each BMP is
 * written as soon as it is drawn.
 */
#include "tarnock/AnimationExport.h"

#include "tarnock/FileBytes.h"
#include "tarnock/FrameDrawing.h"
#include "platform/gif/GifImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <algorithm>

using platform::ui::Canvas;
using platform::ui::Image;

void WriteAnimatedGif(const FrameSource& frames, const GifSettings& settings, const std::filesystem::path& file,
                      const ExportProgress& progress)
{
    progress.show();
    try {
        platform::gif::GifImage gif;
        // One frame bitmap (and one shrunk bitmap) for the whole export.
        Image frame(frames.AnimationWidth(), frames.AnimationHeight());
        Image shrunk;
        // Integer division drops the remainder: a width of 101 with Shrink 2 gives 50.
        if (settings.Shrink >= 2)
            shrunk = Image(frames.AnimationWidth() / settings.Shrink, frames.AnimationHeight() / settings.Shrink);
        const int count = frames.FrameCount();
        for (int i = 0; i < count; ++i) {
            Canvas canvas(frame);
            frames.DrawExportFrame(canvas, i);
            const Image* added = &frame;
            if (settings.Shrink >= 2) {
                ShrinkBitmap(frame, shrunk, settings.Shrink);
                added = &shrunk;
            }
            // An empty bitmap has no first scan line to point to, so null is passed instead.
            gif.addFrame(added->width(), added->height(), added->empty() ? nullptr : added->scanLine(0),
                         added->bytesPerLine(), settings.Delay);
            // With 4 frames this reports 0, 25, 50 and 75. With no frames the loop body never
            // runs, so there is no division by zero.
            progress.setPosition(i * 100 / count);
            progress.processMessages();
        }
        if (settings.Palette)
            gif.optimizeColorMap();
        // Merge is there to make the file smaller: a frame is merged only where it does.
        gif.optimize(settings.Merge, settings.Crop, platform::gif::GifImage::MergeRule::WhenSmaller);
        gif.saveFile(file);
    } catch (...) {
        // The form is hidden before the same exception goes on to the caller.
        progress.hide();
        throw;
    }
    progress.hide();
}

std::string BitmapSeriesFileName(const std::string& name, int n, int last)
{
    // With last = 12 there are two digits, so n = 3 becomes "03". A negative last, as an empty
    // series would give, counts as 0 and needs one digit.
    const std::size_t digits = std::to_string(std::max(last, 0)).size();
    std::string number = std::to_string(n);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return name + number + ".bmp";
}

void WriteBitmapSeries(const FrameSource& frames, const std::string& name, const ExportProgress& progress)
{
    Image bitmap(frames.AnimationWidth(), frames.AnimationHeight());
    const int last = frames.FrameCount() - 1;
    progress.show();
    try {
        for (int n = 0; n <= last; ++n) {
            Canvas canvas(bitmap);
            frames.DrawExportFrame(canvas, n);
            WriteFileBytes(BitmapSeriesFileName(name, n, last), bitmap.saveBmp());
            progress.setPosition(n * 100 / (last + 1));
        }
    } catch (...) {
        progress.hide();
        throw;
    }
    progress.hide();
}
