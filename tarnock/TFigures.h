#pragma once

#include "tarnock/TFigure.h"


#include <vector>

// The figures of one frame in drawing order: the first is drawn first, the
// last lies on top.
class TFigures {
public:
    static constexpr int kMaxCount = 255;

    int Count() const { return static_cast<int>(m_figures.size()); }
    TFigure& operator[](int index) { return m_figures.at(static_cast<std::size_t>(index)); }
    const TFigure& operator[](int index) const { return m_figures.at(static_cast<std::size_t>(index)); }
    std::vector<TFigure>& Figures() { return m_figures; }
    const std::vector<TFigure>& Figures() const { return m_figures; }

    // Growing appends new figures (scale 1, black, no type yet: the caller
    // gives them one); shrinking frees figures from the end. Throws
    // std::length_error beyond 255.
    void SetCount(int count);
    void Assign(const TFigures& source) { *this = source; }
    // Every figure in list order.
    void Draw(const FigureTypeTable& types, platform::ui::Canvas& canvas, float zoom) const;

    bool operator==(const TFigures&) const = default;

private:
    std::vector<TFigure> m_figures;
};
