#pragma once

// What the spin button's states ask of the window they run in: its id and
// height, its timers by id, the capture and the pointer. The spin button
// view is the one real host; the states' tests drive another.
class SpinButtonHost {
public:
    struct ScreenPoint {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const ScreenPoint&) const = default;
    };

    virtual ~SpinButtonHost() = default;
    virtual int controlId() const = 0;
    virtual int clientHeight() const = 0;
    virtual void startTimer(unsigned id, int intervalMs) = 0;
    virtual void stopTimer(unsigned id) = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual void hidePointer() = 0;
    virtual void showPointer() = 0;
    // Where the pointer was, on the screen, when the event being handled
    // happened.
    virtual ScreenPoint eventPointerPosition() const = 0;
    // Places the pointer; true when it really moved, so that a move event of
    // its own will follow.
    virtual bool warpPointer(ScreenPoint point) = 0;
};
