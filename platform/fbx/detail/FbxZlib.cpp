/*
 * Unpacks and packs the zlib streams of arrays. Inflating runs in bounded steps and checks the
 * result against the size the caller expects, reporting trouble through a message; deflating is a
 * single call that throws when it fails.
 */
#include "platform/fbx/detail/FbxZlib.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <zlib.h>

namespace platform::fbx::detail {

namespace {

// The most the output grows in one pass of the inflate loop.
constexpr std::size_t kFbxInflateChunk = 1 << 16;

struct FbxInflateStream {
    // Zeroed because inflateInit reads the allocator fields; null ones select zlib's own.
    z_stream stream{};
    // Set once inflateInit has succeeded, so the destructor ends no stream that was never started,
    // while every early return still frees one that was.
    bool open = false;
    ~FbxInflateStream()
    {
        if (open)
            inflateEnd(&stream);
    }
};

} // namespace

bool inflateFbxArray(std::string_view compressed, std::size_t expectedBytes, std::string& bytes, std::string& problem)
{
    // avail_in is a uInt, and a larger size would be cut short by the cast below.
    if (compressed.size() > std::numeric_limits<uInt>::max()) {
        problem = "the compressed array is too large";
        return false;
    }
    FbxInflateStream inflater;
    if (inflateInit(&inflater.stream) != Z_OK) {
        problem = "the decompressor could not be started";
        return false;
    }
    inflater.open = true;
    // The cast is there for zlib's non-const next_in; inflate does not write to its input.
    inflater.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    inflater.stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // One byte more than expected may come out, which shows the stream
        // is longer than its array.
        const std::size_t room = std::min(kFbxInflateChunk, expectedBytes + 1 - out.size());
        // For 200000 expected bytes, three passes give 65536 each and the fourth has room for
        // 200001 - 196608 = 3393, one more than is due.
        const std::size_t before = out.size();
        out.resize(before + room);
        // Set afresh on each pass, since the resize may have moved the buffer.
        inflater.stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        inflater.stream.avail_out = static_cast<uInt>(room);
        status = inflate(&inflater.stream, Z_NO_FLUSH);
        // Cuts off the part inflate did not fill, so out.size() is the count of real bytes in the
        // checks below.
        out.resize(before + room - inflater.stream.avail_out);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            problem = std::string("the compressed array is damaged (") +
                      (inflater.stream.msg ? inflater.stream.msg : "zlib error") + ")";
            return false;
        }
        if (out.size() > expectedBytes) {
            problem = "the compressed array inflates to more than its " + std::to_string(expectedBytes) + " bytes";
            return false;
        }
        // Input used up with output room to spare means the stream was cut off. If the room was
        // filled as well, zlib may still hold output, so the loop goes on.
        if (status == Z_BUF_ERROR || (status == Z_OK && inflater.stream.avail_in == 0 && inflater.stream.avail_out != 0)) {
            problem = "the compressed array ends before its stream does";
            return false;
        }
    }
    if (out.size() != expectedBytes) {
        problem = "the compressed array inflates to " + std::to_string(out.size()) + " bytes, not " +
                  std::to_string(expectedBytes);
        return false;
    }
    if (inflater.stream.avail_in != 0) {
        problem = std::to_string(inflater.stream.avail_in) + " bytes follow the end of the compressed stream";
        return false;
    }
    // Handed over after the last check, so a failed call leaves the caller's bytes untouched.
    bytes = std::move(out);
    return true;
}

std::string deflateFbxArray(std::string_view bytes)
{
    if (bytes.size() > std::numeric_limits<uLong>::max())
        throw std::length_error("array too large to compress");
    // Goes in as the worst-case capacity and comes back from compress2 as the length used, to
    // which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress an array");
    out.resize(size);
    return out;
}

} // namespace platform::fbx::detail
