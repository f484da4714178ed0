/*
 * Turns each result kind into a fixed string literal spelled like its enumerator, so the pointer
 * stays valid for the whole run and needs no freeing.
 */
#include "platform/video/MovieResult.h"

namespace platform::video {

const char* kindName(MovieResultKind kind)
{
    switch (kind) {
    case MovieResultKind::Ok: return "Ok";
    case MovieResultKind::BadFormat: return "BadFormat";
    case MovieResultKind::NoHandler: return "NoHandler";
    case MovieResultKind::OutOfMemory: return "OutOfMemory";
    case MovieResultKind::FileOpen: return "FileOpen";
    case MovieResultKind::FileRead: return "FileRead";
    case MovieResultKind::ReadOnly: return "ReadOnly";
    case MovieResultKind::NoCompressor: return "NoCompressor";
    case MovieResultKind::Unsupported: return "Unsupported";
    case MovieResultKind::FormatRefused: return "FormatRefused";
    case MovieResultKind::StreamOpen: return "StreamOpen";
    case MovieResultKind::NoFrames: return "NoFrames";
    case MovieResultKind::NoDecoder: return "NoDecoder";
    case MovieResultKind::WriteFailed: return "WriteFailed";
    }
    // Reached only by a value that is no enumerator, such as one made by a cast. Without a default
    // label, compilers can warn when a new kind has no case here.
    return "?";
}

} // namespace platform::video
