#include "fileio/formats/AMCMotionCheck.h"

#include "base/core/util/StringUtils.h"
#include "fileio/NumberTextReader.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

// A word as a message shows it: quoted, with bytes that do not print
// written as their code.
std::string amcShown(const std::string& word)
{
    std::string shown = "\"";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            shown += code;
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

bool amcWholeNumber(const std::string& word)
{
    NumberTextReader number(word);
    float value = 0.0f;
    return !word.empty() && number.readFloat(value) && number.atEnd();
}

// What a bone gives in a frame: its channel names in order (lower case),
// or in a file without names the number of its values.
std::vector<std::string> amcLayout(const AMCData::DofPairList& values, bool byChannel)
{
    std::vector<std::string> layout;
    for (const AMCData::DofPair& pair : values) {
        std::string channel = byChannel ? pair.m_channel : std::string();
        toLowerCase(channel);
        layout.push_back(channel);
    }
    return layout;
}

std::string amcLayoutText(const std::vector<std::string>& layout, bool byChannel)
{
    if (!byChannel)
        return std::to_string(layout.size()) + (layout.size() == 1 ? " value" : " values");
    if (layout.empty())
        return "no values";
    std::string text;
    for (const std::string& channel : layout)
        text += (text.empty() ? "" : " ") + channel;
    return text;
}

std::string amcPlace(int frame, const std::string& bone)
{
    return "frame " + std::to_string(frame) + ", bone " + amcShown(bone) + ": ";
}

} // namespace

int AMCMotionCheck::degreeOfChannel(const std::string& channel)
{
    std::string lowered = channel;
    toLowerCase(lowered);
    int degree = 0;
    for (const char* name : kChannelNames) {
        if (lowered == name)
            return degree;
        ++degree;
    }
    return kNoDegree;
}

std::string AMCMotionCheck::findFault(const AMCData::Motion& motion, const BoneFilter& takes)
{
    const bool byChannel = motion.m_specification == AMCData::Motion::kFullySpecifiedByChannel;
    // Each bone's layout and the frame that first gave it, and how many
    // frames list it.
    std::map<std::string, std::pair<int, std::vector<std::string>>> layouts;
    std::map<std::string, int> listings;
    // How many frames give each bone each layout.
    std::map<std::string, std::map<std::vector<std::string>, int>> layoutCounts;
    for (const auto& [number, frame] : motion.m_frames) {
        for (const std::string& bone : frame.m_boneOrder) {
            const AMCData::DofPairList* values = frame.m_bones.find(bone);
            // A number alone on its line that is not the next frame's: the
            // end of a value broken onto a line of its own, whose start
            // still reads as the whole value.
            if (values && values->empty() && amcWholeNumber(bone))
                return "frame " + std::to_string(number) + ": the number " + amcShown(bone) +
                       " stands alone on its line, where a bone or the next frame's number belongs.";
            if (!values || (takes && !takes(bone)))
                continue;
            ++listings[bone];
            std::set<int> degrees;
            for (const AMCData::DofPair& pair : *values) {
                if (byChannel) {
                    if (pair.m_channel.empty())
                        return amcPlace(number, bone) + "the value " + amcShown(pair.m_value) +
                               " has no channel name and \"=\" before it.";
                    const int degree = degreeOfChannel(pair.m_channel);
                    if (degree == kNoDegree)
                        return amcPlace(number, bone) + amcShown(pair.m_channel) + " is no channel name.";
                    if (!degrees.insert(degree).second)
                        return amcPlace(number, bone) + "the channel " + amcShown(pair.m_channel) +
                               " is given twice.";
                }
                if (!amcWholeNumber(pair.m_value))
                    return amcPlace(number, bone) + "the value " + amcShown(pair.m_value) + " is not one number.";
            }
            std::vector<std::string> layout = amcLayout(*values, byChannel);
            ++layoutCounts[bone][layout];
            const auto [known, added] = layouts.try_emplace(bone, number, layout);
            const std::vector<std::string>& first = known->second.second;
            const bool shorter = layout.size() < first.size() && std::equal(layout.begin(), layout.end(), first.begin());
            if (!added && layout != first && !shorter)
                return amcPlace(number, bone) + "it gives " + amcLayoutText(layout, byChannel) + " where frame " +
                       std::to_string(known->second.first) + " gives " +
                       amcLayoutText(known->second.second, byChannel) + ".";
        }
    }
    // The first frame is measured by the others too: a value split in two
    // there gives the bone more values than most frames do, and the later
    // frames would pass for short lines.
    for (const auto& [bone, counts] : layoutCounts) {
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto& [first, firstLayout] = layouts[bone];
        if (most->first != firstLayout && most->second * 2 > listings[bone])
            return amcPlace(first, bone) + "it gives " + amcLayoutText(firstLayout, byChannel) +
                   " where most frames give " + amcLayoutText(most->first, byChannel) + ".";
    }
    // A bone most frames list is missing from the others, as from a frame
    // cut short; one that few list is most likely damage in those.
    const std::size_t frames = motion.m_frames.size();
    for (const auto& [number, frame] : motion.m_frames) {
        // A frame of no bones is a file cut short after its number.
        const bool listsBones = std::any_of(frame.m_boneOrder.begin(), frame.m_boneOrder.end(),
                                            [&takes](const std::string& bone) { return !takes || takes(bone); });
        if (!listsBones)
            return "frame " + std::to_string(number) + " lists no bones.";
        for (const std::string& bone : frame.m_boneOrder) {
            if (takes && !takes(bone))
                continue;
            const std::size_t listed = static_cast<std::size_t>(listings[bone]);
            if (listed * 2 < frames)
                return amcPlace(number, bone) + "only " + std::to_string(listed) + " of the take's " +
                       std::to_string(frames) + " frames list this bone.";
        }
        for (const auto& [bone, listed] : listings)
            if (!frame.m_bones.find(bone))
                return "frame " + std::to_string(number) + " lists " + std::to_string(frame.m_boneOrder.size()) +
                       " bones and not the bone " + amcShown(bone) + ", which frame " +
                       std::to_string(layouts[bone].first) + " lists.";
    }
    return std::string();
}
