#pragma once

#include "tools/MovieFrameSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QXData {

// The movie a scene camera can show behind the scene: which part of it
// plays at which rate and offset, whether its time is printed, and how its
// picture sits in the camera's film gate. The viewport camera that shows
// the scene camera draws it.
class VideoPlaneData {
public:
    static constexpr float kDefaultScale = 1.0f;

    VideoPlaneData() = default;
    // Copies every value; the copy has no movie open.
    VideoPlaneData(const VideoPlaneData& other);
    VideoPlaneData& operator=(const VideoPlaneData&) = delete;
    ~VideoPlaneData();

    const std::string& getFileName() const { return m_fileName; }
    int getStartFrame() const { return m_startFrame; }
    int getEndFrame() const { return m_endFrame; }
    int getFrameOffset() const { return m_frameOffset; }
    float getFrameRate() const { return m_frameRate; }
    bool mustDrawTimeCode() const { return m_mustDrawTimeCode; }
    float getXScale() const { return m_xScale; }
    float getYScale() const { return m_yScale; }
    float getXOffset() const { return m_xOffset; }
    float getYOffset() const { return m_yOffset; }

    // Each under the renderer lock, followed by a redraw request.
    void setMustDrawTimeCode(bool on);
    void setXScale(float value);
    void setYScale(float value);
    void setXOffset(float value);
    void setYOffset(float value);

    // Replaces the movie source by one over the reader, showing the frame
    // of the scene's viewed frame-buffer position. A null reader stands for
    // a movie that could not be opened.
    void openMovie(std::unique_ptr<VideoFrameReader> reader);
    void closeMovie();
    // A movie source whose reader exists.
    bool hasMovie() const;
    // The picture of the frame the viewports show (VideoFrameReader's
    // format); without a reader the viewport cameras' placeholder.
    const std::uint8_t* getFramePixels() const;
    // The time of the picture read last, in milliseconds; 0 without a
    // reader.
    int getTimeMilliseconds() const;

private:
    std::string m_fileName;
    int m_startFrame = 0;
    int m_endFrame = 0;
    int m_frameOffset = 0;
    float m_frameRate = 0.0f;
    bool m_mustDrawTimeCode = false;
    float m_xScale = kDefaultScale;
    float m_yScale = kDefaultScale;
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    std::unique_ptr<MovieFrameSource> m_movieSource;
};

} // namespace QXData
