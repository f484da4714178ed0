/*
 * Edits a key combination that a row stores as one 32-bit word. The constructor hooks up a look at
 * key presses ahead of the control, the loss of focus and the colours asked for before painting.
 * Enter and Escape just move the focus; onKillFocus() then packs the control's hot key with
 * wordOf() and compares it with the stored word, so both keys commit.
 */
#include "app/propgrid/editors/JOZPropInPlaceHotKey.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/EditorControls.h"

using platform::ui::MessageWord;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

constexpr int kHotKeyWordShift = 16;
// Keeps the key inside the low half, so that a larger number cannot spill into the modifier flags.
constexpr std::uint32_t kHotKeyKeyMask = 0xFFFF;

} // namespace

JOZPropInPlaceHotKey::JOZPropInPlaceHotKey(platform::ui::Widget& parent, unsigned controlId)
    : HotKeyControl(parent), m_controlId(controlId)
{
    platform::ui::EditorControls::setFrameShown(*this, false);
    platform::ui::setCursor(*this, platform::ui::CursorShape::Arrow);
    m_keys = std::make_unique<platform::ui::InputPreTranslator>(
        *this, [this](const platform::ui::InputPreTranslator::Message& message) {
            using Kind = platform::ui::InputPreTranslator::Message::Kind;
            if (message.kind != Kind::KeyDown ||
                (message.virtualKey != VirtualKeys::kEnter && message.virtualKey != VirtualKeys::kEscape))
                return false;
            JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
            if (grid && grid->getWindow())
                grid->getWindow()->setFocus();
            // Consumed even when there is no grid window to focus, so neither key goes on to the
            // control as a hot key.
            return true;
        });
    platform::ui::EditorControls::onFocusOut(*this, [this](platform::ui::Widget*) { onKillFocus(); });
    platform::ui::ChildColors::requestBeforePaint(
        *this, [this] { return InPlaceColors::of(m_item ? m_item->getGrid() : nullptr); });
}

JOZPropInPlaceHotKey::~JOZPropInPlaceHotKey()
{
    // Notices sent while the control goes must not reach the editor.
    platform::ui::EditorControls::onFocusOut(*this, nullptr);
    // The callback captures this object, so it is withdrawn before the object goes.
    platform::ui::ChildColors::requestBeforePaint(*this, nullptr);
}

// Modifier flags 2 with key 0x41 give (2 << 16) | 0x41, which is 0x20041.
std::uint32_t JOZPropInPlaceHotKey::wordOf(const platform::ui::HotKey& hotKey)
{
    const auto modifiers = static_cast<std::uint32_t>(hotKey.modifierFlags());
    return (modifiers << kHotKeyWordShift) | (static_cast<std::uint32_t>(hotKey.key) & kHotKeyKeyMask);
}

// Splits the word again: 0x20041 gives key 0x41 and flags 2.
platform::ui::HotKey JOZPropInPlaceHotKey::hotKeyOf(std::uint32_t word)
{
    return platform::ui::HotKey::fromFlags(static_cast<int>(word & kHotKeyKeyMask),
                                           static_cast<int>(word >> kHotKeyWordShift));
}

void JOZPropInPlaceHotKey::onKillFocus()
{
    auto* value = m_item ? dynamic_cast<JOZHotKeyPropertyValue*>(m_item->getValue()) : nullptr;
    std::uint32_t* stored = value ? value->variable() : nullptr;
    if (!stored)
        return;
    const std::uint32_t word = wordOf(hotKey());
    if (word == *stored)
        return;
    *stored = word;
    // Posted, so the grid acts on it after this focus handler has returned.
    if (JOZPropertiesCtrl* grid = m_item->getGrid())
        grid->post(GridMessages::get().propertyChanged, MessageWord::number(value->getID()), MessageWord::number(0));
}
