#pragma once

#include "tarnock/AnimationSizeHost.h"

// The Options form: the animation's width and height. It edits the main
// window's animation in place and is shown modeless.
class TOptionsForm {
public:
    static constexpr const char* kCaption = "OptionsForm";
    static constexpr const char* kGroupCaption = "Animation Dimensions";
    static constexpr int kMinSide = 10;
    static constexpr int kMaxSide = 10000;

    explicit TOptionsForm(AnimationSizeHost& main) : m_main(main) {}

    void Show() { m_visible = true; }
    bool Visible() const { return m_visible; }

    // Both boxes show the current animation size.
    void FormActivate();
    bool BoxesEnabled() const { return m_main.SizeBoxesEnabled(); }
    void WidthEditChange(int value) { m_width = value; }
    void HeightEditChange(int value) { m_height = value; }
    void OKButtonClick();
    void CancelButtonClick() { m_visible = false; }

    int WidthValue() const { return m_width; }
    int HeightValue() const { return m_height; }

private:
    AnimationSizeHost& m_main;
    bool m_visible = false;
    int m_width = 506;
    int m_height = 362;
};
