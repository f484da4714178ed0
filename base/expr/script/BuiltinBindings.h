#pragma once

namespace ExprParser {

// Part of registerBaseClasses, after the value types: makes class factory
// registrations record their bases in the symbol registry and publishes the
// members of the value types built into the language and of the script
// objects of this library (random numbers, arrays). Runs once per process; a
// second run throws DuplicateNameException.
void registerBuiltinBindings();

} // namespace ExprParser
