#pragma once

#include "app/shell/commands/CommandWindow.h"

// The window's views stop drawing for the scope of a scene edit; resumed
// on every path out of it.
class SuspendedViews {
public:
    explicit SuspendedViews(CommandWindow& window) : m_window(window) { m_window.suspendViews(); }
    ~SuspendedViews() { m_window.resumeViews(); }
    SuspendedViews(const SuspendedViews&) = delete;
    SuspendedViews& operator=(const SuspendedViews&) = delete;

private:
    CommandWindow& m_window;
};
