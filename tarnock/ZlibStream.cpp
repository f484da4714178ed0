/*
 * Wraps zlib's one-call compression and its stepwise inflation, with results as strings and
 * failures as CompressionError. The inflated size is not known beforehand, so DecompressStream
 * loops over a fixed buffer and refills the input only once it is used up. Errors inside the loop
 * are noted in a string and thrown after it, so that inflateEnd runs on those paths too.
 */
#include "tarnock/ZlibStream.h"

#include <zlib.h>

#include <limits>

std::string CompressStream(std::string_view source, int level)
{
    // uLong can be narrower than size_t, as on 64-bit Windows, where the casts below would cut off
    // the length.
    if (source.size() > std::numeric_limits<uLong>::max())
        throw CompressionError("the data is too large to compress");
    // Starts as the worst-case size; compress2 replaces it with the real one, to which the string
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    std::string out(size, '\0');
    int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(source.data()), static_cast<uLong>(source.size()), level);
    if (result != Z_OK)
        throw CompressionError(zError(result));
    out.resize(size);
    return out;
}

std::string DecompressStream(std::string_view source, std::size_t limit)
{
    constexpr std::size_t kChunk = 4096;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw CompressionError("the decompressor could not start");
    std::string out;
    std::string failure;
    // zlib counts input in uInt; feed very large inputs in slices.
    std::size_t offset = 0;
    char chunk[kChunk];
    for (;;) {
        if (stream.avail_in == 0 && offset < source.size()) {
            const std::size_t slice = std::min<std::size_t>(source.size() - offset, std::numeric_limits<uInt>::max());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + offset));
            stream.avail_in = static_cast<uInt>(slice);
            offset += slice;
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = kChunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = kChunk - stream.avail_out;
        // Checked before appending, so the result never exceeds the limit: with a limit of 5000, a
        // first chunk of 4096 is kept and a second of 1000 is refused.
        if (out.size() + produced > limit) {
            failure = "the data inflates beyond " + std::to_string(limit) + " bytes";
            break;
        }
        out.append(chunk, produced);
        // Bytes after the end of the stream are ignored.
        if (result == Z_STREAM_END)
            break;
        if (result == Z_NEED_DICT) {
            failure = "the data needs a preset dictionary";
            break;
        }
        // Z_BUF_ERROR means inflate could make no progress; with no input left the data is cut
        // short, as empty input shows on the first pass.
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in != 0)) {
            if (result == Z_BUF_ERROR)
                failure = "unexpected end of the compressed data";
            else
                failure = stream.msg ? stream.msg : zError(result);
            break;
        }
        if (produced == 0 && stream.avail_in == 0 && offset >= source.size()) {
            failure = "unexpected end of the compressed data";
            break;
        }
    }
    inflateEnd(&stream);
    if (!failure.empty())
        throw CompressionError(failure);
    return out;
}
