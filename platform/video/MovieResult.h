#pragma once

#include <string>

namespace platform::video {

// What an operation on a movie file came to. The format classes map each kind
// to their own message; the text names the file and the problem for logs and
// for callers that show it as it is.
enum class MovieResultKind {
    Ok,
    BadFormat,       // not an AVI movie, or one too damaged or too large to read
    NoHandler,       // this build of the media libraries cannot handle AVI at all
    OutOfMemory,
    FileOpen,        // the file cannot be opened with the access asked for
    FileRead,        // the file could not be read to the end (truncated, read error)
    ReadOnly,        // the destination refuses writing (a read-only file or folder)
    NoCompressor,    // no encoder for the chosen four-character code
    Unsupported,     // a request the writer or reader cannot carry out (order, option values, frame index)
    FormatRefused,   // the frame format is not one the stream or its codec takes
    StreamOpen,      // the file holds no video stream that can be read
    NoFrames,        // the video stream holds no frames
    NoDecoder,       // no decoder for the stream's codec
    WriteFailed,     // a frame, or the file's headers and index at close, could not be written
};

class MovieResult {
public:
    MovieResult() = default;
    MovieResult(MovieResultKind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    static MovieResult success() { return {}; }

    MovieResultKind kind() const { return m_kind; }
    const std::string& text() const { return m_text; }
    bool ok() const { return m_kind == MovieResultKind::Ok; }
    explicit operator bool() const { return ok(); }

private:
    MovieResultKind m_kind = MovieResultKind::Ok;
    std::string m_text;
};

// The kind's name as code and tests spell it ("FileOpen"), for messages of
// failed checks.
const char* kindName(MovieResultKind kind);

} // namespace platform::video
