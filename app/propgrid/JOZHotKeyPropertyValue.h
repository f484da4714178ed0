#pragma once

#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/keys/HotKeyControl.h"

// A hot key: the low 16 bits of the variable are the virtual key, the high
// 16 bits the modifier flags. Shown as the modifiers' and the key's names
// joined by " + " ("CTRL + SHIFT + A"), "None" without a key. Changed only
// through its editor.
class JOZHotKeyPropertyValue : public JOZPropertyValue {
public:
    static constexpr int kType = 300;
    // The modifier flags, as the hot-key control gives them.
    static constexpr std::uint32_t kShiftFlag = platform::ui::HotKey::kShiftFlag;
    static constexpr std::uint32_t kControlFlag = platform::ui::HotKey::kControlFlag;
    static constexpr std::uint32_t kAltFlag = platform::ui::HotKey::kAltFlag;
    static constexpr std::uint32_t kExtendedFlag = platform::ui::HotKey::kExtendedFlag;
    static constexpr const char* kNoKeyText = "None";
    static constexpr const char* kJoinText = " + ";
    // Key names are cut to this many characters.
    static constexpr std::size_t kMaxKeyNameLength = 20;

    JOZHotKeyPropertyValue(std::uint32_t identifier, int kind);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
    std::string getText() const override;
    platform::ui::Rect getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                   const platform::ui::Rect& cell) const override;
    void setStorage(PropertyStorage storage, bool owned) override;

    std::uint32_t* variable() const;
};
