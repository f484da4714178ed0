#pragma once

#include "base/expr/values/PropertySource.h"

// The program's system settings object: whether float attributes are saved
// with their exact bit pattern ("saveBinaryAttributes", on from the start;
// the writers read it from BinaryAttributesSwitch).
class SystemInfo : public PropertySource {
public:
    // Made on first use.
    static SystemInfo& getInstance();

    bool getSaveBinaryAttributes() const;
    void setSaveBinaryAttributes(bool on);

    // Publishes the script name "saveBinaryAttributes"; once per process (a
    // second call throws DuplicateNameException).
    static void registerBindings();

    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

private:
    SystemInfo() = default;
};
