#pragma once

class FrameBufferIterator;

namespace QXData {

// While a motion buffer records, the process-wide current cursor points at
// the buffer's record cursor and (from startBaking on) the own-transform
// switch is on. The scope puts the restore cursor back as the current one
// and turns the switch off on every way out, exceptions included, so a
// failed binding or import never leaves the program recording into the
// motion buffer.
class MotionRecordingScope {
public:
    // A null restore cursor puts back the cursor that was current before.
    MotionRecordingScope(FrameBufferIterator& recording, FrameBufferIterator* restore);
    ~MotionRecordingScope();
    MotionRecordingScope(const MotionRecordingScope&) = delete;
    MotionRecordingScope& operator=(const MotionRecordingScope&) = delete;

    void startBaking();

private:
    FrameBufferIterator* m_restore;
};

} // namespace QXData
