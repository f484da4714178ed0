#pragma once

#include "base/core/persist/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class InputParentWindow;

namespace QXData {
class TriggeredEventData;
}

// The input state that the viewport input owns and shares with every tool
// it makes.
struct ToolInputState {
    // Kinds of the single selected timeline event that the tools react to.
    static constexpr std::int32_t kForceEventKind = 3;
    static constexpr std::int32_t kDesiredPoseEventKind = 6;
    // The selection is not exactly one timeline event.
    static constexpr std::int32_t kNoEventKind = 10;
    // Picking settings as the input starts and resets them.
    static constexpr int kDefaultPickingSensitivity = 10;
    static constexpr std::size_t kDefaultPickBufferEntries = 512;
    // The widest pick square, in pixels: a wider one takes in most of a
    // small viewport, and a click on empty ground would select what is near.
    static constexpr int kMostPickingSensitivity = 100;
    // The most entries a stored select buffer starts with (4 MiB); a pick
    // that needs more grows it.
    static constexpr int kMostPickBufferEntries = 1 << 20;
    // The most a pick grows the buffer to (64 MiB): room for the hit
    // records of far more objects than a scene draws; a pick that overflows
    // it selects nothing and says so, rather than doubling into gigabytes.
    static constexpr std::size_t kLargestPickBufferEntries = std::size_t{1} << 24;

    // The view that shows the context menu; null until the view sets it.
    InputParentWindow* m_parentWindow = nullptr;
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
    // The single selected timeline event; null when m_selectedEventKind is
    // kNoEventKind.
    QXData::TriggeredEventData* m_selectedEvent = nullptr;
    bool m_sameEventAsBefore = false;

    // The program-wide picking settings every selection tool uses: the pick
    // square's side in pixels, the rubber band's colour and the one GL
    // select buffer that every pick fills.
    int m_pickingSensitivity = kDefaultPickingSensitivity;
    QX::Color m_selectRectColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::uint32_t> m_pickBuffer = std::vector<std::uint32_t>(kDefaultPickBufferEntries);
};
