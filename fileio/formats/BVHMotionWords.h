#pragma once

#include "base/core/errors/QXException.h"
#include "fileio/NumberTextReader.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

// The words after a BVH file's "MOTION" with the file's line of each: the
// frame count, the frame time, then the frames' values, each a whole word
// that is one number. Line ends are not needed between values; a refusal
// names the frame, the line and the word. The check and the motion import
// both read the frames through it.
class BVHMotionWords {
public:
    // What the motion's first lines give.
    struct Header {
        std::int64_t frames = 0;
        float frameTime = 0.0f;
    };

    // atMotion: the stream stands just after "MOTION", on line firstLine.
    BVHMotionWords(std::istream& in, const std::string& path, int firstLine, bool atMotion);

    Header header();
    // The next value, of frame key, after read of the frame's perFrame values.
    float value(int key, std::size_t read, std::size_t perFrame);
    // After the last frame: values left over on lines that do not make
    // whole frames mean a value split in two somewhere, which shifted
    // every value after it, and are refused. Whole lines past the count
    // are let be: the line of the first word past it, 0 when none follows.
    int finish(std::int64_t frames);
    QXException failure(const std::string& what) const;

    // The refusal of a joint without a channel list in a file with frames.
    static QXException noChannelsFailure(const std::string& joint, int line, const std::string& path);
    // How many bytes of the stream are left to read from where it stands;
    // 0 when the stream cannot tell.
    static std::size_t bytesLeft(std::istream& in);

private:
    // The file's line of the last word read.
    int line() const;
    // Where a line missing from the motion's head belongs.
    static std::string expectedOn(int line, const char* after);
    QXException lineFailure(const std::string& what) const;
    bool skipTo(const char* keyword);

    NumberTextReader m_words;
    const std::string& m_path;
    int m_firstLine;
    bool m_atMotion;
    int m_lastLine = 0;
    int m_unevenLine = 0;
};
