/*
 * Checks which blocks a BlockPool hands out and how MatrixHandle keeps sixteen floats in such a
 * block. Most pool tests compare addresses, so the order of their allocate and free calls is part
 * of what they check: untouched blocks come in ascending order, freed ones last in, first out. The
 * threaded tests move blocks between threads and let a thread outlive its pool. The handle tests
 * build on the same reuse order to recognise a block that was given back.
 */
#include "base/core/containers/BlockPool.h"
#include "base/core/containers/MatrixHandle.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Addresses are compared as integers because ordering or subtracting pointers into separate chunks
// has no defined result.
std::uintptr_t address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// The ones sit at indexes 0, 5, 10 and 15, so the values read the same by rows and by columns.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares exactly, without a tolerance. The array reference admits only a sixteen-value array;
// the block must have as many readable floats.
bool holds(const float* block, const float (&values)[16])
{
    return std::equal(values, values + 16, block);
}

} // namespace

TEST(BlockPool, ChunkBlocksAreContiguousAlignedAndTakenInAddressOrder)
{
    struct Case {
        std::size_t size, perChunk, alignment, stride;
    };
    // The stride is the size rounded up to the alignment: 12 at 16 gives 16, and 100 at 32 gives
    // 128.
    for (const Case& c : {Case{64, 256, 64, 64}, Case{64, 32, 16, 64}, Case{12, 32, 16, 16},
                          Case{1, 8, 8, 8}, Case{100, 4, 32, 128}}) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.perChunk << "/" << c.alignment);
        BlockPool pool(c.size, c.perChunk, c.alignment);
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < c.perChunk; ++i)
            blocks.push_back(pool.allocate());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(address(blocks[i]) % c.alignment, 0u);
            // For 100/4/32 the blocks must start 0, 128, 256 and 384 bytes after the first.
            EXPECT_EQ(address(blocks[i]), address(blocks[0]) + i * c.stride);
        }
        for (void* block : blocks)
            pool.free(block);
    }
}

TEST(BlockPool, ObtainsANewChunkOnlyWhenEveryBlockIsTaken)
{
    BlockPool pool(64, 256);
    std::vector<void*> blocks;
    // One block more than a chunk holds, so the last one forces a second chunk.
    for (int i = 0; i < 257; ++i)
        blocks.push_back(pool.allocate());
    const std::uintptr_t first = address(blocks[0]);
    const std::uintptr_t extra = address(blocks[256]);
    // The first chunk spans 256 * 64 = 16384 bytes. The second may lie on either side of it, since
    // the heap promises no order.
    EXPECT_TRUE(extra < first || extra >= first + 256 * 64) << "the 257th block lies outside the first chunk";
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    // The second chunk serves the following blocks in address order too.
    void* next = pool.allocate();
    EXPECT_EQ(address(next), extra + 64);
    pool.free(next);
    for (void* block : blocks)
        pool.free(block);
}

TEST(BlockPool, ReusesTheLastFreedBlockFirst)
{
    BlockPool pool(64, 256);
    void* a = pool.allocate();
    void* b = pool.allocate();
    void* c = pool.allocate();
    pool.free(b);
    EXPECT_EQ(pool.allocate(), b);
    // a is freed before c, so c must come back first and a second.
    pool.free(a);
    pool.free(c);
    EXPECT_EQ(pool.allocate(), c);
    EXPECT_EQ(pool.allocate(), a);
    // Both freed blocks are in use again, so this one has to come from the untouched part, which
    // begins right after c.
    void* d = pool.allocate();
    EXPECT_EQ(address(d), address(c) + 64) << "then the chunk's untouched blocks";
}

TEST(BlockPool, FreeingNullChangesNothing)
{
    BlockPool pool(64, 256);
    void* a = pool.allocate();
    pool.free(nullptr);
    // Had the null been kept as a free block, this call would return it instead of the second
    // block of the chunk.
    EXPECT_EQ(address(pool.allocate()), address(a) + 64);
}

