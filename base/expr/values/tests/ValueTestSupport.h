#pragma once

#include "base/expr/script/BuiltinBindings.h"
#include "base/expr/values/ConversionException.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"

#include <functional>
#include <mutex>
#include <string>

namespace valuetest {

// Tests of this binary share one process: the standard types are
// registered the first time any test asks for them.
inline void registerStandardTypesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!ExprParser::getStandardType(0))
            ExprParser::registerStandardTypes();
    });
}

// The Object and Function kinds join the standard types once for all tests.
inline void registerExpressionTypesOnce()
{
    registerStandardTypesOnce();
    static std::once_flag once;
    std::call_once(once, [] {
        if (!ExprParser::getStandardType(6))
            ExprParser::registerExpressionTypes();
    });
}

// The members of the built-in value types, published once for all tests.
inline void registerBuiltinBindingsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { ExprParser::registerBuiltinBindings(); });
}

inline float real(const ExprParser::ValuePtr& h)
{
    return h.getType()->getReal(h);
}

inline int integer(const ExprParser::ValuePtr& h)
{
    return h.getType()->getInt(h);
}

inline bool boolean(const ExprParser::ValuePtr& h)
{
    return h.getType()->getBool(h);
}

inline std::string text(const ExprParser::ValuePtr& h)
{
    std::string out;
    return h.getType()->getString(out, h);
}

inline int kind(const ExprParser::ValuePtr& h)
{
    return h.getType()->getKind();
}

inline ExprParser::ValuePtr intValue(int value)
{
    ExprParser::ValuePtr h;
    h.setInt(value);
    return h;
}

inline ExprParser::ValuePtr boolValue(bool value)
{
    ExprParser::ValuePtr h;
    h.setBool(value);
    return h;
}

inline ExprParser::ValuePtr vector3(float x, float y, float z)
{
    const float xyz[3] = {x, y, z};
    ExprParser::ValuePtr h;
    h.setVector3(xyz);
    return h;
}

inline ExprParser::ValuePtr vector4(float x, float y, float z, float w)
{
    const float xyzw[4] = {x, y, z, w};
    ExprParser::ValuePtr h;
    h.setVector4(xyzw);
    return h;
}

// What a call threw, as the exception class's short name and its message.
inline std::string thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ExprParser::RestrictedType::Exception& e) {
        return std::string("restricted: ") + e.what();
    } catch (const ExprParser::ValuePtrType::Exception& e) {
        return std::string("invalid: ") + e.what();
    } catch (const ExprParser::ConversionException& e) {
        return std::string("conversion: ") + e.what();
    } catch (const QXException& e) {
        return std::string("other: ") + e.what();
    }
    return "no exception";
}

inline const std::string kInvalid = "invalid: Invalid use of this ValuePtrType";
inline const std::string kRestricted = "restricted: Invalid use of restricted ValuePtrType";

} // namespace valuetest
