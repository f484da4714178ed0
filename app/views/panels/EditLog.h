#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// Collects text from any thread and shows it in a text control on the GUI
// thread once it has waited for the log's delay: text that arrives while
// earlier text waits is shown with it. The clock is injectable, so the delay
// can be run without waiting.
class EditLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Shows text in the control; called on the GUI thread only.
    using Display = std::function<void(const std::string& text)>;
    // Asks, from any thread, for flushDue to run on the GUI thread after the
    // given delay.
    using FlushRequest = std::function<void(std::chrono::milliseconds delay)>;

    explicit EditLog(std::chrono::milliseconds delay, Clock clock = &std::chrono::steady_clock::now);
    EditLog(const EditLog&) = delete;
    EditLog& operator=(const EditLog&) = delete;

    std::chrono::milliseconds delay() const { return m_delay; }

    void attach(Display display, FlushRequest request);
    // No control any more; the text still waiting is handed back.
    std::string detach();

    // Any thread.
    void append(std::string_view text);
    bool hasPending() const;
    // GUI thread: shows the waiting text once its delay has passed; true
    // when it showed some.
    bool flushDue();

private:
    const std::chrono::milliseconds m_delay;
    const Clock m_clock;
    mutable std::mutex m_lock;
    std::string m_pending;
    std::chrono::steady_clock::time_point m_due;
    Display m_display;
    FlushRequest m_request;
};
