#pragma once

#include <cstdint>

// The input state that the viewport input owns and shares with every tool
// it makes.
struct ToolInputState {
    // Kinds of the single selected timeline event that the tools react to.
    static constexpr std::int32_t kForceEventKind = 3;
    static constexpr std::int32_t kDesiredPoseEventKind = 6;
    // The selection is not exactly one timeline event.
    static constexpr std::int32_t kNoEventKind = 10;

    bool m_leftDown = false;
    // A selection change arrived while a left release was being handled.
    bool m_kindChangePending = false;
    bool m_inLeftRelease = false;
    // Look-at mode of the next camera-tracking step: 1 right after a left
    // release, else 0.
    std::int32_t m_focusMode = 0;
    bool m_contextMenuShown = false;
    bool m_contextMenuEnabled = true;
    // A button chord is (or was) in progress, so the next right release
    // opens no context menu.
    bool m_buttonChord = false;
    std::int32_t m_selectedEventKind = kNoEventKind;
    std::int32_t m_previousEventKind = kNoEventKind;
    bool m_sameEventAsBefore = false;
};
