#pragma once

#include "platform/video/MovieInfo.h"
#include "platform/video/MovieResult.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::video {

enum class MovieAccess {
    Read,
    ReadWrite, // asked for by the splitter: a file the user cannot write does not open
};

// Reads an AVI movie's first video stream: its information, the time of each
// frame and, once the decoder is open, any frame by index as a packed bitmap.
// Any codec the installed media libraries decode is read. Each reader is used
// by one thread at a time; separate readers may run on separate threads.
// Nothing process-wide needs setting up before the first reader or writer.
class MovieReader {
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    // Opens the file and its first video stream. A movie without frames does
    // not open (NoFrames), nor does one whose index promises frames its data
    // does not hold (FileRead).
    [[nodiscard]] MovieResult open(const std::filesystem::path& path, MovieAccess access);
    // The same from bytes in memory; `name` stands for the file in texts.
    [[nodiscard]] MovieResult openBytes(std::vector<std::uint8_t> bytes, const std::string& name);

    const MovieFileInfo& fileInfo() const;
    const MovieStreamInfo& streamInfo() const;
    // Milliseconds from the start to frame `frame` (truncated).
    std::int64_t frameTimeMs(std::int64_t frame) const;

    // Opens the decoder of the stream's codec.
    [[nodiscard]] MovieResult openDecoder();
    // Decodes frame `index` (0 .. length - 1) into frameBitmap(): from the
    // key frame at or before it, or onward from the frame decoded last.
    [[nodiscard]] MovieResult decodeFrame(std::int32_t index);
    // The frame decoded last: a 40-byte header and 24-bit rows bottom-up,
    // each padded to a multiple of four bytes; valid until the next decode
    // or close.
    std::span<const std::uint8_t> frameBitmap() const;

    void close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::video
