#pragma once

#include <cstddef>

// The memory routines and message handler handed to the physics kit with its
// world and collision framework. The layer's own blocks (the pair bit
// matrix) are allocated through it too, so both sides agree on who frees
// what.
struct KitMemoryTable {
    using Allocate = void* (*)(std::size_t size);
    using AllocateZeroed = void* (*)(std::size_t size);
    // `alignment` is a power of two; 0 counts as 1.
    using AllocateAligned = void* (*)(std::size_t size, std::size_t alignment);
    using Free = void (*)(void* block);
    using Reallocate = void* (*)(void* block, std::size_t size);
    using MessageHandler = void (*)(int level, const char* text);
    using Unused = void (*)();

    static constexpr int kUnusedEntries = 3;

    // The C library's routines, the aligned pair and the given handler.
    static KitMemoryTable makeStandard(MessageHandler handler);

    Allocate allocate = nullptr;
    AllocateZeroed allocateZeroed = nullptr;
    AllocateAligned allocateAligned = nullptr;
    Free free = nullptr;
    Free freeAligned = nullptr;
    Reallocate reallocate = nullptr;
    MessageHandler messageHandler = nullptr;
    Unused unused[kUnusedEntries] = {};
};
