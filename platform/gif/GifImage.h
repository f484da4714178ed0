#pragma once

#include "platform/gif/IndexStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::gif {

// Thrown for frames that do not fit the animation and for files that cannot
// be written (the message names the file).
class GifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An animated GIF built frame by frame from 24-bit pictures. Each frame is
// reduced to at most 256 colours when added (exactly when it has no more).
// The first frame carries the looping extension (loop forever) before its
// delay. The optimisations only change how frames are stored, never what is
// shown.
class GifImage {
public:
    // The largest delay a GIF can hold, in hundredths of a second.
    static constexpr int kMaxDelay = 65535;

    struct Color {
        std::uint8_t red = 0, green = 0, blue = 0;
        bool operator==(const Color&) const = default;
    };

    // Adds a frame from rows of 3-byte pixels in blue, green, red order, top
    // row first, `stride` bytes apart. Every frame has the first frame's
    // size. The delay is in hundredths of a second, limited to 0..MaxDelay.
    void addFrame(int width, int height, const std::uint8_t* pixels, std::size_t stride, int delay);

    // Which frames Merge stores merged: every frame that has an unchanged
    // pixel, or only those that come out smaller merged than whole.
    enum class MergeRule { EveryFrame, WhenSmaller };

    // One colour table for the whole image, used when the colours of all
    // frames (and a transparent entry when merging needs one) fit in 256.
    void optimizeColorMap() { m_globalPalette = true; }
    // Merge: a frame stores only the pixels that changed from the previous
    // one, the rest transparent. Crop: a frame is stored as the rectangle
    // that changed.
    void optimize(bool merge, bool crop, MergeRule rule = MergeRule::EveryFrame)
    {
        m_merge = merge;
        m_crop = crop;
        m_mergeRule = rule;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    // The colours a frame shows after reduction, row by row.
    std::vector<Color> framePixels(int frame) const;

    // The complete GIF file.
    std::string encode() const;
    // Writes the file whole or not at all; throws GifError naming the file
    // when it cannot be written.
    void saveFile(const std::filesystem::path& file) const;

private:
    struct Frame {
        std::vector<Color> palette;
        // Width × height palette indices in m_indices; left uninitialised
        // until the frame is converted, as every one is written then.
        std::uint8_t* indices = nullptr;
        int delay = 0;
    };

    // What encode()'s stages hand on to each other (defined in GifImage.cpp).
    struct Layout;
    struct ColorTable;
    struct ImageData;

    // The stages of encode(), in the order it runs them.
    // Where every frame differs from the one before, in palette indices.
    std::vector<Layout> layOutFrames() const;
    // One table for all frames when their colours fit.
    ColorTable chooseGlobalTable(const std::vector<Layout>& layouts) const;
    // Which frames are stored merged, with the LZW image data made on the way.
    ImageData chooseMergedFrames(std::vector<Layout>& layouts, ColorTable& table) const;
    // The signature, the logical screen and the global table.
    std::string writeHeader(const ColorTable& table, const ImageData& data) const;
    // Each frame's extensions, image descriptor, table and image data, then
    // the trailer.
    void writeFrames(std::string& bytes, const std::vector<Layout>& layouts, const ColorTable& table,
                     ImageData& data) const;

    // Merge's WhenSmaller rule: each frame takes the smaller of its two forms.
    void mergeWhenSmaller(std::vector<Layout>& layouts, ColorTable& table, ImageData& data) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Frame> m_frames;
    IndexStore m_indices;
    bool m_globalPalette = false;
    bool m_merge = false;
    bool m_crop = false;
    MergeRule m_mergeRule = MergeRule::EveryFrame;
};

} // namespace platform::gif
