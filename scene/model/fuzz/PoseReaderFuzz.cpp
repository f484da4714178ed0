// Fuzz entry point of the pose reader: any bytes either load a pose or raise
// the reader's own errors; what loads saves and loads again to the same text.
#include "base/core/xml/ParsingException.h"
#include "base/core/QXException.h"
#include "scene/model/PoseData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string saved(QXData::PoseData& pose)
{
    std::string text;
    pose.saveToString(text, false);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::PoseData pose;
    try {
        pose.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string first = saved(pose);
    QXData::PoseData again;
    try {
        again.loadFromString(first);
    } catch (...) {
        std::abort();
    }
    if (saved(again) != first)
        std::abort();
    return 0;
}
