#pragma once

#include "scene/nodes/tree/Channel.h"

#include <map>
#include <memory>
#include <string>

class ProgressClient;

namespace QXData {

// The named keyframe channels of a scene (or of an animation event), all
// evaluated at the time of one shared clock. Nodes create, find and remove
// their channels here by name; the set owns them.
class AnimationData {
public:
    using Channels = std::map<std::string, std::unique_ptr<Channel>>;

    AnimationData();
    // Clones of the source's channels under the same names; neither the set
    // nor the clones have a clock until the owner sets one.
    AnimationData(const AnimationData& source);
    AnimationData& operator=(const AnimationData&) = delete;
    ~AnimationData();

    const Channels& getChannels() const { return m_channels; }

    // Deletes every channel; the clock stays.
    void clearChannels();
    // The clock of the set and of every channel in it (not owned).
    void setTimeSource(ExprParser::ValuePtr* source);
    ExprParser::ValuePtr* getTimeSource() const { return m_timeSource; }

    // The channel of that name, or null.
    Channel* findChannel(const std::string& name) const;
    // The channel of that name; else a new channel of the kind, named and
    // given the set's clock. Null, and nothing changes, for kind 3.
    Channel* getOrCreateChannel(int kind, const std::string& name);
    // The channels of an object renamed from oldName to newName (named
    // "<old>.<rest>") are kept, and named, as "<new>.<rest>", so that the
    // object finds its keys by its new name. A channel whose new name
    // another channel has stays as it was. True when one was renamed.
    bool renameChannelsOf(const std::string& oldName, const std::string& newName);
    // NotFoundException ("animationChannels") when there is no such channel.
    void removeChannel(const std::string& name);
    void removeChannelIfPresent(const std::string& name);
    // The channel's end time; 0 when there is no such channel.
    float getChannelLength(const std::string& name) const;
    // The greatest end time of the channels, and at least 0; an end time
    // that compares unordered is passed over.
    float getAnimationLength() const;
    // Replaces the channels by clones of the source's, each under its
    // source entry's name and on this set's clock. DuplicateNameException
    // ("animationChannels") for a name already inserted; the channels copied
    // before it stay.
    void copyChannelsFrom(const AnimationData& source);

    // Adds an "Animation" child holding the channels in name order when
    // there are any; either way the parent's "Animation" gets "refFrame"
    // "parent". The progress, when given, steps once after each channel.
    void saveChannels(AdvXMLParser::Element& parent, ProgressClient* progress = nullptr) const;
    // Replaces the channels by those of the element (the "Animation"
    // element, or the null element for none), spaced by its "timeStep".
    // UnregisteredTypeException for an unknown kind, DuplicateNameException
    // for a name met twice; the channels read before stay. The progress, when
    // given, advances with "Loading channel: " and the name of each channel
    // read, by the length of its element's text.
    void loadChannels(const AdvXMLParser::Element& element, ProgressClient* progress = nullptr);

private:
    void insert(const std::string& name, std::unique_ptr<Channel> channel);

    Channels m_channels;
    ExprParser::ValuePtr* m_timeSource = nullptr;
};

} // namespace QXData
