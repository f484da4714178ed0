#pragma once

#include <cstdint>

namespace platform::ui {

// One pointer-sized parameter or result of a registered message: a number,
// or an object the sender and the receiver agree on. The kind is the
// message's contract; the word only carries it across.
class MessageWord {
public:
    constexpr MessageWord() = default;
    static constexpr MessageWord number(std::intptr_t value) { return MessageWord(static_cast<std::uintptr_t>(value)); }
    template <class T>
    static MessageWord pointer(T* object)
    {
        return MessageWord(reinterpret_cast<std::uintptr_t>(object));
    }

    constexpr std::intptr_t toNumber() const { return static_cast<std::intptr_t>(m_bits); }
    template <class T>
    T* toPointer() const
    {
        return reinterpret_cast<T*>(m_bits);
    }
    constexpr bool operator==(const MessageWord&) const = default;

private:
    constexpr explicit MessageWord(std::uintptr_t bits) : m_bits(bits) {}
    std::uintptr_t m_bits = 0;
};

} // namespace platform::ui
