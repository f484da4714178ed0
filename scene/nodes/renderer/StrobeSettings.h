#pragma once

#include <cstdint>

// The look-ahead ghost settings: every interval-th frame is drawn as a ghost,
// up to range frames ahead of the visible frame.
struct StrobeSettings {
    static constexpr std::uint32_t kDefaultInterval = 12;

    // Frames between two ghosts.
    std::uint32_t interval = kDefaultInterval;
    // How far ahead ghosts reach; 0 turns strobing off.
    std::uint32_t range = 0;
    // Only the renderer reads it, to decide whether ghosts are drawn.
    bool enabled = true;
};
