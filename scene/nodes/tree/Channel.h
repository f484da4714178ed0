#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtr.h"
#include "scene/nodes/tree/InterpolationFunc.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

class SymbolSource;

namespace QXData {

// The channel kinds; their factory names are also the XML element names.
enum ChannelKind : int {
    CHANNEL_REAL = 0,  // "Channel"
    CHANNEL_QUAT = 1,  // "QuatChannel"
    CHANNEL_NONE = 3,  // no channel
};

// A time-ordered list of keys that yields a value for any time. A channel
// animates one degree of freedom of one node, named by its dotted path
// ("Hips.tx", "Hips.quat"); the scene's animation data owns the channels,
// gives each its clock and binds each to its node before a simulation or
// playback starts. Keys have strictly increasing times more than 0.001 s
// apart: every key, loaded or edited, enters through setKeyFrameAt.
class Channel {
public:
    Channel();
    Channel(const Channel& source);
    Channel& operator=(const Channel&) = delete;
    virtual ~Channel();

    // Clears the keys, reads "name" and, when present, "type"; the kinds add
    // their keys. The default time step spaces a "values" list that has no
    // "timeStep" of its own.
    virtual void loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep);
    // Appends the channel's element to the parent and returns it.
    virtual AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) = 0;
    virtual void clearKeys() = 0;
    virtual std::unique_ptr<Channel> clone() const = 0;
    // Sets a real key; kinds that hold no real keys ignore it.
    virtual void setKeyFrameAt(float time, float value);
    // Removes the keys with from <= time <= to.
    virtual void removeKeys(float from, float to);
    // The time of the last key; 0 without keys.
    virtual float getEndTime() const = 0;
    // The handle through which scripts and nodes read the channel at its
    // clock's time and key it by assignment.
    virtual ExprParser::ValuePtr getValuePtr() = 0;
    virtual int getNumKeys() const = 0;
    virtual void appendKeyTimes(std::vector<float>& times) const = 0;
    virtual int getChannelKind() const = 0;
    // Resolves the channel's name through the current symbol resolver and,
    // when that names a reference (a node's channel slot), stores the
    // channel's handle in it. A name that does not resolve binds nothing.
    virtual void bindToTarget(SymbolSource* root);
    virtual void scaleValues(float factor);
    // The next evaluation searches from the first key.
    virtual void resetCursor() = 0;
    // Throws CppUnit::CompareException when the names or the interpolation
    // types differ; keys are not compared.
    virtual void compare(const Channel& other) const;

    // Chooses the interpolation function of the interpolation type; run
    // after loading and after a change of type.
    void updateInterpolator();

    const std::string& getChannelName() const { return m_channelName; }
    void setChannelName(std::string name) { m_channelName = std::move(name); }
    int getInterpolationType() const { return m_interpolationType; }
    void setInterpolationType(int type) { m_interpolationType = type; }
    // The clock handle, not owned; null runs the channel on the shared clock.
    ExprParser::ValuePtr* getTimeSource() const { return m_timeSource; }
    void setTimeSource(ExprParser::ValuePtr* source) { m_timeSource = source; }
    // Null until updateInterpolator, and for a kind without a function.
    InterpolationFunc* getInterpolator() const { return m_interpolator; }
    // The search start of the next evaluation.
    std::size_t getCursorPosition() const { return m_cursor; }

    // The time on the channel's clock, in seconds.
    float getClockTime() const;

    // The clock of channels that have none of their own: the Real 0.0 until
    // the live scene hands over its channel frame time.
    static void setSharedClock(const ExprParser::ValuePtr& clock);
    static const ExprParser::ValuePtr& getSharedClock();

