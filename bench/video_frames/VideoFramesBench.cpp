// The video plane's picture for a frame of a 640 x 480 Cinepak movie, drawn
// into 256 x 256 (AVIIO::getVideoFrame), beside the movie layer's decoder
// alone and the decoder with the scaler.

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/AVIIO.h"
#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/CompressionOptions.h"
#include "platform/video/FrameScaler.h"
#include "platform/video/MovieReader.h"
#include "platform/video/MovieWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::video::BitmapInfoHeader;

constexpr std::int32_t kMovieWidth = 640;
constexpr std::int32_t kMovieHeight = 480;
constexpr std::int32_t kPlaneSide = 256;
// The benchmarks wrap their frame index at this count, so they ask for frames 0 to 24.
constexpr std::int32_t kMovieFrames = 25;
constexpr std::uint32_t kMovieRate = 25;

// A movie written once per run, with moving ramps so the codec has work.
class BenchMovie {
public:
    BenchMovie()
    {
        std::random_device seed;
        // The random suffix keeps runs that overlap in time from sharing a folder, since each one
        // deletes its own at the end.
        m_folder = std::filesystem::temp_directory_path() / ("kestrova-bench-video-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        m_path = m_folder / "plane.avi";
        write();
    }
    // Runs at program exit, because the one instance is a function's static. The error_code
    // overload reports a failed removal through its argument instead of throwing out of the
    // destructor.
    ~BenchMovie()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    // The header comes first because it supplies both the format bytes given to the writer and the
    // size of the pixel buffer. Any step that fails throws, so no benchmark goes on with a movie
    // that was reported as unwritten.
    void write()
    {
        using namespace platform::video;
        const BitmapInfoHeader header = BitmapInfoHeader::trueColour(kMovieWidth, kMovieHeight);
        std::vector<std::uint8_t> format(BitmapInfoHeader::kSize);
        header.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(format.data(), BitmapInfoHeader::kSize));
        MovieWriter writer;
        VideoStreamHeader stream;
        stream.rate = kMovieRate;
        stream.length = kMovieFrames;
        stream.width = kMovieWidth;
        stream.height = kMovieHeight;
        // The short-circuit keeps the order: file, stream, compression, then frame format, and the
        // first failure stops the rest.
        if (!writer.openFile(m_path) || !writer.createVideoStream(stream) || !writer.makeCompressedStream({})
            || !writer.setFrameFormat(format))
            throw std::runtime_error("the benchmark's movie cannot be written");
        // One buffer serves all frames; the loops below overwrite each pixel's three bytes every
        // time.
        std::vector<std::uint8_t> rows(header.imageSize);
        const std::size_t rowBytes = header.rowBytes();
        for (std::int32_t frame = 0; frame < kMovieFrames; ++frame) {
            for (std::int32_t y = 0; y < kMovieHeight; ++y)
                for (std::int32_t x = 0; x < kMovieWidth; ++x) {
                    // Rows are stepped by rowBytes, not by width times 3, so padding at a row's
                    // end would be skipped. With rows of 1920 bytes, pixel (2, 1) starts at 1920 +
                    // 6 = 1926.
                    std::uint8_t* p = rows.data() + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
                    // The cast wraps at 256: x = 300 in frame 10 gives 380, stored as 124. The
                    // ramp moves by 8 a frame, so successive pictures differ.
                    p[0] = static_cast<std::uint8_t>(x + frame * 8);
                    p[1] = static_cast<std::uint8_t>(y);
                    p[2] = static_cast<std::uint8_t>((x ^ y) + frame);
                }
            if (!writer.writeFrame(frame, rows, true))
                throw std::runtime_error("the benchmark's movie cannot be written");
        }
        if (!writer.close())
            throw std::runtime_error("the benchmark's movie cannot be written");
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

const BenchMovie& movie()
{
    // Built on the first call and shared by every benchmark after it. The callers ask for it
    // before their timed loops, so writing the movie is not measured.
    static const BenchMovie kMovie;
    return kMovie;
}

void BM_AVIIOGetVideoFrame(benchmark::State& state)
{
    FrameBuffer buffer;
    buffer.setFrameRate(static_cast<float>(kMovieRate));
    AVIIO io;
    io.setVideoWidth(kPlaneSide);
    io.setVideoHeight(kPlaneSide);
    ImportRequest request;
    // The request holds a plain pointer to the iterator obtained from the buffer, so the buffer
    // has to stay alive through the import.
    request.cursor = &buffer.getRecordIterator();
    io.importMotion(movie().path().string(), request);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(io.getVideoFrame(frame));
        // Frames are requested in playing order; after frame 24 comes 0, so one request in 25
        // jumps back to the start.
        frame = (frame + 1) % kMovieFrames;
    }
}
BENCHMARK(BM_AVIIOGetVideoFrame);

void BM_DecoderAlone(benchmark::State& state)
{
    platform::video::MovieReader reader;
    // Opening is done before the loop, and a failure ends the benchmark with an error before
    // anything is timed.
    if (!reader.open(movie().path(), platform::video::MovieAccess::Read) || !reader.openDecoder()) {
        state.SkipWithError("the movie does not open");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.decodeFrame(frame));
        frame = (frame + 1) % kMovieFrames;
    }
}
BENCHMARK(BM_DecoderAlone);

void BM_DecoderAndScaler(benchmark::State& state)
{
    platform::video::MovieReader reader;
    platform::video::FrameScaler scaler;
    // The scaler is set up once for 640 x 480 to 256 x 256, so the loop pays for scaling but not
    // for this preparation.
    if (!reader.open(movie().path(), platform::video::MovieAccess::Read) || !reader.openDecoder()
        || !scaler.configure(kMovieWidth, kMovieHeight, kPlaneSide, kPlaneSide)) {
        state.SkipWithError("the movie does not open");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // The reader's bitmap is handed to the scaler only after the decode of this frame
        // succeeded.
        if (reader.decodeFrame(frame))
            benchmark::DoNotOptimize(scaler.scale(reader.frameBitmap()));
        frame = (frame + 1) % kMovieFrames;
    }
}
BENCHMARK(BM_DecoderAndScaler);

} // namespace
