#pragma once

#include "scene/nodes/tree/Channel.h"

#include <limits>

namespace QXData {

// A channel of orientations. Keys hold unit quaternions scalar first
// (w, x, y, z); files name the components x, y, z, w. The last evaluation
// (or the last key set) is cached, so asking again for the same time costs
// nothing.
class QuatChannel : public Channel {
public:
    QuatChannel();
    explicit QuatChannel(std::string name);
    QuatChannel(const QuatChannel& source);
    ~QuatChannel() override;

    // "format" "eulers" reads keys as x y z Euler angles (radians, fixed x,
    // then y, then z), anything else as x y z w quaternions: first the
    // "values" list, then one key per child element ("t" and the
    // components).
    void loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep) override;
    // A "QuatChannel" element with one "Key" per key, in quaternion form.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    void clearKeys() override;
    std::unique_ptr<Channel> clone() const override;
    using Channel::setKeyFrameAt; // the real form does nothing here
    void removeKeys(float from, float to) override;
    float getEndTime() const override;
    ExprParser::ValuePtr getValuePtr() override;
    int getNumKeys() const override;
    void appendKeyTimes(std::vector<float>& times) const override;
    int getChannelKind() const override { return CHANNEL_QUAT; }
    void resetCursor() override;

    // The orientation at the time; the identity without keys. The reference
    // stays valid until the channel is evaluated or keyed again.
    const QX::Vector4& valueAt(float time);
    const QX::Vector4& getValue();
    void setKeyFrameAt(float time, const QX::Vector4& q);
    void setKeyFrame(const QX::Vector4& q);

    const std::vector<QuatKey>& getKeys() const { return m_keys; }

private:
    // No time equals it: the next evaluation interpolates.
    void invalidateCache() { m_cachedTime = std::numeric_limits<float>::max(); }

    std::vector<QuatKey> m_keys;
    float m_cachedTime = std::numeric_limits<float>::max();
    QX::Vector4 m_cachedValue;
};

} // namespace QXData
