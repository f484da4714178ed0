// Fuzz entry point of the desired-pose file reader: any bytes either load a
// pose or raise the reader's own errors; what loads saves and loads again to
// the same text.
#include "base/core/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/DesiredPoseData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string saved(QXData::DesiredPoseData& pose)
{
    std::string text;
    pose.saveToString(text, false);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::DesiredPoseData pose;
    try {
        pose.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string first = saved(pose);
    QXData::DesiredPoseData again;
    try {
        again.loadFromString(first);
    } catch (...) {
        std::abort();
    }
    if (saved(again) != first)
        std::abort();
    return 0;
}
