#pragma once

#include "platform/video/CompressionOptions.h"
#include "platform/video/MovieResult.h"
#include "platform/video/VideoStreamHeader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace platform::video {

// Writes an AVI movie with one video stream, in the order the movie writer
// calls it: openFile, createVideoStream, makeCompressedStream (left out, the
// stream takes full frames), setFrameFormat, writeFrame for positions 0, 1, …,
// close. The movie is written beside the destination and takes its place at
// close, so a failed or abandoned write leaves whatever was there before.
// Each writer is used by one thread at a time; separate writers may run on
// separate threads.
class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter(); // closes
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Notes the destination; the file is made when its stream is created.
    [[nodiscard]] MovieResult openFile(const std::filesystem::path& path);
    // Makes the file and its one video stream. A destination that refuses
    // writing (a read-only file or folder) answers ReadOnly.
    [[nodiscard]] MovieResult createVideoStream(const VideoStreamHeader& header);
    // Compresses the stream's frames with the codec the options name. A codec
    // that codes whole blocks only (Cinepak: sides a multiple of 4) gets each
    // frame padded up to that, its last column and top row repeated, so the
    // movie's frames are that much larger than those written.
    [[nodiscard]] MovieResult makeCompressedStream(const CompressionOptions& options);
    // The frames' format: a 40-byte bitmap information header followed by its
    // colour table (4 bytes a colour used): 24-bit frames, or 8-bit frames
    // with a table, uncompressed, rows bottom-up (or top-down for a negative
    // height). The first format stays: a different one is refused.
    [[nodiscard]] MovieResult setFrameFormat(std::span<const std::uint8_t> headerAndColourTable);
    // Writes the frame at `position` (the next one: 0, 1, …) from packed rows
    // in the frame format; the byte count must cover every row. A frame
    // flagged as a key frame is compressed as one; a key-frame interval adds
    // more. Answers whether the frame was written.
    [[nodiscard]] MovieResult writeFrame(std::int32_t position, std::span<const std::uint8_t> pixels, bool keyFrame);
    // Completes the movie (headers and index) and puts it in place; without a
    // frame format nothing is put in place. Closing a closed writer does nothing.
    MovieResult close();
    // Abandons the movie: what was written so far is removed and the
    // destination keeps whatever it held.
    void discard();

    bool isOpen() const;
    std::int32_t framesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::video
