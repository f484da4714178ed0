#pragma once

#include "platform/ui/keys/HotKeyControl.h"
#include "platform/ui/keys/InputPreTranslator.h"

#include <cstdint>
#include <memory>

class JOZPropertyItem;

// The hot-key field laid over a "hotkey" row, without a border. The key is
// written when the focus leaves, and only when its word differs from the
// stored one; the grid hears of it by a posted "WM_PROPERTY_CHANGED". Enter
// and Escape give the focus back to the grid.
class JOZPropInPlaceHotKey : public platform::ui::HotKeyControl {
public:
    JOZPropInPlaceHotKey(platform::ui::Widget& parent, unsigned controlId);
    ~JOZPropInPlaceHotKey() override;

    unsigned controlId() const { return m_controlId; }
    void setItem(JOZPropertyItem* item) { m_item = item; }
    JOZPropertyItem* getItem() const { return m_item; }
    void onKillFocus();

    // The stored word: the modifier flags in the high 16 bits, the virtual
    // key in the low ones; and back.
    static std::uint32_t wordOf(const platform::ui::HotKey& hotKey);
    static platform::ui::HotKey hotKeyOf(std::uint32_t word);

private:
    unsigned m_controlId;
    JOZPropertyItem* m_item = nullptr;
    std::unique_ptr<platform::ui::InputPreTranslator> m_keys;
};
