/*
 * Stores orientation keys, reads and writes them as XML, and evaluates them at a time. Evaluation
 * goes through valueAt, which answers from a one-entry cache or else positions the cursor and asks
 * the active interpolator. Operations that alter the keys or the interpolation must drop or
 * overwrite that cache, or a later call for the same time would return an outdated orientation.
 */
#include "scene/nodes/tree/QuatChannel.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "base/expr/bindings/ReadWriteMethodType.h"

namespace QXData {

namespace {

using QuatChannelBinding = ExprParser::ReadWriteMethodType<QuatChannel, const QX::Vector4&, &QuatChannel::getValue,
                                                           const QX::Vector4&, &QuatChannel::setKeyFrame>;

const QX::Vector4 kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Goes through a rotation matrix, so Euler keys are stored as quaternions like the rest.
QX::Vector4 quatFromEulers(float x, float y, float z)
{
    QX::Matrix3 m;
    m.fromEulers(0, QX::Vector3(x, y, z));
    return QX::Quat::fromMatrix(m);
}

// File order x, y, z, w to scalar first.
QX::Vector4 quatFromFile(float x, float y, float z, float w)
{
    return QX::Vector4(w, x, y, z);
}

} // namespace

QuatChannel::QuatChannel() = default;

QuatChannel::QuatChannel(std::string name)
{
    m_channelName = std::move(name);
}

// The cache is not copied: the copy starts with its time at the invalid mark, so its first
// evaluation uses its own keys.
QuatChannel::QuatChannel(const QuatChannel& source) : Channel(source), m_keys(source.m_keys) {}

QuatChannel::~QuatChannel() = default;

void QuatChannel::loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep)
{
    Channel::loadFromXMLElement(element, defaultTimeStep);
    const bool eulers = element.getAttribute("format").getValue() == "eulers";
    const ValueList list = readValueList(element, defaultTimeStep);
    // Seven numbers in Euler form make two keys, at 0 and at one time step; the seventh number is
    // left over.
    const std::size_t perKey = eulers ? 3 : 4;
    float number[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float time = 0.0f;
    // Numbers after the last whole key are ignored.
    for (std::size_t first = 0; first + perKey <= list.numbers.size(); first += perKey) {
        for (std::size_t i = 0; i < perKey; ++i)
            number[i] = static_cast<float>(list.numbers[first + i]);
        setKeyFrameAt(time, eulers ? quatFromEulers(number[0], number[1], number[2])
                                   : quatFromFile(number[0], number[1], number[2], number[3]));
        time += list.timeStep;
    }
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
        const float time = readFloatAttribute(*child, "bt", "t");
        if (eulers) {
            const auto angles = readVector3Attributes(*child);
            setKeyFrameAt(time, quatFromEulers(angles[0], angles[1], angles[2]));
        } else {
            const auto q = readVector4Attributes(*child);
            setKeyFrameAt(time, quatFromFile(q[0], q[1], q[2], q[3]));
        }
    }
    // Each key set above leaves its value in the cache. Dropping the last one sends the first
    // evaluation through the interpolator.
    invalidateCache();
}

AdvXMLParser::Element& QuatChannel::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement("QuatChannel");
    saveCommonAttributes(element);
    for (const QuatKey& key : m_keys) {
        AdvXMLParser::Element& keyElement = element.addElement("Key");
        writeFloatAttribute(keyElement, key.time, "bt", "t");
        // The scalar part q[0] goes last, the reverse of what quatFromFile does on loading.
        writeVector4Attributes(keyElement, key.q[1], key.q[2], key.q[3], key.q[0]);
    }
    return element;
}

// Removing keys also forgets the cached value: it may be that of a key that
// no longer exists.
void QuatChannel::clearKeys()
{
    m_keys.clear();
    // The cursor is a position in m_keys and would point past the end of the emptied list.
    m_cursor = 0;
    invalidateCache();
}

std::unique_ptr<Channel> QuatChannel::clone() const
{
    return std::make_unique<QuatChannel>(*this);
}

void QuatChannel::removeKeys(float from, float to)
{
    removeKeysBetween(m_keys, from, to);
    invalidateCache();
}

float QuatChannel::getEndTime() const
{
    // Relies on the keys being in time order, so that the last one is the latest.
    return m_keys.empty() ? 0.0f : m_keys.back().time;
}

ExprParser::ValuePtr QuatChannel::getValuePtr()
{
    ExprParser::ValuePtr handle;
    handle.setTypeWord(QuatChannelBinding::instance());
    // The payload is this channel, not a copy: reading through the handle calls getValue and
    // writing calls setKeyFrame, both at the clock's time.
    handle.setPayloadPointer(this);
    return handle;
}

int QuatChannel::getNumKeys() const
{
    return static_cast<int>(m_keys.size());
}

void QuatChannel::appendKeyTimes(std::vector<float>& times) const
{
    for (const QuatKey& key : m_keys)
        times.push_back(key.time);
}

// A new interpolation function may give another value at the cached time.
void QuatChannel::resetCursor()
{
    m_cursor = 0;
    invalidateCache();
}

const QX::Vector4& QuatChannel::valueAt(float time)
{
    // An exact comparison: a time that differs in the last bit is evaluated afresh.
    if (time == m_cachedTime)
        return m_cachedValue;
    m_cachedTime = time;
    if (m_keys.empty()) {
        m_cachedValue = kIdentity;
        return m_cachedValue;
    }
    // Must come before the interpolation, which takes the cursor to know where in the keys the
    // time falls.
    seek(m_keys, time);
    m_cachedValue = *activeInterpolator().interpolateQuat(m_keys, m_cursor, time);
    return m_cachedValue;
}

const QX::Vector4& QuatChannel::getValue()
{
    return valueAt(getClockTime());
}

void QuatChannel::setKeyFrameAt(float time, const QX::Vector4& q)
{
    setKey(m_keys, time, q, "Vector4");
    // Reading this time back gives q without interpolating. Overwriting the entry also discards a
    // value cached for another time, which the new key may have changed.
    m_cachedTime = time;
    m_cachedValue = q;
}

void QuatChannel::setKeyFrame(const QX::Vector4& q)
{
    setKeyFrameAt(getClockTime(), q);
}

} // namespace QXData
