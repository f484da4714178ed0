#pragma once

#include "base/core/persist/BinaryAttributesSwitch.h"

namespace testsupport {

// Switches the exact (hexadecimal) forms of float attributes on or off for
// one scope and puts back what was set, so the other tests of the process
// see it unchanged.
class BinaryAttributes {
public:
    explicit BinaryAttributes(bool on) : m_before(BinaryAttributesSwitch::isOn()) { BinaryAttributesSwitch::set(on); }
    ~BinaryAttributes() { BinaryAttributesSwitch::set(m_before); }
    BinaryAttributes(const BinaryAttributes&) = delete;
    BinaryAttributes& operator=(const BinaryAttributes&) = delete;

private:
    bool m_before;
};

} // namespace testsupport
