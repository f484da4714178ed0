#pragma once

namespace MultiTrackView {

// The timeline's settings that its property pages edit and its preferences
// file keeps; a default-made value holds the defaults.
struct ViewPreferences {
    static constexpr int kDefaultTooltipDelayMs = 500;
    static constexpr int kDefaultTooltipDurationMs = 5000;
    static constexpr int kDefaultHoldDelayMs = 225;
    static constexpr int kDefaultTooltipPadding = 2;
    static constexpr int kDefaultLineWidth = 1;
    // The bounds of what the pages take and the file gives back: a delay
    // or a showing of a tool tip up to a minute, a padding that keeps a
    // tool tip smaller than a screen, a line no wider than a marker.
    static constexpr int kMostDelayMs = 60000;
    static constexpr int kMostTooltipPadding = 100;
    static constexpr int kMostLineWidth = 64;
    // Hover line styles.
    static constexpr int kLineSolid = 0;
    static constexpr int kLineDashed = 1;
    static constexpr int kLineDotted = 2;
    // How event tracks show channel values.
    static constexpr int kChannelBlock = 0;
    static constexpr int kChannelSingleLine = 1;
    static constexpr int kChannelInvisible = 2;

    bool tooltipsEnabled = true;
    // Milliseconds of pointer rest before the tool tip shows...
    int tooltipDelay = kDefaultTooltipDelayMs;
    // ...and milliseconds it stays.
    int tooltipDuration = kDefaultTooltipDurationMs;
    // Milliseconds a press on a selectable marker is held before it moves it.
    int holdDelay = kDefaultHoldDelayMs;
    // Pixels around and between the tool tip's texts.
    int tooltipPadding = kDefaultTooltipPadding;
    // The hover line.
    bool lineEnabled = true;
    int lineWidth = kDefaultLineWidth;
    int lineStyle = kLineSolid;
    int channelStyle = kChannelSingleLine;
};

} // namespace MultiTrackView
