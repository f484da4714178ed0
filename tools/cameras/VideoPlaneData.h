#pragma once

#include "base/expr/values/PropertySource.h"
#include "tools/cameras/MovieFrameSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The movie a scene camera can show behind the scene: which part of it
// plays at which rate and offset, whether its time is printed, and how its
// picture sits in the camera's film gate. The viewport camera that shows
// the scene camera draws it.
class VideoPlaneData : public PropertySource {
public:
    static constexpr float kDefaultScale = 1.0f;
    static constexpr const char* kElementName = "VideoPlane";

    VideoPlaneData() = default;
    // Copies every value; the copy has no movie open.
    VideoPlaneData(const VideoPlaneData& other);
    VideoPlaneData& operator=(const VideoPlaneData&) = delete;
    ~VideoPlaneData() override;

    // Publishes the ten values to scripts and to the property grid.
    static void registerProperties();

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

    // Each under the renderer lock, followed by a redraw request. A new
    // file name opens that movie and takes its timing; the same name again
    // changes nothing.
    void setFileName(const std::string& name);
    // Also handed to the open movie's reader.
    void setStartFrame(int frame);
    void setEndFrame(int frame);
    void setFrameOffset(int frames);
    void setFrameRate(float rate);
    void setMustDrawTimeCode(bool on);
    void setXScale(float value);
    void setYScale(float value);
    void setXOffset(float value);
    void setYOffset(float value);

    // Both open the file anew on the scene's viewed frame-buffer position.
    // The first gives the reader the plane's timing, the second takes the
    // movie's timing into the plane. A movie that cannot be opened leaves
    // the plane without one.
    void openMovieWithOwnTiming();
    void openMovieWithMovieTiming();
    void closeMovie();
    // A movie source whose reader exists.
    bool hasMovie() const;
    // The picture of the frame the viewports show (VideoPicture's format);
    // without a reader the viewport cameras' placeholder; null when the
    // reader has no picture to give.
    const std::uint8_t* getFramePixels() const;
    // The time of the picture read last, in milliseconds; 0 without a
    // reader.
    int getTimeMilliseconds() const;
    // Every value back to its default; an open movie stays.
    void reset();

    // Writes the values into the camera element's first "VideoPlane" child
    // (made when absent).
    void saveToXML(AdvXMLParser::Element& cameraElement) const;
    // Reads the values from the "VideoPlane" element itself; opens nothing.
    void loadFromXML(const AdvXMLParser::Element& element);

private:
    void openMovie();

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
