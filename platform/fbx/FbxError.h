#pragma once

#include <cstdint>
#include <string>

namespace platform::fbx {

// What went wrong reading or writing an FBX file. The numbers are stable so
// callers may keep or compare them.
enum class FbxErrorCode : std::uint16_t {
    None = 0,
    CannotRead = 1,          // the file could not be read at all
    CannotWrite = 2,         // the file could not be written
    Truncated = 3,           // the bytes end inside a record, value or header
    OffsetPastEnd = 4,       // a record's end offset lies past its bytes or before its content
    ArrayTooLong = 5,        // an array needs more bytes than it has
    BadCompressedData = 6,   // a compressed array does not inflate to its length
    UnterminatedString = 7,  // a quoted text runs to the end of its line
    UnbalancedBraces = 8,    // a '}' without its record, or a record left open
    UnknownTypeCode = 9,     // a value's type code is none of the known ones
    Version7 = 10,           // an FBX 7 file, whose record layout is not read here
    UnknownVersion = 11,     // no version, or one outside 1.x to 6.x
    BadHeader = 12,          // the binary form's magic header is damaged
    BadSyntax = 13,          // a line of the ASCII form that is no record
    NumberOutOfRange = 14,   // an ASCII number that no FBX value can hold
    TooDeep = 15,            // records nested deeper than the reader follows
    NotRepresentable = 16,   // the document holds something the chosen form cannot carry
    BadRecordLayout = 17,    // value counts and lengths of a record disagree
    PasswordProtected = 18,  // a protected file, or a save asked to protect one: neither is supported
    BadSceneContent = 19,    // records that make no scene (a broken key, a node linked twice, …)
    UnsupportedLayout = 20,  // no longer given (every 5.x and 6.x layout is read); kept for its number
};

// An error as a number and a text naming the file, the place (line or byte
// offset) and the problem.
struct FbxError {
    FbxErrorCode code = FbxErrorCode::None;
    std::string message;
};

} // namespace platform::fbx
