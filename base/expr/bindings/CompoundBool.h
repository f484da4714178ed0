#pragma once

#include <cstdint>

// A set of flags named by an enumeration whose values are single bits: one
// 32-bit word, read and written a flag at a time.
template <typename Flags>
class CompoundBool {
public:
    explicit CompoundBool(std::uint32_t bits = 0) : m_bits(bits) {}
    virtual ~CompoundBool() = default;

    bool get(Flags flag) const { return (m_bits & static_cast<std::uint32_t>(flag)) != 0; }
    // Toggles the flag only when it differs from the value asked for.
    void set(Flags flag, bool value)
    {
        if (get(flag) != value)
            m_bits ^= static_cast<std::uint32_t>(flag);
    }

    std::uint32_t getBits() const { return m_bits; }
    void setBits(std::uint32_t bits) { m_bits = bits; }

private:
    std::uint32_t m_bits;
};