TEST(BlockPool, RefusesUnusableShapes)
{
    EXPECT_THROW(BlockPool(0, 32), std::invalid_argument);
    EXPECT_THROW(BlockPool(64, 0), std::invalid_argument);
    // 48 is not a power of two; 2 on the next line is one, but is smaller than a pointer.
    EXPECT_THROW(BlockPool(64, 32, 48), std::invalid_argument);
    EXPECT_THROW(BlockPool(64, 32, 2), std::invalid_argument);
    // Rounding this size up to the alignment would overflow, and in the next case 64 times the
    // count is about twice what size_t can hold.
    EXPECT_THROW(BlockPool(SIZE_MAX, 32), std::invalid_argument);
    EXPECT_THROW(BlockPool(64, SIZE_MAX / 32), std::invalid_argument);
}

TEST(BlockPool, ThreadsTakeAndGiveBackConcurrently)
{
    BlockPool pool(64, 32);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // More than the 32 blocks of a chunk, so each thread holds blocks of at least two chunks at a
    // time.
    constexpr int kHeld = 50;
    std::vector<std::vector<void*>> held(kThreads);
    std::vector<std::thread> threads;
    // t is captured by value, because the loop changes it while the threads are running.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<void*> mine;
                for (int i = 0; i < kHeld; ++i) {
                    auto* block = static_cast<unsigned char*>(pool.allocate());
                    // Each thread fills its blocks with its own number, so a block shared with
                    // another thread can show up as foreign bytes in the count below.
                    std::fill_n(block, 64, static_cast<unsigned char>(t));
                    mine.push_back(block);
                }
                for (void* block : mine) {
                    auto* bytes = static_cast<unsigned char*>(block);
                    if (std::count(bytes, bytes + 64, static_cast<unsigned char>(t)) != 64)
                        ADD_FAILURE() << "a block was handed to two threads at once";
                }
                // The last round keeps its blocks, so that the final holdings of all threads exist
                // at once and can be compared. Each thread writes only its own slot of held, which
                // therefore needs no lock.
                if (round + 1 == kRounds)
                    held[t] = mine;
                else
                    for (void* block : mine)
                        pool.free(block);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<void*> all;
    for (const auto& mine : held)
        all.insert(mine.begin(), mine.end());
    // A block held twice would merge in the set and leave fewer than 4 * 50 = 200.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kHeld));
    for (void* block : all)
        pool.free(block);
}

TEST(BlockPool, BlocksFreedOnAnotherThreadComeBackWhenThatThreadEnds)
{
    BlockPool pool(64, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(pool.allocate());
    // The join has to come before the next allocations, since the blocks are expected back only
    // once the thread has ended.
    std::thread([&] {
        for (void* block : blocks)
            pool.free(block);
    }).join();
    // The whole chunk is free again: the next eight blocks are the same
    // ones, and no second chunk was needed for them.
    std::vector<void*> again;
    for (int i = 0; i < 8; ++i)
        again.push_back(pool.allocate());
    // Compared as sets, because the order in which the blocks come back is not part of the check.
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()), std::set<void*>(blocks.begin(), blocks.end()));
    for (void* block : again)
        pool.free(block);
}

TEST(BlockPool, BlocksTakenOnAnotherThreadCanBeFreedHere)
{
    BlockPool pool(64, 4);
    std::vector<void*> blocks;
    // 300 blocks at 4 per chunk take 75 chunks. The join lets this thread read the vector without
    // a lock.
    std::thread([&] {
        for (int i = 0; i < 300; ++i)
            blocks.push_back(pool.allocate());
    }).join();
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* block : blocks)
        pool.free(block);
    // Freed here, they serve this thread's next blocks, most recent first.
    EXPECT_EQ(pool.allocate(), blocks.back());
    std::set<void*> reused;
    for (int i = 0; i < 299; ++i)
        reused.insert(pool.allocate());
    // The last block is left out because the allocation above already took it and still holds it.
    EXPECT_EQ(reused, std::set<void*>(blocks.begin(), blocks.end() - 1));
}

