#pragma once

#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/FrameScaler.h"
#include "platform/video/MovieReader.h"

#include <cstdint>
#include <string>

// Hands out one frame of a movie at a time, decoded and stretched into an
// output bitmap of a fixed size (24 bits, rows bottom-up, each padded to a
// multiple of 4 bytes). The output is made when the movie is opened, so the
// size is set first; it stays at one address until the movie is closed, and
// drawing allocates nothing.
class AVIFrameReader {
public:
    static constexpr std::int32_t kDefaultOutputSide = 256;

    AVIFrameReader() = default;
    ~AVIFrameReader() { close(); }
    AVIFrameReader(const AVIFrameReader&) = delete;
    AVIFrameReader& operator=(const AVIFrameReader&) = delete;

    // Opens the movie's first video stream, its output bitmap (black) and
    // its decoder. AVIException: "Failed To Open The AVI Stream" when the
    // stream does not open, the bad-format message for a movie of no frames,
    // "Failed To Open The AVI Frame" without a decoder. A failed open leaves
    // things as they were for close to clear.
    void open(const std::string& path);
    // Draws frame `index` into the output when it lies in the movie; an
    // index outside draws nothing. Answers the output's pixels (null while
    // nothing is open).
    const std::uint8_t* draw(std::int32_t index);
    // Releases the movie and the output; the output size stays.
    void close();

    void setOutputWidth(std::int32_t width) { m_outputWidth = width; }
    void setOutputHeight(std::int32_t height) { m_outputHeight = height; }
    std::int32_t getOutputWidth() const { return m_outputWidth; }
    std::int32_t getOutputHeight() const { return m_outputHeight; }
    std::int32_t getFrameCount() const { return m_frameCount; }
    std::int32_t getMsPerFrame() const { return m_msPerFrame; }
    std::int32_t getSourceWidth() const { return m_sourceWidth; }
    std::int32_t getSourceHeight() const { return m_sourceHeight; }
    // Milliseconds from the start to the frame drawn last.
    std::int32_t getFrameTime() const { return m_frameTime; }
    const platform::video::BitmapInfoHeader& getOutputHeader() const { return m_outputHeader; }

private:
    platform::video::MovieReader m_movie;
    platform::video::FrameScaler m_scaler;
    platform::video::BitmapInfoHeader m_outputHeader;
    const std::uint8_t* m_lastFrameBits = nullptr;
    std::int32_t m_msPerFrame = 0;
    std::int32_t m_frameCount = 0;
    std::int32_t m_sourceWidth = 0;
    std::int32_t m_sourceHeight = 0;
    std::int32_t m_outputWidth = kDefaultOutputSide;
    std::int32_t m_outputHeight = kDefaultOutputSide;
    std::int32_t m_frameTime = 0;
    const std::uint8_t* m_outputBits = nullptr;
};