protected:
    // What evaluation uses: the chosen function; before the choice, the
    // type's own; and linear for a type without a function (cubic), so
    // that such a channel still yields values.
    InterpolationFunc& activeInterpolator() const;

    // The name and type attributes of a saved channel.
    void saveCommonAttributes(AdvXMLParser::Element& element) const;

    // The numbers of the element's "values" list and the time between them:
    // the list's own "timeStep", else the default step. No numbers when the
    // element has no list. Each entry is one number as a whole, or the list
    // is refused naming it (InvalidXMLException): atof took "12abc" as 12.
    struct ValueList {
        std::vector<double> numbers;
        float timeStep = 0.0f;
    };
    static ValueList readValueList(const AdvXMLParser::Element& element, float defaultTimeStep);

    // Moves the cursor onto the last key at or before time + 1e-6 (the
    // first key when all are later); going back restarts from the first.
    template <typename Key>
    void seek(const std::vector<Key>& keys, float time);

    // The merge rule: a key within 0.001 s of the time takes the value and
    // keeps its own time; otherwise a new key is inserted in time order.
    template <typename Key, typename Value>
    void setKey(std::vector<Key>& keys, float time, const Value& value, const char* valueTypeName);

    template <typename Key>
    void removeKeysBetween(std::vector<Key>& keys, float from, float to);

    std::string m_channelName;
    int m_interpolationType = INTERPOLATION_LINEAR;
    ExprParser::ValuePtr* m_timeSource = nullptr;
    InterpolationFunc* m_interpolator = nullptr;
    // An index, so that it survives the key vector's reallocation; every
    // insertion or removal puts it back on the first key.
    std::size_t m_cursor = 0;
};

// The text of an interpolation type ("const", "linear", "cubic"); "linear"
// for a number that is none of them.
const char* interpolationTypeName(int type);
// The index of the text among "const", "linear", "cubic"; 1 (linear) when it
// is none of them.
int interpolationTypeFromName(const std::string& text);
// 0 for "Channel", 1 for "QuatChannel", 3 otherwise.
int channelKindFromName(const std::string& text);
// A new default channel of the kind (null for kind 3), made by the channel
// factory; UnregisteredTypeException when the kind is not registered.
std::unique_ptr<Channel> createChannel(int kind);
// A channel of the class registered under the element's name, loaded from
// it; UnregisteredTypeException for an unregistered name.
std::unique_ptr<Channel> createChannelFromElement(const AdvXMLParser::Element& element, float defaultTimeStep);

// Registers the channel kinds with the channel factory: "Channel" makes a
// RealChannel, "QuatChannel" a QuatChannel. Part of registerNodeClasses; a
// second run throws DuplicateNameException.
void registerChannelKinds();

template <typename Key>
void Channel::seek(const std::vector<Key>& keys, float time)
{
    const float target = time + 1e-6f;
    if (m_cursor >= keys.size() || target < keys[m_cursor].time)
        m_cursor = 0;
    while (m_cursor + 1 < keys.size() && !(keys[m_cursor + 1].time > target))
        ++m_cursor;
}

namespace ChannelDetail {
// Refuses a key time that cannot be ordered.
void checkKeyTime(float time, const std::string& channelName);
} // namespace ChannelDetail

template <typename Key, typename Value>
void Channel::setKey(std::vector<Key>& keys, float time, const Value& value, const char* valueTypeName)
{
    ChannelDetail::checkKeyTime(time, m_channelName);
    const float earliest = time - 0.001f;
    const float latest = time + 0.001f;
    if (!keys.empty() && !(earliest > keys.back().time) && !(latest < keys.front().time)) {
        // The last key at or before time + 0.001.
        auto after = std::upper_bound(keys.begin(), keys.end(), latest,
                                      [](float t, const Key& key) { return t < key.time; });
        if (after != keys.begin()) {
            Key& near = *(after - 1);
            if (near.time >= earliest) {
                near = Key{near.time, value};
                return;
            }
        }
    }
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Key& key, float t) { return key.time < t; });
    if (at != keys.end() && at->time == time)
        throw DuplicateNameException(valueTypeName, AdvXMLParser::formatFloat(time));
    keys.insert(at, Key{time, value});
    m_cursor = 0;
}

template <typename Key>
void Channel::removeKeysBetween(std::vector<Key>& keys, float from, float to)
{
    std::erase_if(keys, [from, to](const Key& key) { return from <= key.time && key.time <= to; });
    m_cursor = 0;
}

} // namespace QXData
