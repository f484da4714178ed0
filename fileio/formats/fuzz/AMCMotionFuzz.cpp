// Any bytes through the motion file reader, the check of what it read, its
// writer and a second read of what was written: no crash, no hang, no leak; a refused file ends with
// the reader's own errors.
#include "base/core/errors/QXException.h"
#include "fileio/formats/AMCLoader.h"
#include "fileio/formats/AMCMotion.h"
#include "fileio/formats/AMCMotionCheck.h"
#include "fileio/formats/AMCSaver.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    AMCData::Motion motion;
    try {
        std::istringstream in(text);
        (void)AMCLoader(motion).load(in);
    } catch (const QXException&) {
        // Refused keywords and bones named twice in a frame.
    }
    (void)AMCMotionCheck::findFault(motion);
    // Whatever was read, also from a file that failed, writes out and reads
    // back.
    motion.m_hasData = true;
    AMCSaver saver;
    saver.setData(&motion);
    std::ostringstream out;
    saver.write(out);
    AMCData::Motion again;
    try {
        std::istringstream written(out.str());
        (void)AMCLoader(again).load(written);
    } catch (const QXException&) {
        // A bone name that reads as a keyword or a frame number on its own.
    }
    return 0;
}
