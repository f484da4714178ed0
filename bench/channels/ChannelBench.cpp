/*
 * Times keyed channels: reading a RealChannel and a QuatChannel step by step along their length,
 * and appending keys to a RealChannel. The playback cases fill the channel and call
 * updateInterpolator before the timed loop, so only valueAt and the clock step are measured.
 */
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 120.0f;

// One key per frame over the range, then playback from the start, one frame
// per iteration; the clock wraps round at the end.
void BM_RealChannelPlayback(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    QXData::RealChannel channel;
    // Keys lie four frames apart, so most reads fall between two keys. With 16 keys the last is at
    // 15 * 4 / 120 = 0.5, about 60 steps a pass.
    for (int i = 0; i < keys; ++i)
        channel.setKeyFrameAt(i * 4 * kFrame, std::sin(i * 0.1f));
    channel.updateInterpolator();
    const float end = channel.getEndTime();
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(channel.valueAt(time));
        time += kFrame;
        if (time > end)
            time = 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealChannelPlayback)->Arg(16)->Arg(1024)->Arg(65536);

void BM_QuatChannelPlayback(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    QXData::QuatChannel channel;
    for (int i = 0; i < keys; ++i) {
        // The cosine and sine of one half angle make a unit quaternion, which turns 0.1 radians
        // further at each key.
        const float half = i * 0.05f;
        channel.setKeyFrameAt(i * 4 * kFrame, QX::Vector4(std::cos(half), 0.0f, std::sin(half), 0.0f));
    }
    channel.updateInterpolator();
    const float end = channel.getEndTime();
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(channel.valueAt(time).data());
        time += kFrame;
        if (time > end)
            time = 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuatChannelPlayback)->Arg(16)->Arg(1024)->Arg(65536);

// Keys appended at the end, as recording a simulation does.
void BM_RealChannelRecording(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    // The channel is new in every iteration, so its construction and destruction are timed with
    // the appends.
    for (auto _ : state) {
        QXData::RealChannel channel;
        for (int i = 0; i < keys; ++i)
            channel.setKeyFrameAt(i * kFrame, float(i));
        benchmark::DoNotOptimize(channel.getNumKeys());
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_RealChannelRecording)->Arg(1024)->Arg(65536);

} // namespace
