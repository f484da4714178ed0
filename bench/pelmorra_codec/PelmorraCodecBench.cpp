// Encode and decode throughput of the 1-bit frame codec on a 1024 x 1024
// frame, for a drawing-like frame (long runs) and for noise (worst case).
#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/CLzwDecoder.h"
#include "pelmorra/CLzwEncoder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Must stay a compile-time constant: size_t{kSize} below would otherwise be a narrowing error.
constexpr int kSize = 1024;

CFrameBitmap makeFrame(bool noise)
{
    CFrameBitmap frame(kSize, kSize);
    // The fixed seed gives encode and decode the same noise frame on each run, so their figures
    // can be compared.
    std::mt19937 rng(42);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Outlines of circles on white stand for a drawing.
            const int dx = x % 128 - 64, dy = y % 128 - 64;
            const int r2 = dx * dx + dy * dy;
            // Black where the distance from the tile's centre lies strictly between 40 and 44: x =
            // 106, y = 64 gives dx = 42, dy = 0, r2 = 1764, inside 1600 to 1936.
            const bool white = noise ? (rng() & 1) != 0 : !(r2 > 40 * 40 && r2 < 44 * 44);
            frame.SetPixel(x, y, white);
        }
    return frame;
}

void encode(benchmark::State& state)
{
    const CFrameBitmap frame = makeFrame(state.range(0) != 0);
    CLzwEncoder encoder;
    // Declared outside the loop because its size is read after it.
    std::vector<uint8_t> codes;
    for (auto _ : state) {
        encoder.encode(frame.bits(), size_t{kSize} * kSize, kSize, 1, codes);
        benchmark::DoNotOptimize(codes.data());
    }
    // Counts the frame's bytes, not the stream's, so both directions report throughput on one
    // scale.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.bits().size()));
    state.counters["stream_bytes"] = static_cast<double>(codes.size());
}

void decode(benchmark::State& state)
{
    const CFrameBitmap frame = makeFrame(state.range(0) != 0);
    CLzwEncoder encoder;
    std::vector<uint8_t> codes;
    // Encoded once before the loop, so only decoding is timed.
    encoder.encode(frame.bits(), size_t{kSize} * kSize, kSize, 1, codes);
    CLzwDecoder decoder;
    std::vector<uint8_t> out(frame.bits().size());
    for (auto _ : state) {
        decoder.decode(codes, kSize, 2, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Checks the last iteration's output, outside the timed loop.
    if (out != std::vector<uint8_t>(frame.bits().begin(), frame.bits().end()))
        state.SkipWithError("decoded frame differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.bits().size()));
}

} // namespace

// Argument 0 picks the circles, 1 the noise.
BENCHMARK(encode)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMillisecond);
