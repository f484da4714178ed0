#pragma once

#include "app/shell/keyboard/KeyPressInfo.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/keys/HotKeyControl.h"

#include <string>

// "Edit Hotkey": captures one key combination for a command of a profile
// in a hot-key control. OK turns the control's key-name text into the
// result; Cancel leaves the result as prepared.
class HotkeyEditDialog {
public:
    static constexpr int kDialogId = 526;
    static constexpr int kHotKeyId = 1106;
    static constexpr int kCommandTextId = 1141;
    static constexpr int kCurrentTextId = 1142;
    static constexpr int kProfileTextId = 1145;
    static constexpr const char* kTitle = "Edit Hotkey";
    static constexpr const char* kCurrentLabel = "Current:";
    static constexpr const char* kCommandPrefix = "Command: ";
    static constexpr const char* kProfilePrefix = "Profile: ";
    // The parts of the current binding's text, in this order.
    static constexpr const char* kCtrlPart = "Ctrl + ";
    static constexpr const char* kAltPart = "Alt + ";
    static constexpr const char* kShiftPart = "Shift + ";

    static const platform::ui::DialogTemplate& dialogTemplate();

    // A key-name text ("CTRL+SHIFT+A") as a binding without a command: the
    // modifiers it names, and its first part that is no modifier as the
    // key (empty when there is none).
    static KeyPressInfo parseHotkeyText(const std::string& text);
    // "Ctrl + Alt + Shift + " as set, then the key's name.
    static std::string currentBindingText(const KeyPressInfo& binding);

    HotkeyEditDialog();

    // What the dialog shows: the command, its current binding and the profile.
    void prepare(const std::string& commandName, const KeyPressInfo& current, const std::string& profileName);
    // Runs the dialog modally; returns the id of the button that ended it.
    int DoModal();

    // Throws NotFoundException for a current key that is no key name.
    void OnInitDialog();
    void OnOK();
    // The dialog's first look at a key pressed in it, with the modifiers
    // held then: true when it took the key.
    bool PreTranslateKeyDown(int virtualKey, bool ctrl, bool alt, bool shift);

    // What a person pressing a combination in the control leaves there.
    void captureHotKey(const platform::ui::HotKey& hotKey);
    const platform::ui::HotKey& hotKey() const { return m_hotKey; }

    const std::string& commandText() const { return m_commandText; }
    const std::string& currentText() const { return m_currentText; }
    const std::string& profileText() const { return m_profileText; }
    // The current binding until OK, then the captured one.
    const KeyPressInfo& result() const { return m_result; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    void showHotKey();

    platform::ui::TemplateDialog m_dialog;
    std::string m_commandText;
    std::string m_currentText;
    std::string m_profileText;
    KeyPressInfo m_result;
    platform::ui::HotKey m_hotKey;
};
