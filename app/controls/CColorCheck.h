#pragma once

#include "app/controls/DeviceColour.h"
#include "app/controls/OwnerDrawItem.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class Canvas;
class OwnerDrawButton;
class Widget;
} // namespace platform::ui

// A check box drawn by the program, with its own box, text and mark colours.
// It keeps its check state itself: the mouse and the check messages change
// it, the window system's state is not used.
class CColorCheck {
public:
    // The check message's argument that sets the mark, and the indeterminate
    // one, which shows the mark too.
    static constexpr std::uintptr_t kChecked = 1;
    static constexpr std::uintptr_t kIndeterminate = 2;
    static constexpr DeviceColour kDefaultBoxColour = 0x0000E6;
    static constexpr DeviceColour kDefaultInkColour = 0x000000;

    // The pieces' fixed places.
    static constexpr int kTextLeft = 16;
    static constexpr int kTextTop = 1;
    static constexpr int kTextRightGap = 20;
    static constexpr int kTextBottom = 15;
    static constexpr int kBoxLeft = 2;
    static constexpr int kBoxSide = 10;
    static constexpr int kMarkLeft = 4;
    static constexpr int kMarkPenWidth = 2;
    static constexpr std::size_t kMaxTextLength = 511;

    CColorCheck();
    virtual ~CColorCheck();
    CColorCheck(const CColorCheck&) = delete;
    CColorCheck& operator=(const CColorCheck&) = delete;

    void setBoxColour(DeviceColour colour) { m_boxColour = colour; }
    void setInkColour(DeviceColour colour) { m_inkColour = colour; }
    void setDisabledInkColour(DeviceColour colour) { m_disabledInkColour = colour; }
    DeviceColour getBoxColour() const { return m_boxColour; }
    DeviceColour getInkColour() const { return m_inkColour; }
    DeviceColour getDisabledInkColour() const { return m_disabledInkColour; }

    virtual void setChecked(int state);
    virtual int isChecked() const;

    // Attaches the control to a new owner-drawn window.
    void PreSubclassWindow(platform::ui::Widget& parent, const std::string& text);
    platform::ui::OwnerDrawButton* window() const { return m_window.get(); }
    // The button's click, after the state changed.
    void onClicked(std::function<void()> handler) { m_clicked = std::move(handler); }
    void setFont(const platform::ui::Font& font) { m_font = font; }

    // The messages.
    void OnLButtonUp();
    void OnLButtonDblClk();
    std::intptr_t OnSetCheck(std::uintptr_t state);
    std::intptr_t OnGetCheck() const;

    virtual void DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const;

private:
    std::int32_t m_checked = 0;
    DeviceColour m_boxColour = kDefaultBoxColour;
    DeviceColour m_inkColour = kDefaultInkColour;
    DeviceColour m_disabledBoxColour = kDefaultBoxColour;
    DeviceColour m_disabledInkColour = kDefaultInkColour;

    std::unique_ptr<platform::ui::OwnerDrawButton> m_window;
    std::function<void()> m_clicked;
    platform::ui::Font m_font;
};
