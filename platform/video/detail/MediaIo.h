#pragma once

#include "platform/video/MovieResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/defs.h>
#include <libavformat/avio.h>
}

namespace platform::video::detail {

// FFmpeg's own log would print every complaint about a damaged file on
// standard error; the results carry what went wrong instead.
void quietMediaLog();

// Bytes kept readable after the last row of a picture handed to swscale: its
// vector paths read whole blocks and so run up to 16 bytes past a row's end.
inline constexpr std::size_t kScaleSourcePadding = AV_INPUT_BUFFER_PADDING_SIZE;

// The kind for an FFmpeg error code, `otherwise` for the codes that are no
// memory or read failure.
MovieResultKind kindOfMediaError(int error, MovieResultKind otherwise);
std::string mediaErrorText(int error);

// An I/O context over an open file descriptor or over bytes in memory. Files
// are opened by us and handed over as descriptors, so no path is ever taken
// for a URL ("http:…", "concat:…") by the media libraries.
class MediaIo {
public:
    static std::unique_ptr<MediaIo> overFile(int fd, bool writable);
    static std::unique_ptr<MediaIo> overBytes(std::vector<std::uint8_t> bytes);
    ~MediaIo();
    MediaIo(const MediaIo&) = delete;
    MediaIo& operator=(const MediaIo&) = delete;

    AVIOContext* context() const { return m_context; }
    // Flushes what is buffered and closes the descriptor; false when a write
    // or the close failed (errno kept in lastError()).
    bool finish();
    int lastError() const { return m_lastError; }

private:
    MediaIo() = default;
    bool makeContext(bool writable);

    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static int writePacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);

    AVIOContext* m_context = nullptr;
    int m_fd = -1;
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_position = 0;
    int m_lastError = 0;
};

} // namespace platform::video::detail
