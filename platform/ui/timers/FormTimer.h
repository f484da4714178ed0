#pragma once

#include <functional>
#include <memory>

namespace platform::ui {

// A timer of the GUI thread: its handler runs from the event loop, between
// other events, every `interval` milliseconds while it is enabled.
class FormTimer {
public:
    FormTimer(int intervalMs = 1000);
    ~FormTimer();
    FormTimer(const FormTimer&) = delete;
    FormTimer& operator=(const FormTimer&) = delete;

    void setInterval(int intervalMs);
    int interval() const;
    void setEnabled(bool enabled);
    bool enabled() const;
    void onTick(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::ui
