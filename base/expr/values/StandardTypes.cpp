/*
 * Keeps the table that leads from a kind number to the one shared type object for it, and the
 * parallel table of kind names. Registration fills each slot at most once; look-ups by number or
 * name then read the slots without the lock, so they must come after registration. The table does
 * not own or free the types.
 */
#include "base/expr/values/StandardTypes.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/BoolType.h"
#include "base/expr/values/ExtROType.h"
#include "base/expr/values/IntType.h"
#include "base/expr/values/RealType.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StringType.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/ValuePtrTokenType.h"
#include "base/expr/values/Vector3Type.h"
#include "base/expr/values/Vector4Type.h"
#include "base/expr/values/VPtrProxyType.h"

#include <mutex>
#include <stdexcept>
#include <string>

namespace ExprParser {

// Constant-initialised: usable before any dynamic initialisation runs.
constinit const char* const kKindNames[kKindCount] = {
    "Real",         "Int",          "Bool",       "String",          "Vector",       "Object",
    "Function",     "Null",         "Vector4",    "ExtRO",           "VPtrProxy",    "PrimitiveROProxy",
    "PrimitiveProxy", "ReadMethod", "WriteMethod", "ReadWriteMethod", "Method0",     "Function1",
    "Function2",    "Method2",      "SubComponent", "DynamicEnum",   "",             "",
};

namespace {

// Filled once while the program sets up, before other threads exist, and
// only read afterwards.
ValuePtrType* standardTypes[kKindCount] = {};
std::mutex registrationLock;

bool isKind(int kind)
{
    return kind >= 0 && kind < kKindCount;
}

} // namespace

const char* getKindName(int kind)
{
    return isKind(kind) ? kKindNames[kind] : "";
}

void registerStandardType(int kind, ValuePtrType* type)
{
    // Checked first, since the kind indexes both tables below.
    if (!isKind(kind))
        throw std::out_of_range("value kind " + std::to_string(kind) + " is outside 0..23");
    std::lock_guard guard(registrationLock);
    // A filled slot is refused rather than replaced; the exception is given the number for a kind
    // with an empty name.
    if (standardTypes[kind])
        throw DuplicateNameException("ValuePtrType", kKindNames[kind][0] ? kKindNames[kind] : std::to_string(kind));
    standardTypes[kind] = type;
}

// Kinds 5 and 6 are left empty here, so getStandardType answers null for them until they are
// registered separately.
void registerStandardTypes()
{
    registerStandardType(0, RealType::instance());
    registerStandardType(1, IntType::instance());
    registerStandardType(2, BoolType::instance());
    registerStandardType(3, StringType::instance());
    registerStandardType(4, Vector3Type::instance());
    registerStandardType(7, RestrictedType::instance());
    registerStandardType(8, Vector4Type::instance());
    registerStandardType(9, ExtROType::instance());
    registerStandardType(10, VPtrProxyType::instance());
    registerStandardType(23, ValuePtrTokenType::instance());
}

ValuePtrType* getStandardType(int kind)
{
    return isKind(kind) ? standardTypes[kind] : nullptr;
}

ValuePtrType* getStandardTypeByName(std::string_view name)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        // "Bool" matches at kind 2 and gives BoolType; a name whose slot is still empty gives
        // null, not the Real type.
        if (name == kKindNames[kind])
            return getStandardType(kind);
    }
    return getStandardType(0);
}

bool isNullValue(const ValuePtr& value)
{
    // The type is tested first because a handle may have none to ask for its kind.
    return value.getType() == nullptr || value.getType()->getKind() == ValueKinds::Null;
}

} // namespace ExprParser
