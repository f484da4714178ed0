#pragma once

#include <memory>

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

// The "Main Toolbar" pane, as far as the main window needs it: its window
// and which set of buttons it shows.
class ButtonPanel {
public:
    static constexpr const char* kCaption = "Main Toolbar";
    static constexpr int kBarHeight = 40;

    ButtonPanel();
    ~ButtonPanel();
    ButtonPanel(const ButtonPanel&) = delete;
    ButtonPanel& operator=(const ButtonPanel&) = delete;

    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }

    // The scene buttons, or the character-editing ones.
    void rebuildButtons(bool characterEditing);
    bool showsCharacterButtons() const { return m_characterButtons; }

private:
    std::unique_ptr<platform::ui::DockPane> m_pane;
    bool m_characterButtons = false;
};
