#pragma once

#include "app/propgrid/JOZPropertyValue.h"

// A colour, held 0x00BBGGRR (platform::ui::Color's fromBgr and toBgr form),
// shown as six upper-case hexadecimal digits RRGGBB and drawn as a framed
// swatch. Black at first.
class JOZRGBPropertyValue : public JOZPropertyValue {
public:
    static constexpr int kType = 100;

    JOZRGBPropertyValue(std::uint32_t identifier, int kind);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
    std::string getText() const override;
    // Reads red, green and blue as two hexadecimal digits each; a missing
    // component counts as 0.
    void setText(const std::string& text) override;
    void setStorage(PropertyStorage storage, bool owned) override;

    std::uint32_t* variable() const;
};
