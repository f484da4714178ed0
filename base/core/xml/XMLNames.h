#pragma once

#include <string_view>

// The program's XML vocabulary: every element and attribute name, numbered.
// A name's number is its token; properties, elements and schema types are
// identified by token.
namespace XMLNames {

// Names that lookups find: tokens 0 to NAME_COUNT - 1.
inline constexpr int kNameCount = 899;
// The token of every name outside the vocabulary; named "_undefined".
inline constexpr int kUndefinedToken = 899;
// Named "_default"; no lookup gives it.
inline constexpr int kDefaultToken = 900;
// Named "SymbolSource": the pseudo-property through which an object answers
// its description. It follows the fixed tokens 901 to 903 of property walks,
// which have no name, and lookups find it.
inline constexpr int kSymbolSourceToken = 904;
// Tokens below this may have a name.
inline constexpr int kTokenCount = 905;

// The name of a token; empty for tokens without a name (negative, or above
// DEFAULT_TOKEN, such as the fixed tokens of property walks).
std::string_view getName(int token);
// The token of a name equal byte for byte to one of the vocabulary, else
// UNDEFINED_TOKEN.
int getToken(std::string_view name);

} // namespace XMLNames
