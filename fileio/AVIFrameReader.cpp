/*
 * Reads a movie through a decoder and a scaler: open takes the stream's size and timing, then
 * prepares the scaler and the decoder, and draw sends one decoded frame through both. The pixels
 * handed out live in the scaler's output, so a caller's pointer is good only until close.
 */
#include "fileio/AVIFrameReader.h"

#include "fileio/AVIException.h"

using platform::video::BitmapInfoHeader;
using platform::video::MovieAccess;
using platform::video::MovieResult;
using platform::video::MovieResultKind;

void AVIFrameReader::open(const std::string& path)
{
    if (const MovieResult opened = m_movie.open(path, MovieAccess::Read); !opened)
        throw AVIException(opened.kind() == MovieResultKind::NoFrames ? AVIException::kBadFormat
                                                                       : AVIException::kStreamOpenFailed);
    const platform::video::MovieStreamInfo& stream = m_movie.streamInfo();
    m_sourceWidth = stream.right - stream.left;
    m_sourceHeight = stream.bottom - stream.top;
    m_frameCount = stream.length;
    // Integer division drops the fraction: 90 frames lasting 3000 ms give 33 ms per frame, and the
    // frame times in draw are multiples of that 33.
    m_msPerFrame = static_cast<std::int32_t>(m_movie.frameTimeMs(m_frameCount) / m_frameCount);

    m_outputHeader = BitmapInfoHeader::trueColour(m_outputWidth, m_outputHeight);
    m_frameTime = 0;
    if (!m_scaler.configure(m_sourceWidth, m_sourceHeight, m_outputWidth, m_outputHeight))
        throw AVIException(AVIException::kFrameOpenFailed);
    m_outputBits = m_scaler.output().data();
    if (!m_movie.openDecoder())
        throw AVIException(AVIException::kFrameOpenFailed);
}

const std::uint8_t* AVIFrameReader::draw(std::int32_t index)
{
    if (index >= 0 && index < m_frameCount && m_movie.decodeFrame(index)) {
        const std::span<const std::uint8_t> frame = m_movie.frameBitmap();
        m_lastFrameBits = frame.data() + BitmapInfoHeader::kSize;
        (void)m_scaler.scale(frame); // a frame of another size keeps the picture before it
        m_frameTime = m_msPerFrame * index;
    }
    // After an index outside the movie or a failed decode this is still the earlier picture, with
    // m_frameTime unchanged.
    return m_outputBits;
}

void AVIFrameReader::close()
{
    m_scaler.release();
    m_movie.close();
    m_outputBits = nullptr;
    m_lastFrameBits = nullptr;
    m_frameCount = 0;
    m_msPerFrame = 0;
    m_sourceWidth = 0;
    m_sourceHeight = 0;
    m_frameTime = 0;
}
