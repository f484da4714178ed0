// Fuzz entry point of the keyframe channel reader: any bytes either load or
// raise the readers' own errors, and what loads evaluates, keeps its keys in
// time order and reads back what it writes.
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void registerOnce()
{
    static const bool kRegistered = [] {
        QXData::registerChannelKinds();
        return true;
    }();
    (void)kRegistered;
}

void checkOrder(const QXData::Channel& channel)
{
    std::vector<float> times;
    channel.appendKeyTimes(times);
    if (static_cast<int>(times.size()) != channel.getNumKeys())
        std::abort();
    for (size_t i = 1; i < times.size(); ++i)
        if (!(times[i - 1] < times[i]))
            std::abort();
}

void exercise(QXData::Channel& channel)
{
    channel.updateInterpolator();
    const float end = channel.getEndTime();
    const float times[] = {-1.0f, 0.0f, end * 0.5f, end, end + 1.0f, 0.25f};
    for (float time : times) {
        if (auto* real = dynamic_cast<QXData::RealChannel*>(&channel))
            real->valueAt(time);
        else if (auto* quat = dynamic_cast<QXData::QuatChannel*>(&channel))
            quat->valueAt(time);
    }
    checkOrder(channel);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerOnce();
    std::unique_ptr<AdvXMLParser::Document> document;
    try {
        AdvXMLParser::Parser parser;
        document = parser.parse(reinterpret_cast<const char*>(data), size);
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    AdvXMLParser::Element& root = document->getRootElement();
    AdvXMLParser::Element& animation = root.getElement("Animation");
    const AdvXMLParser::Element& source = AdvXMLParser::XMLNode::isNull(animation) ? root : animation;

    QXData::AnimationData channels;
    try {
        channels.loadChannels(source);
    } catch (const QXException&) {
        // Unknown kinds, repeated names and unordered key times are refused;
        // what loaded before stays usable.
    }
    for (const auto& entry : channels.getChannels())
        exercise(*entry.second);

    AdvXMLParser::Document saved("Scene");
    channels.saveChannels(saved.getRootElement());
    QXData::AnimationData again;
    try {
        again.loadChannels(saved.getRootElement().getElement("Animation"));
    } catch (const QXException&) {
        std::abort(); // what was written must read back
    }
    if (again.getChannels().size() != channels.getChannels().size())
        std::abort();
    for (const auto& entry : again.getChannels())
        exercise(*entry.second);
    return 0;
}
