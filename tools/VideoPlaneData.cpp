/*
 * Holds a video plane's display values and the movie source that supplies its pictures. The
 * setters change a value within a DisplayDataChange, openMovie() and closeMovie() replace or drop
 * the source, and the picture and time getters fall back to a default when hasMovie() is false.
 */
#include "tools/VideoPlaneData.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tools/Camera.h"
#include "tools/DisplayDataChange.h"

namespace QXData {

// The list is written by hand, so a new value must be added here to be copied. m_movieSource is a
// unique_ptr and starts out null in the copy.
VideoPlaneData::VideoPlaneData(const VideoPlaneData& other)
    : m_fileName(other.m_fileName)
    , m_startFrame(other.m_startFrame)
    , m_endFrame(other.m_endFrame)
    , m_frameOffset(other.m_frameOffset)
    , m_frameRate(other.m_frameRate)
    , m_mustDrawTimeCode(other.m_mustDrawTimeCode)
    , m_xScale(other.m_xScale)
    , m_yScale(other.m_yScale)
    , m_xOffset(other.m_xOffset)
    , m_yOffset(other.m_yOffset)
{
}

VideoPlaneData::~VideoPlaneData() = default;

void VideoPlaneData::setMustDrawTimeCode(bool on)
{
    // Declared before the assignment, so it stays alive until the new value is stored.
    DisplayDataChange change;
    m_mustDrawTimeCode = on;
}

void VideoPlaneData::setXScale(float value)
{
    DisplayDataChange change;
    m_xScale = value;
}

void VideoPlaneData::setYScale(float value)
{
    DisplayDataChange change;
    m_yScale = value;
}

void VideoPlaneData::setXOffset(float value)
{
    DisplayDataChange change;
    m_xOffset = value;
}

void VideoPlaneData::setYOffset(float value)
{
    DisplayDataChange change;
    m_yOffset = value;
}

void VideoPlaneData::openMovie(std::unique_ptr<VideoFrameReader> reader)
{
    m_movieSource = std::make_unique<MovieFrameSource>(FrameBufferPositions::getViewed(), std::move(reader));
}

void VideoPlaneData::closeMovie()
{
    m_movieSource.reset();
}

bool VideoPlaneData::hasMovie() const
{
    return m_movieSource && m_movieSource->getReader();
}

const std::uint8_t* VideoPlaneData::getFramePixels() const
{
    if (!hasMovie())
        return Camera::getPlaceholderPicture();
    const FrameBufferIterator* position = m_movieSource->getFrameIterator();
    // Without a frame iterator the picture is that of scene frame 0.
    return m_movieSource->getReader()->getVideoFrame(position ? position->getFrameNumber() : 0);
}

int VideoPlaneData::getTimeMilliseconds() const
{
    // The time is that of the picture read last, so getFramePixels() has to run first for the two
    // to match.
    return hasMovie() ? m_movieSource->getReader()->getVideoFrameTime() : 0;
}

} // namespace QXData
