/*
 * Rebuilds the full pictures of a GIF for tests: giflib reads the whole file, then each stored
 * image is painted onto one canvas that lasts through the loop, and its state is kept after each
 * one. A file giflib cannot read fails the current test and yields no frames, so check the count
 * before indexing.
 */
#pragma once

#include "platform/ui/Image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// What a viewer shows after each frame of a GIF file, decoded by giflib.
struct ShownGif {
    int width = 0, height = 0;
    std::vector<platform::ui::Image> frames;
    // In hundredths of a second, the GIF unit; entry k belongs to frames[k].
    std::vector<int> delays;
};

inline ShownGif Decode(const std::filesystem::path& file)
{
    ShownGif out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read " << file;
        DGifCloseFile(gif, nullptr);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    platform::ui::Image canvas(gif->SWidth, gif->SHeight);
    for (int k = 0; k < gif->ImageCount; ++k) {
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, k, &gcb);
        const SavedImage& image = gif->SavedImages[k];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                // Pixels are numbered within the image's own rectangle: with Width 10, x 3 and y 2
                // read entry 23.
                const int index = image.RasterBits[y * d.Width + x];
                if (index != gcb.TransparentColor)
                    canvas.setPixel(d.Left + x, d.Top + y,
                                    platform::ui::Color{map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue});
            }
        out.frames.push_back(canvas);
        out.delays.push_back(gcb.DelayTime);
    }
    DGifCloseFile(gif, nullptr);
    return out;
}
