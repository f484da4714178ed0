#pragma once

namespace MultiTrackView {

// Told the frame under the pointer while it moves over the timeline.
class FrameStatusListener {
public:
    virtual ~FrameStatusListener() = default;
    virtual void onFrameStatus(int frame) = 0;
};

} // namespace MultiTrackView
