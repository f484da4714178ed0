#pragma once

#include <vector>

// A run of floats written round and round, with a write counter c that
// tells where the next value goes and where the oldest one is. c runs
// 1 .. size during the first filling and then stays within size + 1 ..
// 2 size, so c >= size means the run has been filled once.
class CyclicBuffer {
public:
    // size zeros, nothing written yet.
    explicit CyclicBuffer(unsigned size = 0);

    // Writes value at c mod size and counts it; an empty run takes nothing.
    void push(float value);
    // Keeps the values below the new size, fills new places with 0 and
    // starts the counter again.
    void resize(unsigned size);

    // The k-th value in logical order: once the run has been filled the
    // oldest value comes first, before that the values in place order.
    float logical(unsigned k) const;

    unsigned size() const { return static_cast<unsigned>(m_values.size()); }
    unsigned getCounter() const { return m_counter; }
    bool isFilled() const { return m_counter >= size(); }
    // The values in place order.
    const std::vector<float>& elements() const { return m_values; }

private:
    std::vector<float> m_values;
    unsigned m_counter = 0;
};
