#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CPelmorraDoc;

// The Preview dialog without its window: plays the frames from `first` to
// `last` (zero-based; a reversed range plays backwards), each frame standing
// for its own delay in hundredths of a second, or the document's default
// delay when its own is 0. The window runs a 1 ms timer that calls OnTimer()
// and repaints with Render() when it answers true.
class CPreviewDialog {
public:
    // The millisecond tick count; tests inject their own.
    using Clock = std::function<std::uint64_t()>;

    static constexpr int kTimerInterval = 1;
    static constexpr int kCloseWidth = 92;
    static constexpr int kCloseHeight = 24;
    // The Close button's gap below the picture, the room the window keeps
    // below the picture for it, and its least margin from the sides.
    static constexpr int kCloseGap = 8;
    static constexpr int kRoomBelowPicture = 40;
    static constexpr int kCloseMargin = 8;

    // The range is clamped to the frames that exist, so a range typed before
    // frames were deleted (or an insert was undone) never reaches past the end.
    CPreviewDialog(const CPelmorraDoc& doc, int zoom, int first, int last, Clock clock);

    // The whole animation (Preview) and the range of the two bar fields,
    // which count from 1 (Preview to Frame).
    static CPreviewDialog Whole(const CPelmorraDoc& doc, int zoom, Clock clock);
    static CPreviewDialog ToFrame(const CPelmorraDoc& doc, int zoom, int firstField, int lastField, Clock clock);

    // Starts at the first frame of the range and notes the time.
    void StartPreview();
    // Moves on when the current frame has stood for longer than its delay;
    // true when the picture changed.
    bool OnTimer();

    size_t GetFirst() const { return m_first; }
    size_t GetLast() const { return m_last; }
    size_t GetCurrent() const { return m_current; }
    int GetZoom() const { return m_zoom; }
    // The picture control: the zoomed frame with a one-pixel border.
    int GetPictureWidth() const;
    int GetPictureHeight() const;
    // The Close button's top-left corner below the picture.
    int GetCloseLeft() const { return (GetPictureWidth() - kCloseWidth) / 2; }
    int GetCloseTop() const { return GetPictureHeight() + kCloseGap; }

    // Where the window's parts go when its client area may take at most
    // `maxClientWidth` x `maxClientHeight` pixels (0 or less: no limit): the
    // picture's box, which scrolls a picture larger than itself, the Close
    // button centred below it and kept clear of the sides, and the client
    // area, wide enough for the button.
    struct Layout {
        int boxWidth = 0;
        int boxHeight = 0;
        int closeLeft = 0;
        int closeTop = 0;
        int clientWidth = 0;
        int clientHeight = 0;
    };
    Layout GetLayout(int maxClientWidth, int maxClientHeight) const;

    // The picture control's contents: the current frame stretched by the zoom
    // at (1, 1).
    platform::ui::Image Render() const;

private:
    int delayOf(size_t frame) const;

    const CPelmorraDoc& m_doc;
    int m_zoom;
    size_t m_first = 0;
    size_t m_last = 0;
    size_t m_current = 0;
    int m_delay = 0;
    std::uint64_t m_lastTick = 0;
    Clock m_clock;
};
