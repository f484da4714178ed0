#pragma once

#include "app/propgrid/JOZPropertyValue.h"

// A font (type 110), or a font with a text colour (type 120), shown as its
// face name and its size in points ("DejaVu Sans (12 pts)"); a variable
// without a font shows no text and draws nothing. Changed only through its
// editor; a fresh variable holds no font.
class JOZFontPropertyValue : public JOZPropertyValue {
public:
    static constexpr int kFontType = 110;
    static constexpr int kFontWithColorType = 120;
    static constexpr double kPointsPerInch = 72.0;

    JOZFontPropertyValue(std::uint32_t identifier, int kind);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
    std::string getText() const override;
    void setStorage(PropertyStorage storage, bool owned) override;

    std::optional<platform::ui::Font>* variable() const;
    // The text colour of type 120, 0x00BBGGRR; black at first.
    void setColor(std::uint32_t color) { m_color = color; }
    std::uint32_t getColor() const { return m_color; }
    bool withColor() const { return m_withColor; }

    // The text for a device of the given pixels per inch.
    std::string textAt(int pixelsPerInch) const;

private:
    std::uint32_t m_color = 0;
    bool m_withColor;
};
