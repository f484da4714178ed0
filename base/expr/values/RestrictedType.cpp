/*
 * Implements the type whose plain reads and writes throw its nested Exception, while getValue
 * quietly yields the null value, so copying out a value works where converting it does not. A
 * derived binding overrides just the operations it supports.
 */
#include "base/expr/values/RestrictedType.h"

namespace ExprParser {

RestrictedType::Exception::Exception() : QXException("Invalid use of restricted ValuePtrType") {}

RestrictedType* RestrictedType::instance()
{
    static RestrictedType* const kType = new RestrictedType;
    return kType;
}

ValuePtr& RestrictedType::getValue(ValuePtr& out, const ValuePtr&)
{
    out = ValuePtr();
    return out;
}

float RestrictedType::getReal(const ValuePtr&)
{
    throw Exception();
}

int RestrictedType::getInt(const ValuePtr&)
{
    throw Exception();
}

bool RestrictedType::getBool(const ValuePtr&)
{
    throw Exception();
}

std::string& RestrictedType::getString(std::string&, const ValuePtr&)
{
    throw Exception();
}

void RestrictedType::setReal(ValuePtr&, float)
{
    throw Exception();
}

void RestrictedType::setInt(ValuePtr&, int)
{
    throw Exception();
}

void RestrictedType::setBool(ValuePtr&, bool)
{
    throw Exception();
}

void RestrictedType::setString(ValuePtr&, const std::string&)
{
    throw Exception();
}

int RestrictedType::getKind() const
{
    // Equals ValueKinds::Null, which isNullValue tests, so a derived type keeping this answer
    // counts as null too.
    return 7;
}

bool RestrictedType::isReadable() const
{
    return false;
}

} // namespace ExprParser
