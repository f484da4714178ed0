/*
 * Exposes the process-wide binary attribute switch as a property of one shared object. The object
 * keeps no copy of the flag, so a change made directly on the switch shows here too.
 */
#include "base/expr/properties/SystemInfo.h"

#include "base/core/containers/TypeName.h"
#include "base/core/persist/BinaryAttributesSwitch.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

SystemInfo& SystemInfo::getInstance()
{
    static SystemInfo info;
    return info;
}

bool SystemInfo::getSaveBinaryAttributes() const
{
    return BinaryAttributesSwitch::isOn();
}

void SystemInfo::setSaveBinaryAttributes(bool on)
{
    BinaryAttributesSwitch::set(on);
}

void SystemInfo::registerBindings()
{
    using S = SystemInfo;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<SystemInfo>());
    // Both accessors go under one name, so reads and writes reach the same switch.
    addBinding(table, "saveBinaryAttributes",
               ExprParser::ReadWriteMethodType<S, bool, &S::getSaveBinaryAttributes, bool,
                                               &S::setSaveBinaryAttributes>::instance());
}
