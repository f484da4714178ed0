#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/messages/MessageReceiver.h"

#include <memory>

namespace platform::ui {
class UpDown;
} // namespace platform::ui

class JOZPropertyItem;
class JOZPropInPlaceEdit;

// The text editor with up and down arrows laid over an "editspin" row. The
// arrows write whole numbers into the text; the text is committed by the
// embedded editor, and the grid hears of it with lParam -1. An owner sets
// the arrows' range by sending kSetRange32 (minimum, maximum).
class JOZPropInPlaceSpinEdit : public platform::ui::ChildWindow, public platform::ui::MessageReceiver {
public:
    // The window system's message that sets an up-down's 32-bit range.
    static constexpr unsigned kSetRange32 = 0x0400 + 111;
    static constexpr unsigned kEditId = 1;
    static constexpr unsigned kSpinId = 2;
    // The arrows' width at the right edge.
    static constexpr int kSpinWidth = 16;

    JOZPropInPlaceSpinEdit(platform::ui::Widget& parent, unsigned controlId, const platform::ui::Font& font);
    ~JOZPropInPlaceSpinEdit() override;

    unsigned controlId() const { return m_controlId; }
    void setEditorFont(const platform::ui::Font& font);
    // Binds the row here and in the embedded editor.
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }
    // The editor was shown: its text follows the value when it differs.
    void onShowWindow();

    JOZPropInPlaceEdit& edit() const { return *m_edit; }
    platform::ui::UpDown& spin() const { return *m_spin; }

private:
    void onSize(int cx, int cy);
    void showValueText();
    const platform::ui::Image* paintFace();

    unsigned m_controlId;
    JOZPropertyItem* m_item = nullptr;
    platform::ui::Font m_font;
    std::unique_ptr<JOZPropInPlaceEdit> m_edit;
    std::unique_ptr<platform::ui::UpDown> m_spin;
    platform::ui::Image m_face;
};
