#pragma once

#include <string_view>

namespace ExprParser {

class ValuePtr;
class ValuePtrType;

inline constexpr int kKindCount = 24;

// The kinds of value types, as getKind answers them; kindNames follows the
// same order.
namespace ValueKinds {
enum : int {
    Real = 0,
    Int = 1,
    Bool = 2,
    String = 3,
    Vector = 4,
    Object = 5,
    Function = 6,
    Null = 7,
    Vector4 = 8,
    ExtRO = 9,
    VPtrProxy = 10,
    ReadMethod = 13,
    ReadWriteMethod = 15,
    Token = 23,
};
} // namespace ValueKinds

// True for a value without a type or of the null kind: what a look-up that
// resolves nothing answers.
bool isNullValue(const ValuePtr& value);

// Kind names indexed by kind: also the type names stored for user
// variables. Kinds 22 and 23 have empty names.
extern const char* const kKindNames[kKindCount];

// The name of a kind; the empty text for a number outside 0..23.
const char* getKindName(int kind);

// Fills the table of standard types by kind (Real, Int, Bool, String,
// Vector3, null, Vector4, ExtRO, VPtrProxy and the token type; the object
// kinds join when the compiled-expression types register theirs). The
// first step of registerBaseClasses; a second run throws
// DuplicateNameException.
void registerStandardTypes();

// Enters a type under a kind; a kind outside 0..23 or already filled
// throws DuplicateNameException or std::out_of_range.
void registerStandardType(int kind, ValuePtrType* type);

// The shared standard type of a kind; null for kinds without one (11 to 22),
// for a number outside 0..23 and before registration.
ValuePtrType* getStandardType(int kind);

// The standard type of the first kind whose name equals the text; the Real
// type when no kind has that name ("Vector" is the Vector3 type, "Vector3"
// no name at all).
ValuePtrType* getStandardTypeByName(std::string_view name);

} // namespace ExprParser
