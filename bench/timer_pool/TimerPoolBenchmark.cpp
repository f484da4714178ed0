// How evenly the periodic timer ticks at 1 ms, and what a pooled 64-byte
// block costs against the general heap.

#include "base/core/containers/BlockPool.h"
#include "base/core/containers/MatrixHandle.h"
#include "base/core/threads/Timer.h"

#include "platform/os/Event.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records the time of each tick until it has enough.
class Stamper : public Tickable {
public:
    explicit Stamper(std::size_t ticks) { m_stamps.reserve(ticks + 1); m_wanted = ticks + 1; }

    bool tick() override
    {
        m_stamps.push_back(Clock::now());
        return m_stamps.size() < m_wanted;
    }

    const std::vector<Clock::time_point>& stamps() const { return m_stamps; }

private:
    std::vector<Clock::time_point> m_stamps;
    std::size_t m_wanted;
};

// Ticks a 1 ms timer 500 times per iteration. Jitter is the distance of
// each tick from the nearest point of the 1 ms grid that starts at the first
// tick; a late tick makes the timer skip grid points rather than burst, and
// those are counted apart.
void BM_TimerTickJitter1ms(benchmark::State& state)
{
    constexpr std::size_t kTicks = 500;
    double sumAbs = 0;
    double sumSquares = 0;
    double worst = 0;
    std::size_t samples = 0;
    std::size_t skipped = 0;
    for (auto _ : state) {
        Stamper stamper(kTicks);
        Timer timer;
        timer.configure(1, &stamper, 0);
        timer.runAndWait();
        const auto& stamps = stamper.stamps();
        long previousSlot = 0;
        for (std::size_t i = 1; i < stamps.size(); ++i) {
            const double elapsedUs = std::chrono::duration<double, std::micro>(stamps[i] - stamps[0]).count();
            const long slot = std::lround(elapsedUs / 1000.0);
            const double offsetUs = elapsedUs - 1000.0 * static_cast<double>(slot);
            if (slot > previousSlot + 1)
                skipped += static_cast<std::size_t>(slot - previousSlot - 1);
            previousSlot = slot;
            sumAbs += std::abs(offsetUs);
            sumSquares += offsetUs * offsetUs;
            worst = std::max(worst, std::abs(offsetUs));
            ++samples;
        }
    }
    const double n = samples ? static_cast<double>(samples) : 1.0;
    state.counters["mean_abs_jitter_us"] = sumAbs / n;
    state.counters["rms_jitter_us"] = std::sqrt(sumSquares / n);
    state.counters["max_jitter_us"] = worst;
    state.counters["skipped_ticks"] = static_cast<double>(skipped);
}
BENCHMARK(BM_TimerTickJitter1ms)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kBatch = 256;

// Takes a batch of blocks and gives them back, as the runtime does with
// the matrices of a frame.
void BM_BlockPoolAllocFree(benchmark::State& state)
{
    static BlockPool pool(64, 256);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (auto& block : blocks)
            block = pool.allocate();
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            pool.free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BlockPoolAllocFree)->ThreadRange(1, 4);

void BM_NewDeleteAllocFree(benchmark::State& state)
{
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (auto& block : blocks)
            block = ::operator new(64, std::align_val_t(64));
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            ::operator delete(block, std::align_val_t(64));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDeleteAllocFree)->ThreadRange(1, 4);

// Whole matrices: a pooled handle against a heap array of sixteen floats,
// both starting as the identity.
void BM_MatrixHandleMakeDrop(benchmark::State& state)
{
    for (auto _ : state) {
        MatrixHandle m;
        benchmark::DoNotOptimize(m.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixHandleMakeDrop)->ThreadRange(1, 4);

void BM_HeapMatrixMakeDrop(benchmark::State& state)
{
    for (auto _ : state) {
        auto* m = new float[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        benchmark::DoNotOptimize(m);
        delete[] m;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeapMatrixMakeDrop)->ThreadRange(1, 4);

} // namespace
