#pragma once

#include <memory>

namespace platform::ui {

class Widget;

// Counts the times a control is drawn from now on, for tests that must tell
// a drawing done at once from one left to the event loop. Test support only.
class PaintCount {
public:
    explicit PaintCount(Widget& widget);
    ~PaintCount();
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;
    int count() const;

    struct Counter;

private:
    std::unique_ptr<Counter> m_counter;
};

} // namespace platform::ui
