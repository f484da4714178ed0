// Any bytes through the text readers and the time-code parser: no crash, no
// hang, no leak.
#include "base/expr/values/StreamReaders.h"
#include "base/expr/values/Timecode.h"

#include "base/core/errors/QXException.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream words(text);
    std::string word, line;
    // Both reads must succeed for a pass to go on, so the loop ends at the first keyword without a
    // word after it.
    while (skipToWord(words, ":TIMECODE") && readWordOnLine(words, word)) {
        Timecode code;
        // A QXException is the accepted answer to malformed text. Any other exception leaves the
        // function and stops the run.
        try {
            code.parse(word);
            (void)code.format();
        } catch (const QXException&) {
        }
    }

    std::istringstream lines(text);
    // The pass limit bounds the loop even if a read consumes nothing.
    for (int i = 0; i < 10000 && lines.peek() != std::char_traits<char>::eof(); ++i) {
        readRestOfLine(lines, line);
        std::istringstream in(line);
        while (readWordOnLine(in, word)) {
        }
    }

    // The four calls share one stream, so each starts where the last one stopped.
    std::istringstream rest(text);
    readUntilWord(rest, line, "end");
    skipToChar(rest, '{');
    skipToLineStartingWith(rest, "root");
    skipLine(rest);
    return 0;
}
