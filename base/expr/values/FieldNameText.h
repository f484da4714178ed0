#pragma once

#include <string>

// Texts that name compared fields (CppUnit::CompareException) and the
// dotted names of nested objects.
namespace ExprParser {

// An empty string for a null pointer, else a copy.
std::string stringFromCString(const char* text);
// "[" + the decimal value + "]", for a list element's field name as in
// name[3].
std::string indexToString(int index);
// True when name is prefix itself or a name below it: prefix followed by
// "." and more ("arm" matches "arm" and "arm.left", not "armour").
bool isSameOrDottedChild(const std::string& prefix, const std::string& name);

} // namespace ExprParser
