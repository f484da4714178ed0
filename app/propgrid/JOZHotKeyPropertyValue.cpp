/*
 * Unpacks a 32-bit hot key into readable text and draws it inside the cell. The number is read
 * through the bound pointer at each call, so the text follows changes made to the variable
 * elsewhere.
 */
#include "app/propgrid/JOZHotKeyPropertyValue.h"

#include "platform/ui/keys/KeyTable.h"

JOZHotKeyPropertyValue::JOZHotKeyPropertyValue(std::uint32_t identifier, int kind)
    : JOZPropertyValue(identifier, kind)
{
}

std::uint32_t* JOZHotKeyPropertyValue::variable() const
{
    std::uint32_t* const* bound = std::get_if<std::uint32_t*>(&storage());
    return bound ? *bound : nullptr;
}

void JOZHotKeyPropertyValue::setStorage(PropertyStorage storage, bool owned)
{
    if (getType() == kType)
        bindStorage<std::uint32_t>(storage, owned, 0u);
}

std::string JOZHotKeyPropertyValue::getText() const
{
    const std::uint32_t* hotKey = variable();
    if (!hotKey)
        return {};
    // 0x00020041 splits into key 0x41 and flags 2.
    const int key = static_cast<int>(*hotKey & 0xFFFF);
    const std::uint32_t modifiers = *hotKey >> 16;
    // Flags without a key still read as no hot key.
    if (key == 0)
        return kNoKeyText;
    using platform::ui::KeyTable;
    namespace keys = platform::ui::VirtualKeys;
    std::string text;
    if (modifiers & kControlFlag)
        text += KeyTable::nameOf(keys::kControl) + kJoinText;
    if (modifiers & kShiftFlag)
        text += KeyTable::nameOf(keys::kShift) + kJoinText;
    if (modifiers & kAltFlag)
        text += KeyTable::nameOf(keys::kAlt) + kJoinText;
    // The cut applies to the key's own name, so the modifier names before it stay whole. The
    // extended flag picks which name the key gets and adds no text of its own.
    return text + KeyTable::nameOf(key, (modifiers & kExtendedFlag) != 0).substr(0, kMaxKeyNameLength);
}

platform::ui::Rect JOZHotKeyPropertyValue::getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                                       const platform::ui::Rect& cell) const
{
    return measuredTextRect(dc, font, cell);
}

void JOZHotKeyPropertyValue::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    drawCellText(dc, {cell.left + kTextInset, cell.top, cell.right, cell.bottom}, getText());
}
