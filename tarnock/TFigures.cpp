/*
 * Paints a frame's figures from first to last, so later ones cover earlier ones, and checks a
 * count before resizing.
 */
#include "tarnock/TFigures.h"

#include <stdexcept>

void TFigures::Draw(const FigureTypeTable& types, platform::ui::Canvas& canvas, float zoom) const
{
    for (const TFigure& figure : m_figures)
        figure.Draw(types, canvas, zoom);
}

void TFigures::SetCount(int count)
{
    if (count < 0 || count > kMaxCount)
        throw std::length_error("a frame holds 0 to 255 figures");
    m_figures.resize(static_cast<std::size_t>(count));
}