TEST(BlockPool, AThreadOutlivingAPoolDropsItsCachedBlocks)
{
    // Held by pointer so that the pool can be destroyed while the worker is still running.
    auto pool = std::make_unique<BlockPool>(64, 16);
    std::mutex lock;
    std::condition_variable changed;
    bool freed = false;
    bool destroyed = false;
    std::thread worker([&] {
        // Taking and freeing one block leaves the worker with a freed block of this pool, which it
        // must later forget.
        pool->free(pool->allocate());
        {
            std::unique_lock guard(lock);
            freed = true;
            changed.notify_all();
            // Waiting releases the lock. The predicate covers spurious wake-ups and a notice sent
            // before the wait began.
            changed.wait(guard, [&] { return destroyed; });
        }
        // A new pool, perhaps at the old address, starts from nothing here.
        BlockPool other(64, 16);
        void* block = other.allocate();
        other.free(block);
    });
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, Patience::kLimit, [&] { return freed; }));
    }
    // The pool is destroyed before the flag is set, so the worker cannot build its second pool
    // while this one is still being taken down.
    pool.reset();
    {
        std::lock_guard guard(lock);
        destroyed = true;
    }
    changed.notify_all();
    worker.join(); // ending the thread must not touch the destroyed pool
}

TEST(MatrixHandle, DefaultIsTheIdentityInAnAlignedBlock)
{
    MatrixHandle m;
    EXPECT_TRUE(holds(m.data(), kIdentity));
    // Sixteen four-byte floats fill 64 bytes, so the matrix occupies exactly one aligned 64-byte
    // unit.
    EXPECT_EQ(address(m.data()) % 64, 0u);
}

TEST(MatrixHandle, CopiesOwnTheirBlocks)
{
    MatrixHandle source;
    // Multiples of one half from 0 to 7.5 are exact in a float and all differ, so an exact
    // comparison also notices swapped elements.
    for (int i = 0; i < 16; ++i)
        source.data()[i] = static_cast<float>(i) * 0.5f;
    float expected[16];
    // The expected values are kept apart from the source, which is changed further down.
    std::copy_n(source.data(), 16, expected);

    MatrixHandle copy(source);
    EXPECT_NE(copy.data(), source.data());
    EXPECT_TRUE(holds(copy.data(), expected));

    MatrixHandle assigned;
    float* assignedBlock = assigned.data();
    assigned = source;
    EXPECT_EQ(assigned.data(), assignedBlock) << "assignment keeps the block";
    EXPECT_NE(assigned.data(), source.data());
    EXPECT_TRUE(holds(assigned.data(), expected));

    // Element 0 was 0 * 0.5 = 0; if a block were shared, 42 would show through in the copies.
    source.data()[0] = 42;
    EXPECT_EQ(copy.data()[0], 0.0f);
    EXPECT_EQ(assigned.data()[0], 0.0f);

    assigned = assigned; // self-assignment keeps the values
    EXPECT_TRUE(holds(assigned.data(), expected));
}

TEST(MatrixHandle, GivesItsBlockBackToThePool)
{
    float* block = nullptr;
    {
        MatrixHandle m;
        block = m.data();
    }
    // Relies on the last freed block being reused first, so no other handle may be made or dropped
    // on this thread in between.
    MatrixHandle next;
    EXPECT_EQ(next.data(), block);
}

