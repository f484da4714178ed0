// A 100-frame animation at the default size exported to GIF through
// platform/gif under every option combination, beside giflib writing the
// same frames losslessly (each frame whole, with its exact colours) and
// beside what gifsicle -O2 makes of our plain file. The time to beat is
// giflib's; the size to beat is gifsicle's.
#include "tarnock/FrameDrawing.h"
#include "tarnock/TarnockProject.h"
#include "platform/gif/GifImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFrameCount = 100;

// Five figures walking across the picture.
const std::vector<platform::ui::Image>& Frames()
{
    // Drawn once, on the first call, and shared by every benchmark here, so all of them encode the
    // same pixels.
    static const std::vector<platform::ui::Image> kFrames = [] {
        TarnockProject project;
        std::vector<platform::ui::Image> out;
        for (int k = 0; k < kFrameCount; ++k) {
            TFigures frame;
            frame.SetCount(5);
            for (int i = 0; i < 5; ++i) {
                frame[i].SetFigureType(project.FigureTypes, 1);
                // Five figures 90 apart fill the 450 wide cycle evenly, each on its own row, and
                // move 4 to the right per frame. The last one (i = 4) is at 30 + 448 = 478 in
                // frame 22 and wraps to 30 + 452 % 450 = 32 in frame 23.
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
    return kFrames;
}

// Timed as a whole by PlatformGif: handing over the raw pixels, the chosen optimisations and the
// encoding.
std::string Export(bool merge, bool crop, bool palette)
{
    platform::gif::GifImage gif;
    for (const auto& f : Frames())
        gif.addFrame(f.width(), f.height(), f.scanLine(0), f.bytesPerLine(), 5);
    if (palette)
        gif.optimizeColorMap();
    gif.optimize(merge, crop, platform::gif::GifImage::MergeRule::WhenSmaller);
    return gif.encode();
}

// Arg bits: 1 merge, 2 crop, 4 palette.
void PlatformGif(benchmark::State& state)
{
    // Argument 5 is 1 + 4, so merge and palette without crop, labelled "M-P".
    const bool merge = state.range(0) & 1, crop = state.range(0) & 2, palette = state.range(0) & 4;
    // Draws the frames ahead of the loop; otherwise the first round would be charged for it.
    Frames();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = Export(merge, crop, palette);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(std::string(merge ? "M" : "-") + (crop ? "C" : "-") + (palette ? "P" : "-"));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(PlatformGif)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The write callback giflib calls for its output. UserData is the string passed to EGifOpen, and
// returning the full count tells giflib that the write succeeded; a smaller number would count as
// a failure.
int Append(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

// The frames as giflib takes them: indices into each frame's exact colours.
struct IndexedFrame {
    std::vector<GifColorType> colors;
    std::vector<GifByteType> indices;
};

const std::vector<IndexedFrame>& IndexedFrames()
{
    static const std::vector<IndexedFrame> kFrames = [] {
        std::vector<IndexedFrame> out;
        for (const auto& f : Frames()) {
            IndexedFrame frame;
            std::map<std::uint32_t, GifByteType> index;
            for (int y = 0; y < f.height(); ++y) {
                const std::uint8_t* row = f.scanLine(y);
                for (int x = 0; x < f.width(); ++x) {
                    // Pixels are three bytes with blue first, so the bytes 10 20 30 (hex) give the
                    // key 302010, red on top.
                    const std::uint32_t key = (std::uint32_t{row[3 * x + 2]} << 16) |
                                              (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
                    // emplace leaves a known colour's entry alone. For a new one the index is the
                    // table's size before the push, so the first colour gets 0.
                    auto [at, added] = index.emplace(key, static_cast<GifByteType>(frame.colors.size()));
                    if (added)
                        frame.colors.push_back(GifColorType{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                    frame.indices.push_back(at->second);
                }
            }
            // An index is one byte, so a 257th colour would have wrapped round to 0 and drawn
            // wrong pixels; the run stops before such a frame is used.
            if (frame.colors.size() > 256)
                std::abort(); // the animation is drawn in few colours
            out.push_back(std::move(frame));
        }
        return out;
    }();
    return kFrames;
}

// Measures giflib's encoding alone: the search for each frame's colours is done in IndexedFrames,
// before the loop.
void GiflibLossless(benchmark::State& state)
{
    const auto& frames = IndexedFrames();
    const int w = Frames()[0].width(), h = Frames()[0].height();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes;
        int error = 0;
        GifFileType* gif = EGifOpen(&bytes, Append, &error);
        // Selects GIF89a, the version that has the graphics control extension written for each
        // frame below.
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, w, h, 8, 0, nullptr);
        for (const IndexedFrame& f : frames) {
            // giflib accepts only colour maps whose size is a power of two. Five colours need 3
            // bits, so a table of 8; the three entries added by resize are black and no index
            // refers to them.
            const int tableSize = 1 << GifBitSize(std::max<int>(2, static_cast<int>(f.colors.size())));
            std::vector<GifColorType> table(f.colors);
            table.resize(static_cast<std::size_t>(tableSize));
            ColorMapObject* object = GifMakeMapObject(tableSize, table.data());
            GraphicsControlBlock gcb{};
            gcb.DelayTime = 5;
            // Has to be set explicitly: the zeroed block would otherwise declare colour 0
            // transparent.
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            EGifGCBToExtension(&gcb, extension);
            // Must precede the image descriptor, because the extension applies to the image that
            // follows it.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
            EGifPutImageDesc(gif, 0, 0, w, h, false, object);
            for (int y = 0; y < h; ++y)
                EGifPutLine(gif, const_cast<GifByteType*>(f.indices.data()) + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w);
            // EGifPutImageDesc keeps its own copy of the map, so this one is ours to free.
            GifFreeMapObject(object);
        }
        // Closing writes the trailer into the string, so the size is read only afterwards.
        EGifCloseFile(gif, &error);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(GiflibLossless)->Unit(benchmark::kMillisecond);

// Not timed: the size gifsicle's second optimisation level gives our plain
// file (whole frames, own colour tables), the figure Merge + Crop + Palette
// must not exceed.
void GifsicleO2(benchmark::State& state)
{
    // The process id keeps two runs at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("tarnock_gif_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto plain = folder / "plain.gif", optimised = folder / "o2.gif";
    {
        const std::string bytes = Export(false, false, false);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before gifsicle opens it.
        std::ofstream(plain, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string command = "gifsicle -O2 '" + plain.string() + "' -o '" + optimised.string() + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gifsicle is missing (scripts/install-deps installs it)");
            break;
        }
        size = std::filesystem::file_size(optimised);
    }
    // Reached after a failed command too, since the break only leaves the loop; size is then still
    // 0.
    std::filesystem::remove_all(folder);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(GifsicleO2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
