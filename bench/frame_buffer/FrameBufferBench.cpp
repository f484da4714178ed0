/*
 * Times the recording and playback of a frame buffer under the load of one made-up character,
 * beside plain copies of the same number of bytes. A Part offers live values of six kinds;
 * Character registers its parts with a FrameBuffer in its constructor, which has to happen before
 * recording. Character::record then changes the parts and has the buffer's record iterator store
 * them, frame by frame, while playback reads through the visible iterator. The benchmarks count
 * frames as items and derive their byte rates from the shared kFrameBytes.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// About what one character registers: a transform per body part and joint,
// the draw-mode bits of their render objects, and a few vectors, reals,
// flags and script values.
constexpr int kTransforms = 64;
// None of the counts below may exceed kTransforms: Character makes kTransforms parts and registers
// the first so many for each kind, indexing the vector with no bounds check.
constexpr int kVectors = 16;
constexpr int kReals = 16;
constexpr int kUnsignedInts = 64;
constexpr int kBools = 8;
constexpr int kValuePtrs = 8;

class Part : public HasBufferedTM, public HasBufferedVector, public HasBufferedPReal,
             public HasBufferedUnsignedInt, public HasBufferedBool, public HasBufferedValuePtr {
public:
    void fillTM(QX::Matrix4& matrix) override { matrix = transform; }
    QX::Matrix4& getTMToBuffer() override { return transform; }
    const QX::Matrix4& getTMToBufferConst() override { return transform; }
    // In these pairs the fill call copies the live value out and the apply call copies a given one
    // back in; the parameter type alone selects the kind.
    void fillBufferedValue(QX::Vector3& out) override { out = vector; }
    void applyBufferedValue(const QX::Vector3& value) override { vector = value; }
    void fillBufferedValue(float& out) override { out = real; }
    void applyBufferedValue(const float& value) override { real = value; }
    void fillBufferedValue(std::uint32_t& out) override { out = bits; }
    void applyBufferedValue(const std::uint32_t& value) override { bits = value; }
    void fillBufferedValue(bool& out) override { out = flag; }
    void applyBufferedValue(const bool& value) override { flag = value; }
    void fillBufferedValue(ExprParser::ValuePtr& out) override { out = value; }
    void applyBufferedValue(const ExprParser::ValuePtr& stored) override { value = stored; }

    // A step of the simulation: every value changes.
    void advance(int frame)
    {
        transform(3, 0) = static_cast<float>(frame);
        vector[1] = static_cast<float>(frame);
        real = static_cast<float>(frame) * 0.5f;
        bits = static_cast<std::uint32_t>(frame);
        flag = (frame & 1) != 0;
    }

    QX::Matrix4 transform;
    QX::Vector3 vector;
    float real = 0.0f;
    std::uint32_t bits = 0;
    bool flag = false;
    // Stays at 1.0f in every frame, as advance sets only the other five members.
    ExprParser::ValuePtr value{1.0f};
};

struct Character {
    Character()
    {
        for (int i = 0; i < kTransforms; ++i)
            parts.push_back(std::make_unique<Part>());
        // Part 0 ends up registered for all six kinds, part 10 for four and part 20 for two, its
        // transform and its bits.
        for (int i = 0; i < kTransforms; ++i)
            buffer.registerTM(parts[static_cast<std::size_t>(i)].get());
        for (int i = 0; i < kVectors; ++i)
            buffer.registerVector(parts[static_cast<std::size_t>(i)].get());
        for (int i = 0; i < kReals; ++i)
            buffer.registerPReal(parts[static_cast<std::size_t>(i)].get());
        for (int i = 0; i < kUnsignedInts; ++i)
            buffer.registerUnsignedInt(parts[static_cast<std::size_t>(i)].get());
        for (int i = 0; i < kBools; ++i)
            buffer.registerBool(parts[static_cast<std::size_t>(i)].get());
        for (int i = 0; i < kValuePtrs; ++i)
            buffer.registerValuePtr(parts[static_cast<std::size_t>(i)].get());
    }

    void record(int frames)
    {
        FrameBufferIterator& record = buffer.getRecordIterator();
        // Numbering starts at 1 on each call, so BM_RerecordFrames writes the same values again.
        // The parts are advanced before recordNextFrame, or the frame would hold the previous
        // step's values.
        for (int frame = 1; frame <= frames; ++frame) {
            for (auto& part : parts)
                part->advance(frame);
            record.recordNextFrame();
        }
    }

    std::vector<std::unique_ptr<Part>> parts;
    // Declared after parts, so it is destroyed first, while the parts registered with it by
    // address still exist.
    FrameBuffer buffer;
};

// The bytes one frame holds, laid out as the buffer's tables are.
constexpr std::size_t kFrameBytes = kTransforms * sizeof(QX::Matrix4) + kVectors * sizeof(QX::Vector3) +
                                    kReals * sizeof(float) + kUnsignedInts * sizeof(std::uint32_t) + kBools +
                                    kValuePtrs * sizeof(ExprParser::ValuePtr);

void BM_RecordFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Built with the clock stopped, so registration is not timed. The destructor runs at the
        // end of the loop body, after ResumeTiming, so tearing the buffer down is part of the
        // time.
        Character character;
        state.ResumeTiming();
        character.record(frames);
        benchmark::DoNotOptimize(character.buffer.getNumFrames());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * frames * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(BM_RecordFrames)->Arg(300);

// Rewriting frames that already exist, as recording again from the middle
// does: no frame is allocated.
void BM_RerecordFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    Character character;
    character.record(frames);
    for (auto _ : state) {
        // The record iterator belongs to the buffer and keeps its place between calls to record,
        // so without this step recording would carry on from where the last run ended.
        character.buffer.getRecordIterator().goToStart();
        character.record(frames);
        benchmark::DoNotOptimize(character.buffer.getNumFrames());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * frames * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(BM_RerecordFrames)->Arg(300);

// Playback: the visible iterator steps through every frame and every value
// is read.
void BM_ReplayFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    Character character;
    character.record(frames);
    FrameBufferIterator& visible = character.buffer.getVisibleIterator();
    for (auto _ : state) {
        float sum = 0.0f;
        // This already stands on a frame to read, hence the do loop: read first, then step, until
        // the step reports false.
        visible.goToStartAndStep();
        do {
            // A frame recorded after advance(5) adds 64 * 5 + 16 * 5 + 16 * 2.5 + 64 * 5 + 8 = 768
            // to the sum in the loops below.
            for (int i = 0; i < kTransforms; ++i)
                sum += visible.getBufferedTM(i)(3, 0);
            for (int i = 0; i < kVectors; ++i)
                sum += visible.getBufferedVector3(i)[1];
            for (int i = 0; i < kReals; ++i)
                sum += visible.getBufferedReal(i);
            for (int i = 0; i < kUnsignedInts; ++i)
                sum += static_cast<float>(visible.getBufferedUnsignedInt(i));
            for (int i = 0; i < kBools; ++i)
                sum += visible.getBufferedBool(i) ? 1.0f : 0.0f;
            for (int i = 0; i < kValuePtrs; ++i)
                benchmark::DoNotOptimize(visible.getBufferedValuePtr(i));
        } while (visible.goOneStepForwardUnbounded());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * frames * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(BM_ReplayFrames)->Arg(300);

// The floor: copying the same bytes per frame into and out of a flat
// array.
void BM_MemcpyFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::vector<unsigned char> live(kFrameBytes, 1);
    std::vector<unsigned char> store(kFrameBytes * static_cast<std::size_t>(frames));
    std::vector<unsigned char> out(kFrameBytes);
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame)
            std::memcpy(store.data() + kFrameBytes * static_cast<std::size_t>(frame), live.data(), kFrameBytes);
        for (int frame = 0; frame < frames; ++frame)
            std::memcpy(out.data(), store.data() + kFrameBytes * static_cast<std::size_t>(frame), kFrameBytes);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler assume that memory reachable from elsewhere may be read here, so it
        // has to carry out the pending writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // Doubled because each frame's bytes are copied twice, in and out; the items still count a
    // frame once.
    state.SetBytesProcessed(state.iterations() * frames * static_cast<std::int64_t>(kFrameBytes) * 2);
}
BENCHMARK(BM_MemcpyFrames)->Arg(300);

} // namespace
