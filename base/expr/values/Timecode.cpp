/*
 * Converts between text such as "1:2:3.4" and the hours, minutes, seconds and frame of a time
 * code. Parsing splits the text, reads four fields into a copy of the object, lets normalise carry
 * overflow upwards and stores the copy only once all of that has succeeded. The frame rate is not
 * part of the text, so it has to be set before parse, whose carry out of the frame depends on it.
 */
#include "base/expr/values/Timecode.h"

#include "base/core/errors/QXException.h"

#include <charconv>
#include <limits>
#include <vector>

namespace {

// A field read as a decimal integer: optional blanks and sign, then at least
// one digit; what follows the digits is ignored.
bool readField(const std::string& field, int& value)
{
    size_t at = field.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return false;
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
    if (field[at] == '+')
        ++at;
    // No digits and a number too large for int both come back as an error, so both count as
    // unreadable.
    const auto result = std::from_chars(field.data() + at, field.data() + field.size(), value);
    return result.ec == std::errc();
}

} // namespace

void Timecode::set(int hours, int minutes, int seconds, int frame)
{
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
    m_frame = frame;
}

void Timecode::parse(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(":.", start);
        if (end == std::string::npos)
            end = text.size();
        // Empty fields are dropped, so "1::2" yields two fields, not three.
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    int values[4];
    for (size_t i = 0; i < 4; ++i)
        if (i >= fields.size() || !readField(fields[i], values[i]))
            throw QXException("Invalid timecode '" + text + "': expected hours:minutes:seconds.frame");
    // The copy brings the current frame rate along for normalise.
    Timecode parsed = *this;
    parsed.set(values[0], values[1], values[2], values[3]);
    parsed.normalise();
    *this = parsed;
}

void Timecode::normalise()
{
    if (m_framesPerSecond < 1)
        throw QXException("Invalid timecode base " + std::to_string(m_framesPerSecond)
                          + ": frames per second must be at least 1");
    // Wide sums: carries out of huge fields read from a file must not overflow.
    long long frame = m_frame, seconds = m_seconds, minutes = m_minutes, hours = m_hours;
    // The carries run from the smallest unit up because each can overflow the next. At 25 frames
    // per second 0:59:59.30 becomes 60 seconds and frame 5, then 60 minutes and 0 seconds, then
    // 1:0:0.5.
    if (frame > m_framesPerSecond) {
        seconds += frame / m_framesPerSecond;
        frame %= m_framesPerSecond;
    }
    if (seconds > 59) {
        minutes += seconds / 60;
        seconds %= 60;
    }
    if (minutes > 59) {
        hours += minutes / 60;
        minutes %= 60;
    }
    // Nothing has been stored yet, so format still shows the fields as they were before the
    // carries, and a throw leaves them unchanged.
    if (hours > std::numeric_limits<int>::max())
        throw QXException("Invalid timecode " + format() + ": too many hours");
    set(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(frame));
}

std::string Timecode::format() const
{
    return std::to_string(m_hours) + ":" + std::to_string(m_minutes) + ":" + std::to_string(m_seconds) + "."
        + std::to_string(m_frame);
}
