// A 100-frame animation at the default size exported to GIF through
// platform/gif (with and without the optimisations), beside giflib's own
// encoder (median-cut reduction and whole frames) on the same frames.
#include "tarnock/FrameDrawing.h"
#include "tarnock/TarnockProject.h"
#include "platform/gif/GifImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <string>
#include <vector>

namespace {

constexpr int FrameCount = 100;

// Five figures walking across the picture.
const std::vector<platform::ui::Image>& Frames()
{
    static const std::vector<platform::ui::Image> frames = [] {
        TarnockProject project;
        std::vector<platform::ui::Image> out;
        for (int k = 0; k < FrameCount; ++k) {
            TFigures frame;
            frame.SetCount(5);
            for (int i = 0; i < 5; ++i) {
                frame[i].SetFigureType(project.FigureTypes, 1);
                frame[i].PlaceHandles(project.FigureTypes, {static_cast<float>(30 + (k * 4 + i * 90) % 450),
                                                            static_cast<float>(150 + i * 40)});
            }
            platform::ui::Image picture(project.AnimationWidth, project.AnimationHeight);
            platform::ui::Canvas canvas(picture);
            DrawFrameScaled(canvas, project, frame, 1.0f);
            out.push_back(std::move(picture));
        }
        return out;
    }();
    return frames;
}

void PlatformGif(benchmark::State& state)
{
    const bool optimised = state.range(0) != 0;
    const auto& frames = Frames();
    std::size_t size = 0;
    for (auto _ : state) {
        platform::gif::GifImage gif;
        for (const auto& f : frames)
            gif.addFrame(f.width(), f.height(), f.scanLine(0), f.bytesPerLine(), 5);
        if (optimised) {
            gif.optimizeColorMap();
            gif.optimize(true, true);
        }
        const std::string bytes = gif.encode();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(PlatformGif)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int Append(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

void GiflibOwnEncoder(benchmark::State& state)
{
    const auto& frames = Frames();
    const int w = frames[0].width(), h = frames[0].height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes;
        int error = 0;
        GifFileType* gif = EGifOpen(&bytes, Append, &error);
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, w, h, 8, 0, nullptr);
        for (const auto& f : frames) {
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* row = f.scanLine(y);
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                    blue[i] = row[3 * x];
                    green[i] = row[3 * x + 1];
                    red[i] = row[3 * x + 2];
                }
            }
            int colours = 256;
            GifColorType map[256];
            GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colours, red.data(), green.data(),
                              blue.data(), indices.data(), map);
            ColorMapObject* object = GifMakeMapObject(256, map);
            GraphicsControlBlock gcb{};
            gcb.DelayTime = 5;
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            EGifGCBToExtension(&gcb, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
            EGifPutImageDesc(gif, 0, 0, w, h, false, object);
            for (int y = 0; y < h; ++y)
                EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w);
            GifFreeMapObject(object);
        }
        EGifCloseFile(gif, &error);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(GiflibOwnEncoder)->Unit(benchmark::kMillisecond);

} // namespace
