#pragma once

#include <string>

// A time code: frames per second, hours, minutes, seconds and a frame number
// that counts from 1.
class Timecode {
public:
    Timecode() = default;

    // Reads "hours:minutes:seconds.frame" (':' and '.' both separate; further
    // fields are ignored), then normalises. Throws QXException naming the
    // text when one of the four fields is missing or not a number; the time
    // code is then unchanged.
    void parse(const std::string& text);

    // Carries whole seconds out of the frame, minutes out of the seconds and
    // hours out of the minutes, each only when it has overflowed. A frame
    // equal to the frame rate stays. Throws QXException for a frame rate
    // below 1.
    void normalise();

    // "hours:minutes:seconds.frame", plain decimals.
    std::string format() const;

    int getFramesPerSecond() const { return m_framesPerSecond; }
    int getHours() const { return m_hours; }
    int getMinutes() const { return m_minutes; }
    int getSeconds() const { return m_seconds; }
    int getFrame() const { return m_frame; }

    void setFramesPerSecond(int framesPerSecond) { m_framesPerSecond = framesPerSecond; }
    void set(int hours, int minutes, int seconds, int frame);

private:
    int m_framesPerSecond = 25;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
    int m_frame = 1;
};
