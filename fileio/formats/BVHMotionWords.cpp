/*
 * Takes the motion part of a BVH stream apart word by word and refuses bad content with an
 * exception that names the file. A caller runs header() first, then value() for the frames' values
 * in file order, and finish() last, since all three move the one reader m_words forward. While
 * values are read, m_lastLine and m_unevenLine record where line ends and frame ends stop
 * matching, which finish() and the missing-value message rely on.
 */
#include "fileio/formats/BVHMotionWords.h"

#include "fileio/formats/BVHIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// A frame count: the whole word a whole number, "+" or "-" allowed.
bool bvhWholeCount(const std::string& word, std::int64_t& count)
{
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes a minus sign but no plus, so a leading "+" is stepped over by hand.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, count);
    // Both tests are needed: a count too large for 64 bits sets error, while "12.5" yields 12
    // without one and stops at the point, short of last.
    return error == std::errc() && end == last;
}

// A motion value or frame time: the whole word one number.
bool bvhWholeNumber(std::string_view word, float& value)
{
    NumberTextReader number(word);
    return number.readFloat(value) && number.atEnd();
}

} // namespace

// The path is held by reference, so the caller's string must outlive this object.
BVHMotionWords::BVHMotionWords(std::istream& in, const std::string& path, int firstLine, bool atMotion)
    : m_words(in), m_path(path), m_firstLine(firstLine), m_atMotion(atMotion)
{
}

BVHMotionWords::Header BVHMotionWords::header()
{
    Header read;
    if (!skipTo(BVHIO::kFramesWord))
        throw failure(std::string("No \"") + BVHIO::kFramesWord + "\"" +
                      (m_atMotion ? expectedOn(m_firstLine + 1, BVHIO::kMotionWord) : std::string()));
    const std::string countWord(m_words.readWord());
    if (countWord.empty())
        throw failure(std::string("No frame count after \"") + BVHIO::kFramesWord + "\"");
    if (!bvhWholeCount(countWord, read.frames) || read.frames < 0)
        throw lineFailure(BVHIO::quoted(BVHIO::kFramesWord) + " is followed by " + BVHIO::quoted(countWord) +
                          ", which is not a whole number of frames.");
    // A larger count is cut, not refused, so that it fits an int: 3000000000 becomes 2147483647.
    read.frames = std::min<std::int64_t>(read.frames, std::numeric_limits<int>::max());
    const int framesLine = line();
    if (!skipTo(BVHIO::kTimeWord))
        throw failure(std::string("No \"") + BVHIO::kTimeWord + "\"" +
                      expectedOn(framesLine + 1, BVHIO::kFramesWord));
    const std::string timeWord(m_words.readWord());
    if (timeWord.empty())
        throw failure(std::string("No frame time after \"") + BVHIO::kTimeWord + "\"");
    if (!bvhWholeNumber(timeWord, read.frameTime))
        throw lineFailure(BVHIO::quoted(BVHIO::kTimeWord) + " is followed by " + BVHIO::quoted(timeWord) +
                          ", which is not one number of seconds.");
    // No time, or a time running back, gives the take no rate to play at.
    if (!(read.frameTime > 0.0f) || !std::isfinite(read.frameTime))
        throw lineFailure(BVHIO::quoted(BVHIO::kTimeWord) + " is followed by " + BVHIO::quoted(timeWord) +
                          ": a frame lasts more than 0 seconds.");
    return read;
}

float BVHMotionWords::value(int key, std::size_t read, std::size_t perFrame)
{
    // Named only for a refusal: made for every value it cost more than
    // the reading.
    const auto frameName = [&] { return "Frame " + std::to_string(key) + " of file " + m_path; };
    const std::string_view word = m_words.readWord();
    if (word.empty()) {
        std::string text = BVHIO::kMotionErrorText + frameName() + " has a motion value missing: the file ends";
        if (m_lastLine > 0)
            text += " on line " + std::to_string(m_lastLine);
        text += " after " + std::to_string(read) + " of the frame's " + std::to_string(perFrame) + " values.";
        if (m_unevenLine > 0)
            text += " Line " + std::to_string(m_unevenLine) + " is the first whose values do not make whole "
                    "frames.";
        throw QXException(text + "\n");
    }
    // When the values give out, the first line whose values do not make
    // whole frames is most likely the one that lost some.
    const int at = line();
    if (m_lastLine > 0 && m_unevenLine == 0 && (read == 0) == (at == m_lastLine))
        m_unevenLine = m_lastLine;
    m_lastLine = at;
    // A damaged word such as "-23.8697.0711" is refused whole: read as
    // two numbers it would shift every later value.
    float number = 0.0f;
    if (!bvhWholeNumber(word, number))
        throw QXException(BVHIO::kMotionErrorText + frameName() + ", line " + std::to_string(at) + ": the word " +
                          BVHIO::quoted(std::string(word)) + " is not one number.\n");
    return number;
}

int BVHMotionWords::finish(std::int64_t frames)
{
    const std::string_view word = m_words.readWord();
    if (word.empty())
        return 0;
    // Leftover words after even lines are whole extra lines and are only reported by their line;
    // after an uneven line they mean shifted values.
    if (m_unevenLine == 0)
        return line();
    throw QXException(BVHIO::kMotionErrorText + std::string("File ") + m_path + " holds the value " +
                      BVHIO::quoted(std::string(word)) + " on line " + std::to_string(line()) + " past its " +
                      std::to_string(frames) + " frames. Line " + std::to_string(m_unevenLine) +
                      " is the first whose values do not make whole frames.\n");
}

QXException BVHMotionWords::failure(const std::string& what) const
{
    return QXException(BVHIO::kMotionErrorText + what + " in file " + m_path + "\n");
}

QXException BVHMotionWords::noChannelsFailure(const std::string& joint, int line, const std::string& path)
{
    const std::string where = line > 0 ? " on line " + std::to_string(line) : std::string();
    return QXException(BVHIO::kMotionErrorText + std::string("The joint ") + BVHIO::quoted(joint) + where +
                       " of file " + path + " has no " + BVHIO::quoted(BVHIO::kChannelsWord) +
                       " list, so the frames' values cannot be matched to the joints.\n");
}

std::size_t BVHMotionWords::bytesLeft(std::istream& in)
{
    const std::streampos at = in.tellg();
    if (at < 0 || !in.seekg(0, std::ios::end))
        return 0;
    const std::streampos end = in.tellg();
    // The stream is put back where it stood, so the caller can go on reading.
    in.seekg(at);
    return end > at ? static_cast<std::size_t>(end - at) : 0;
}

int BVHMotionWords::line() const
{
    return m_firstLine + std::max(m_words.lineNumber(), 1) - 1;
}

std::string BVHMotionWords::expectedOn(int line, const char* after)
{
    return " (expected on line " + std::to_string(line) + ", after " + BVHIO::quoted(after) + ")";
}

QXException BVHMotionWords::lineFailure(const std::string& what) const
{
    return QXException(std::string(BVHIO::kMotionErrorText) + "Line " + std::to_string(line()) + " of file " + m_path +
                       ": " + what + "\n");
}

bool BVHMotionWords::skipTo(const char* keyword)
{
    // Words are compared whole, and those passed over are gone: after a false return the stream is
    // used up.
    for (std::string_view word = m_words.readWord(); !word.empty(); word = m_words.readWord())
        if (word == keyword)
            return true;
    return false;
}
