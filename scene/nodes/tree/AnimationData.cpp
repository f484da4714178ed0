/*
 * Keeps the channels in a map ordered by name and owns them; callers get raw pointers that hold
 * until the channel is erased. The map key and the channel's own name are stored separately, so a
 * new or renamed entry needs both set. A channel that joins the set takes the set's clock, and
 * setTimeSource passes a later clock on to those already there. Copying and loading add their
 * channels through insert, which refuses a name the map already has.
 */
#include "scene/nodes/tree/AnimationData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/errors/NotFoundException.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <vector>

namespace QXData {

namespace {

// The container's name in messages.
const char* const kContainerName = "animationChannels";

} // namespace

AnimationData::AnimationData() = default;

AnimationData::AnimationData(const AnimationData& source)
{
    for (const auto& [name, channel] : source.m_channels) {
        std::unique_ptr<Channel> copy = channel->clone();
        // Channel's copy constructor carries the clock pointer over, so without this a clone could
        // go on reading a clock that belongs to the source's owner.
        copy->setTimeSource(nullptr);
        insert(name, std::move(copy));
    }
}

AnimationData::~AnimationData() = default;

void AnimationData::clearChannels()
{
    m_channels.clear();
}

void AnimationData::setTimeSource(ExprParser::ValuePtr* source)
{
    // Kept as well as passed on, so that channels created, copied or loaded later start on the
    // same clock.
    m_timeSource = source;
    for (auto& entry : m_channels)
        entry.second->setTimeSource(source);
}

Channel* AnimationData::findChannel(const std::string& name) const
{
    auto it = m_channels.find(name);
    return it == m_channels.end() ? nullptr : it->second.get();
}

Channel* AnimationData::getOrCreateChannel(int kind, const std::string& name)
{
    // The kind is not compared: a channel found under the name is returned even when it is of
    // another kind.
    if (Channel* existing = findChannel(name))
        return existing;
    std::unique_ptr<Channel> channel = createChannel(kind);
    if (!channel)
        return nullptr;
    channel->setChannelName(name);
    channel->setTimeSource(m_timeSource);
    // Taken before the move empties the unique pointer; the object itself stays at this address.
    Channel* result = channel.get();
    m_channels.emplace(name, std::move(channel));
    return result;
}

bool AnimationData::renameChannelsOf(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty() || oldName == newName)
        return false;
    // The dot keeps longer names apart: renaming "Hips" must not touch "Hips2.tx".
    const std::string oldPrefix = oldName + ".";
    // The names are gathered before any entry moves. Renaming "a" to "a.b" turns "a.tx" into
    // "a.b.tx", which has the old prefix again and could be met a second time by a loop that
    // renamed as it went.
    std::vector<std::string> renamed;
    // Names that share a prefix are neighbours in the map's order, so the walk ends at the first
    // one without it.
    for (auto it = m_channels.lower_bound(oldPrefix); it != m_channels.end() && it->first.rfind(oldPrefix, 0) == 0;
         ++it)
        renamed.push_back(it->first);
    bool any = false;
    for (const std::string& name : renamed) {
        // The rest keeps its dot: for "Hips" to "Pelvis", "Hips.tx" gives ".tx" and then
        // "Pelvis.tx".
        std::string now = newName + name.substr(oldName.size());
        if (m_channels.count(now))
            continue;
        // Extracting moves the map node without touching the channel, so pointers to it stay
        // valid. The channel is named before the key, because setting the key moves the string
        // away.
        auto entry = m_channels.extract(name);
        entry.mapped()->setChannelName(now);
        entry.key() = std::move(now);
        m_channels.insert(std::move(entry));
        any = true;
    }
    return any;
}

void AnimationData::removeChannel(const std::string& name)
{
    auto it = m_channels.find(name);
    if (it == m_channels.end())
        throw NotFoundException(kContainerName, name);
    m_channels.erase(it);
}

void AnimationData::removeChannelIfPresent(const std::string& name)
{
    m_channels.erase(name);
}

float AnimationData::getChannelLength(const std::string& name) const
{
    const Channel* channel = findChannel(name);
    return channel ? channel->getEndTime() : 0.0f;
}

float AnimationData::getAnimationLength() const
{
    float length = 0.0f;
    for (const auto& entry : m_channels) {
        const float end = entry.second->getEndTime();
        if (end > length)
            length = end;
    }
    return length;
}

void AnimationData::copyChannelsFrom(const AnimationData& source)
{
    // Clearing would otherwise destroy the very channels that are about to be cloned.
    if (&source == this)
        return;
    clearChannels();
    for (const auto& [name, channel] : source.m_channels) {
        std::unique_ptr<Channel> copy = channel->clone();
        copy->setTimeSource(m_timeSource);
        insert(name, std::move(copy));
    }
}

void AnimationData::saveChannels(AdvXMLParser::Element& parent, ProgressClient* progress) const
{
    if (!m_channels.empty()) {
        AdvXMLParser::Element& animation = parent.addElement("Animation");
        for (const auto& entry : m_channels) {
            entry.second->saveToXMLElement(animation);
            if (progress)
                progress->step();
        }
    }
    parent.getOrAddElement("Animation").addAttribute("refFrame").setValue("parent");
}

void AnimationData::loadChannels(const AdvXMLParser::Element& element, ProgressClient* progress)
{
    // Cleared before the null check, so loading from a null element leaves the set empty.
    clearChannels();
    if (AdvXMLParser::XMLNode::isNull(element))
        return;
    const float timeStep = element.getAttribute("timeStep").getFloatValue();
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
        std::unique_ptr<Channel> channel = createChannelFromElement(*child, timeStep);
        channel->setTimeSource(m_timeSource);
        // A copy, because the channel is moved into the map before the progress message needs its
        // name.
        const std::string name = channel->getChannelName();
        insert(name, std::move(channel));
        if (progress)
            progress->advance(child->getSourcePosition().getLength(), "Loading channel: " + name);
    }
}

void AnimationData::insert(const std::string& name, std::unique_ptr<Channel> channel)
{
    // Checked first because emplace would keep the old entry and drop the new channel without a
    // word.
    if (m_channels.count(name))
        throw DuplicateNameException(kContainerName, name);
    m_channels.emplace(name, std::move(channel));
}

} // namespace QXData
