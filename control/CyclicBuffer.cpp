#include "control/CyclicBuffer.h"

CyclicBuffer::CyclicBuffer(unsigned size) : m_values(size, 0.0f) {}

void CyclicBuffer::push(float value)
{
    const unsigned n = size();
    if (n == 0)
        return;
    const unsigned index = m_counter % n;
    // Back to the start after a full round: the counter folds into
    // n + 1 .. 2n instead of growing without end.
    if (index == 0 && m_counter != 0)
        m_counter = n;
    ++m_counter;
    m_values[index] = value;
}

void CyclicBuffer::resize(unsigned size)
{
    m_values.resize(size, 0.0f);
    m_counter = 0;
}

float CyclicBuffer::logical(unsigned k) const
{
    const unsigned n = size();
    return isFilled() ? m_values[(m_counter + k) % n] : m_values[k];
}
