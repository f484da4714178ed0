/*
 * Holds text from several threads in one string until its delay has passed, then hands it to the
 * display in one piece. The first append into an empty log sets the due time and sends the flush
 * request; later ones only add to the string. One mutex guards the text, the due time and both
 * callbacks.
 */
#include "app/views/panels/EditLog.h"

#include <utility>

EditLog::EditLog(std::chrono::milliseconds delay, Clock clock) : m_delay(delay), m_clock(std::move(clock)) {}

void EditLog::attach(Display display, FlushRequest request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_display = std::move(display);
    m_request = std::move(request);
    if (!m_pending.empty() && m_request)
        m_request(m_delay);
}

std::string EditLog::detach()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_display = nullptr;
    m_request = nullptr;
    return std::exchange(m_pending, std::string());
}

void EditLog::append(std::string_view text)
{
    if (text.empty())
        return;
    FlushRequest request;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With a delay of 500 ms, text at 0 ms and more at 400 ms both become due at 500 ms.
        if (m_pending.empty()) {
            m_due = m_clock() + m_delay;
            request = m_request;
        }
        m_pending.append(text);
    }
    // Outside the lock: the request may post to another thread.
    if (request)
        request(m_delay);
}

bool EditLog::hasPending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_pending.empty();
}

bool EditLog::flushDue()
{
    std::string text;
    Display display;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pending.empty() || !m_display || m_clock() < m_due)
            return false;
        text = std::exchange(m_pending, std::string());
        display = m_display;
    }
    // Called without the lock, which is not recursive: a display that itself wrote to this log
    // would otherwise deadlock.
    display(text);
    return true;
}
