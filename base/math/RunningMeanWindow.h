#pragma once

#include <cstddef>
#include <vector>

// A fixed-length window of values with a running sum, for moving averages.
class RunningMeanWindow {
public:
    // A window of size copies of fill. Throws QXException when size is 0.
    RunningMeanWindow(std::size_t size, float fill);

    // Replaces the oldest value by value.
    void push(float value);

    float mean() const;

    std::size_t size() const { return m_window.size(); }

private:
    std::vector<float> m_window;
    std::size_t m_position = 0; // the oldest value, replaced next
    float m_sum = 0.0f;
};
