/*
 * Keeps a moving average over a ring buffer: push takes the oldest value out of the running sum
 * and adds the new one, so mean is a single division.
 */
#include "base/math/RunningMeanWindow.h"

#include "base/core/errors/QXException.h"

RunningMeanWindow::RunningMeanWindow(std::size_t size, float fill)
    : m_window(size, fill)
{
    if (size == 0)
        throw QXException("A running mean needs a window of at least one value");
    for (float value : m_window)
        m_sum += value;
}

void RunningMeanWindow::push(float value)
{
    m_sum -= m_window[m_position];
    m_window[m_position] = value;
    m_sum += value;
    // The modulo wraps the index, so with three values it runs 0, 1, 2, 0.
    m_position = (m_position + 1) % m_window.size();
}

float RunningMeanWindow::mean() const
{
    return m_sum / static_cast<float>(m_window.size());
}
