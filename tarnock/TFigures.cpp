#include "TFigures.h"

#include <stdexcept>

void TFigures::SetCount(int count)
{
    if (count < 0 || count > MaxCount)
        throw std::length_error("a frame holds 0 to 255 figures");
    m_figures.resize(static_cast<std::size_t>(count));
}