TEST(MatrixHandle, AllocatesWithOrWithoutInitialisation)
{
    QX::Matrix4 matrix;
    float* source = matrix.data();
    for (int i = 0; i < 16; ++i)
        source[i] = static_cast<float>(i + 1);
    float* fromSource = MatrixHandle::allocateMatrix(true, &matrix);
    EXPECT_TRUE(std::equal(source, source + 16, fromSource));
    float* identity = MatrixHandle::allocateMatrix(true, nullptr);
    EXPECT_TRUE(holds(identity, kIdentity));
    // Freed right before the next allocation, so that raw gets this block and its earlier contents
    // are known.
    MatrixHandle::freeMatrix(identity);
    // Uninitialised: the block comes back as it was left.
    float* raw = MatrixHandle::allocateMatrix(false, nullptr);
    EXPECT_EQ(raw, identity);
    // A free block stores a pointer in its first bytes. With 8-byte pointers that covers two
    // floats, so elements 2 to 15 must still hold the identity.
    constexpr std::size_t kLinkFloats = sizeof(void*) / sizeof(float);
    EXPECT_TRUE(std::equal(kIdentity + kLinkFloats, kIdentity + 16, raw + kLinkFloats))
        << "only the free list's link word was overwritten";
    MatrixHandle::freeMatrix(raw);
    MatrixHandle::freeMatrix(fromSource);
    MatrixHandle::freeMatrix(nullptr);
}

TEST(MatrixHandle, HandlesAreMadeAndDroppedOnSeveralThreads)
{
    std::vector<std::thread> threads;
    // One counter per thread, so the threads share no element and need no lock; the sums are
    // checked after the joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                std::vector<MatrixHandle> handles(20);
                for (auto& h : handles)
                    h.data()[15] = static_cast<float>(t);
                // The copies are made while the originals live, so each thread has 40 blocks in
                // use. Element 15 must carry the thread's number and element 0 the identity's 1.
                std::vector<MatrixHandle> copies(handles);
                for (const auto& c : copies)
                    mismatches[t] += c.data()[15] != static_cast<float>(t) || c.data()[0] != 1.0f;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(MatrixHandle, HoldsAMatrixOverItsBlock)
{
    MatrixHandle handle;
    EXPECT_EQ(QX::Matrix4(), handle.matrix());
    // The matrix lies in the block itself, so changes made through matrix() are visible through
    // data().
    EXPECT_EQ(static_cast<void*>(&handle.matrix()), static_cast<void*>(handle.data()));
    handle.matrix().setToRotationX(0.5f);
    // This element lies outside the 3x3 rotation part, so the comparison covers more than the
    // rotation.
    handle.matrix()(3, 1) = 2.0f;
    QX::Matrix4 expected;
    expected.setToRotationX(0.5f);
    expected(3, 1) = 2.0f;
    EXPECT_TRUE(holds(handle.data(), expected.m_elements));
    const MatrixHandle copy(handle);
    EXPECT_EQ(expected, copy.matrix());
    MatrixHandle assigned;
    assigned = copy;
    EXPECT_EQ(expected, assigned.matrix());
}

TEST(BlockPool, FreeBlocksAreOffLimitsUnderAddressSanitizer)
{
#if defined(__SANITIZE_ADDRESS__)
    // Blocks of 12 bytes stand 16 apart, so offset 11 is a block's last usable byte and offset 16
    // the first byte of the next block.
    BlockPool pool(12, 4, 16);
    auto* block = static_cast<unsigned char*>(pool.allocate());
    EXPECT_FALSE(__asan_address_is_poisoned(block + 11));
    pool.free(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 11));
    // The blocks not yet handed out are off limits too.
    auto* other = static_cast<unsigned char*>(pool.allocate());
    // The freed block is handed out again, which must make its bytes accessible once more while
    // its neighbour stays off limits.
    EXPECT_EQ(block, other);
    EXPECT_FALSE(__asan_address_is_poisoned(other + 11));
    EXPECT_TRUE(__asan_address_is_poisoned(other + 16));
    pool.free(other);
#else
    // Reported as skipped, so that a build without the sanitizer does not count this as a pass.
    GTEST_SKIP() << "only an AddressSanitizer build watches freed blocks";
#endif
}
