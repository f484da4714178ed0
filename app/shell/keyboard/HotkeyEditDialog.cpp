/*
 * Lets a person choose a new key combination in a modal dialog and hands it back as a binding.
 * prepare stores the texts and the current binding, OnInitDialog turns that binding into a key
 * code, and DoModal runs the dialog. While it is open, m_hotKey holds the choice, written both by
 * the control's change callback and by PreTranslateKeyDown. OnOK converts it back into key names
 * in m_result. prepare has to come before DoModal, because initialisation reads what it stored.
 */
#include "app/shell/keyboard/HotkeyEditDialog.h"

#include "app/controls/ProgramIcons.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/StringUtils.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/keys/InputPreTranslator.h"

#include <memory>
#include <vector>

using platform::ui::DialogControlKind;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

constexpr const char* kHotkeyEditCtrlName = "CTRL";
constexpr const char* kHotkeyEditAltName = "ALT";
constexpr const char* kHotkeyEditShiftName = "SHIFT";
constexpr const char* kHotkeyEditSeparator = "+";

// The hot-key control as the dialog's window shows it, with the dialog's
// first look at the keys pressed in the window.
class HotkeyEditWindow : public platform::ui::DialogWindowControl {
public:
    // Both callbacks hold the owner by reference, so it has to outlive this window.
    HotkeyEditWindow(platform::ui::Widget& parent, HotkeyEditDialog& owner)
        : m_control(parent),
          m_preTranslator(parent, [&owner](const platform::ui::InputPreTranslator::Message& message) {
              return message.kind == platform::ui::InputPreTranslator::Message::Kind::KeyDown &&
                     owner.PreTranslateKeyDown(message.virtualKey, message.ctrl, message.alt, message.shift);
          })
    {
        // Set before onChange is connected, so filling in the starting value cannot come back
        // through captureHotKey.
        m_control.setHotKey(owner.hotKey());
        m_control.onChange([this, &owner] { owner.captureHotKey(m_control.hotKey()); });
        m_control.setFocus();
    }

    platform::ui::Widget& widget() override { return m_control; }

private:
    platform::ui::HotKeyControl m_control;
    platform::ui::InputPreTranslator m_preTranslator;
};

} // namespace

const platform::ui::DialogTemplate& HotkeyEditDialog::dialogTemplate()
{
    static const platform::ui::DialogTemplate kDialog{
        kDialogId,
        kTitle,
        186,
        105,
        {
            {DialogControlKind::Label, kCommandTextId, "", {7, 7, 172, 8}},
            {DialogControlKind::Label, kProfileTextId, "", {7, 19, 172, 8}},
            {DialogControlKind::Label, kCurrentTextId, kCurrentLabel, {7, 31, 172, 8}},
            {DialogControlKind::Window, kHotKeyId, "", {7, 50, 172, 14}},
            {DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {36, 82, 50, 14}, true},
            {DialogControlKind::Button, platform::ui::kDialogIdCancel, "Cancel", {100, 82, 50, 14}},
        }};
    return kDialog;
}

KeyPressInfo HotkeyEditDialog::parseHotkeyText(const std::string& text)
{
    KeyPressInfo result;
    // Modifiers are looked up in the whole text, so the loop below only has to find the key.
    result.ctrl = containsSubstring(text, kHotkeyEditCtrlName);
    result.alt = containsSubstring(text, kHotkeyEditAltName);
    result.shift = containsSubstring(text, kHotkeyEditShiftName);
    std::size_t start = 0;
    // In "CTRL+SHIFT+A" the parts start at 0, 5 and 11: two modifiers are passed over, then "A"
    // becomes the key. A start equal to the size is still valid for substr and gives an empty
    // part, so empty text ends with an empty key.
    while (start <= text.size()) {
        // The last part has no separator after it and find gives npos; min turns that into the
        // text's end. Without it, end + 1 would wrap to 0 and the loop would start over.
        const std::size_t end = std::min(text.find(kHotkeyEditSeparator, start), text.size());
        const std::string part = trimmedCopy(text.substr(start, end - start));
        if (part != kHotkeyEditCtrlName && part != kHotkeyEditAltName && part != kHotkeyEditShiftName &&
            part != kHotkeyEditSeparator && !part.empty()) {
            result.key = part;
            break;
        }
        start = end + 1;
    }
    return result;
}

