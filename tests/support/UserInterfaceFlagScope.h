#pragma once

#include "base/core/util/UserInterfaceFlag.h"

namespace testsupport {

// Sets the process-wide user-interface flag for one scope and puts back
// what it was, so the other tests of the process see it unchanged.
class UserInterfaceFlagScope {
public:
    explicit UserInterfaceFlagScope(bool on) : m_before(UserInterfaceFlag::isSet()) { UserInterfaceFlag::set(on); }
    ~UserInterfaceFlagScope() { UserInterfaceFlag::set(m_before); }
    UserInterfaceFlagScope(const UserInterfaceFlagScope&) = delete;
    UserInterfaceFlagScope& operator=(const UserInterfaceFlagScope&) = delete;

private:
    bool m_before;
};

} // namespace testsupport
