/*
 * Stores keys of single numbers, reads and writes them as XML, and interpolates between them. Both
 * the clock-based calls and those with an explicit time end in valueAt and setKeyFrameAt. Unlike
 * the quaternion channel it caches no value, so changing keys needs no invalidation and each
 * evaluation runs the interpolator.
 */
#include "scene/nodes/tree/RealChannel.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/expr/bindings/ReadWriteMethodType.h"

namespace QXData {

namespace {

using RealChannelBinding = ExprParser::ReadWriteMethodType<RealChannel, float, &RealChannel::getValue, float,
                                                           &RealChannel::setKeyFrame>;

} // namespace

RealChannel::RealChannel() = default;

RealChannel::RealChannel(const RealChannel& source) : Channel(source), m_keys(source.m_keys) {}

RealChannel::~RealChannel() = default;

void RealChannel::loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep)
{
    Channel::loadFromXMLElement(element, defaultTimeStep);
    const ValueList list = readValueList(element, defaultTimeStep);
    float time = 0.0f;
    // Three numbers with a step of 0.5 become keys at 0, 0.5 and 1. The child elements that follow
    // carry their own times and are added to these keys.
    for (const double number : list.numbers) {
        setKeyFrameAt(time, static_cast<float>(number));
        time += list.timeStep;
    }
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child)
        setKeyFrameAt(readFloatAttribute(*child, "bx", "x"), readFloatAttribute(*child, "by", "y"));
}

AdvXMLParser::Element& RealChannel::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement("Channel");
    saveCommonAttributes(element);
    for (const RealKey& key : m_keys) {
        AdvXMLParser::Element& keyElement = element.addElement("Key");
        writeFloatAttribute(keyElement, key.time, "bx", "x");
        writeFloatAttribute(keyElement, key.value, "by", "y");
    }
    return element;
}

void RealChannel::clearKeys()
{
    m_keys.clear();
    // Reset with the keys, since it is a position in the list just emptied.
    m_cursor = 0;
}

std::unique_ptr<Channel> RealChannel::clone() const
{
    return std::make_unique<RealChannel>(*this);
}

void RealChannel::setKeyFrameAt(float time, float value)
{
    setKey(m_keys, time, value, "float");
}

void RealChannel::removeKeys(float from, float to)
{
    removeKeysBetween(m_keys, from, to);
}

float RealChannel::getEndTime() const
{
    // Takes the last key as the latest, which holds as long as the keys are kept in time order.
    return m_keys.empty() ? 0.0f : m_keys.back().time;
}

ExprParser::ValuePtr RealChannel::getValuePtr()
{
    ExprParser::ValuePtr handle;
    handle.setTypeWord(RealChannelBinding::instance());
    // The handle refers to this channel itself, so a value assigned through it becomes a key at
    // the clock's time.
    handle.setPayloadPointer(this);
    return handle;
}

int RealChannel::getNumKeys() const
{
    return static_cast<int>(m_keys.size());
}

void RealChannel::appendKeyTimes(std::vector<float>& times) const
{
    for (const RealKey& key : m_keys)
        times.push_back(key.time);
}

void RealChannel::scaleValues(float factor)
{
    // Scales the values and leaves the key times alone; a key of 3 at time 2 becomes 6 at time 2
    // for factor 2.
    for (RealKey& key : m_keys)
        key.value *= factor;
}

void RealChannel::resetCursor()
{
    m_cursor = 0;
}

float RealChannel::valueAt(float time)
{
    if (m_keys.empty())
        return 0.0f;
    // Sets the cursor for this time before the interpolator uses it; the empty case has already
    // returned.
    seek(m_keys, time);
    return activeInterpolator().interpolateReal(m_keys, m_cursor, time);
}

float RealChannel::getValue()
{
    return valueAt(getClockTime());
}

void RealChannel::setKeyFrame(float value)
{
    setKeyFrameAt(getClockTime(), value);
}

} // namespace QXData
