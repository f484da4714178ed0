#pragma once

#include <functional>

// Shows the busy state through a window's hook for as long as it lives, and
// clears it on every way out of the section, exceptions included. A missing
// hook makes it do nothing.
class BusyScope {
public:
    explicit BusyScope(const std::function<void(bool)>& setBusy) : m_setBusy(setBusy) { set(true); }
    ~BusyScope() { End(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // Clears the busy state before the section ends, for a message the user
    // must read with the ordinary cursor.
    void End()
    {
        if (m_on)
            set(false);
    }

private:
    void set(bool on)
    {
        m_on = on;
        if (m_setBusy)
            m_setBusy(on);
    }

    const std::function<void(bool)>& m_setBusy;
    bool m_on = false;
};