std::string HotkeyEditDialog::currentBindingText(const KeyPressInfo& binding)
{
    std::string text;
    if (binding.ctrl)
        text += kCtrlPart;
    if (binding.alt)
        text += kAltPart;
    if (binding.shift)
        text += kShiftPart;
    // Ctrl and Shift with the key "S" give "Ctrl + Shift + S"; without modifiers only the key's
    // name is left.
    return text + binding.key;
}

HotkeyEditDialog::HotkeyEditDialog() : m_dialog(dialogTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    m_dialog.onCreateWindow(kHotKeyId, [this](platform::ui::Widget& parent) {
        return std::make_unique<HotkeyEditWindow>(parent, *this);
    });
}

void HotkeyEditDialog::prepare(const std::string& commandName, const KeyPressInfo& current,
                               const std::string& profileName)
{
    m_commandText = kCommandPrefix + commandName;
    m_currentText = currentBindingText(current);
    m_profileText = kProfilePrefix + profileName;
    // Stored as the result from the start, so Cancel hands back the current binding; OnInitDialog
    // also takes the key to show from here.
    m_result = current;
}

int HotkeyEditDialog::DoModal()
{
    return m_dialog.run();
}

void HotkeyEditDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    m_dialog.setText(kCommandTextId, m_commandText);
    m_dialog.setText(kCurrentTextId, std::string(kCurrentLabel) + " " + m_currentText);
    m_dialog.setText(kProfileTextId, m_profileText);
    const int key = platform::ui::KeyTable::keyCodeOf(m_result.key);
    if (key == 0)
        throw NotFoundException("key", m_result.key);
    m_hotKey = {key, m_result.ctrl, m_result.alt, m_result.shift};
    showHotKey();
}

void HotkeyEditDialog::OnOK()
{
    // The parsed binding replaces the whole record, including the command that prepare may have
    // copied in, so a caller has to remember the command itself.
    m_result = parseHotkeyText(platform::ui::HotKeyControl::textOf(m_hotKey));
    m_dialog.end(platform::ui::kDialogIdOk);
}

bool HotkeyEditDialog::PreTranslateKeyDown(int virtualKey, bool ctrl, bool alt, bool shift)
{
    switch (virtualKey) {
    case VirtualKeys::kBackspace:
    case VirtualKeys::kSpace:
    case VirtualKeys::kDelete:
    case VirtualKeys::kF1:
        // Keys a hot-key control would not keep as they are: straight in.
        captureHotKey({virtualKey, ctrl, alt, shift});
        // The control does not get this key, so its display has to be brought in line with
        // m_hotKey here.
        showHotKey();
        return true;
    case VirtualKeys::kCapsLock:
    case VirtualKeys::kNumLock:
        // Taken without a capture, so a lock key leaves the combination chosen so far as it was.
        return true;
    default:
        // Left to the control, whose change callback passes the new combination to captureHotKey.
        return false;
    }
}

void HotkeyEditDialog::captureHotKey(const platform::ui::HotKey& hotKey)
{
    m_hotKey = hotKey;
}

void HotkeyEditDialog::showHotKey()
{
    // With no such control shown the cast gives null and only m_hotKey holds the value; a
    // HotkeyEditWindow created later picks it up in its constructor.
    if (auto* shown = dynamic_cast<platform::ui::HotKeyControl*>(m_dialog.shownControl(kHotKeyId)))
        if (!(shown->hotKey() == m_hotKey))
            shown->setHotKey(m_hotKey);
}
