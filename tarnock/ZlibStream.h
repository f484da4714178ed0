#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// A failure of the compression layer, with zlib's own message (for example
// "incorrect header check").
class CompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One zlib stream (header, deflate data, Adler-32 trailer) of all of `source`.
std::string CompressStream(std::string_view source, int level);

// Inflates one zlib stream, 4096 bytes at a time, until the stream ends.
// Throws CompressionError for data that is not a complete zlib stream, or
// that would inflate beyond `limit` bytes.
std::string DecompressStream(std::string_view source, std::size_t limit = std::size_t{1} << 30);
