#pragma once

#include "app/controls/BitmapResources.h"
#include "app/controls/ImageButtonLook.h"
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

// A button that shows one of its bitmaps (normal, pressed, hot, checked,
// disabled, and optionally another set for when it is higher than wide),
// lit while the pointer is over it. A push-like button shows the check
// state its command's update sets; a double-click sends its command to the
// main window once more.
class CImageButton {
public:
    // Where commands go: the main window's command routing.
    using CommandTarget = std::function<void(unsigned commandId)>;

    CImageButton();
    CImageButton(unsigned commandId, unsigned normal, unsigned pressed, unsigned hot, unsigned checked,
                 unsigned disabled);
    virtual ~CImageButton();
    CImageButton(const CImageButton&) = delete;
    CImageButton& operator=(const CImageButton&) = delete;

    // The fields, stored directly by the buttons' users.
    std::uint32_t m_normalBitmap = 0;
    std::uint32_t m_pressedBitmap = 0;
    std::uint32_t m_hotBitmap = 0;
    std::uint32_t m_checkedBitmap = 0;
    std::uint32_t m_disabledBitmap = 0;
    std::uint8_t m_hasVerticalVariant = 0;
    ImageButtonLook::BitmapSet m_verticalBitmaps;
    std::uint32_t m_commandId = 0;
    std::uint8_t m_checked = 0;
    std::uint8_t m_hover = 0;

    // Makes the owner-drawn window with the button style bits (push-like or
    // not) and the caption.
    void create(platform::ui::Widget& parent, const std::string& caption, unsigned style);
    platform::ui::OwnerDrawButton* window() const { return m_window.get(); }
    void setCommandTarget(CommandTarget target) { m_commandTarget = std::move(target); }
    void setBitmapResources(BitmapResources resources) { m_resources = std::move(resources); }

    // The messages.
    void OnMouseMove();
    void OnMouseLeave();
    std::intptr_t OnSetCheck(std::uintptr_t state);
    void OnLButtonDblClk();

    ImageButtonLook look(const OwnerDrawItem& item) const;
    virtual void DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const;

private:
    void invalidate();

    unsigned m_style = 0;
    std::unique_ptr<platform::ui::OwnerDrawButton> m_window;
    CommandTarget m_commandTarget;
    BitmapResources m_resources;
    platform::ui::Font m_font;
};
