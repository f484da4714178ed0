#pragma once

namespace platform::xsi {

// Outcome of a scene operation. Ok is 0, as callers test for success by
// comparing with zero.
enum class Status : int {
    Ok = 0,
    CannotOpen = 1,         // the file is missing or cannot be read
    NotOpen = 2,            // read or close without an open file
    Malformed = 3,          // the text breaks the format
    BinaryFile = 4,         // a binary dotXSI file: only the text form is read
    UnsupportedVersion = 5, // a version outside 3.0 to 3.6
    CannotWrite = 6,        // the file cannot be written
    TextNotWritable = 7,    // a name or text the text form cannot carry
};

} // namespace platform::xsi
