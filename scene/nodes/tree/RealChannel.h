#pragma once

#include "scene/nodes/tree/Channel.h"

namespace QXData {

// A channel of single real numbers: a translation, or any float property.
class RealChannel : public Channel {
public:
    RealChannel();
    RealChannel(const RealChannel& source);
    ~RealChannel() override;

    // Keys from "values" (spaced by "timeStep", else the default step), then
    // one key per child element from its "x" (time) and "y" (value).
    void loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep) override;
    // A "Channel" element with one "Key" per key.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    void clearKeys() override;
    std::unique_ptr<Channel> clone() const override;
    void setKeyFrameAt(float time, float value) override;
    void removeKeys(float from, float to) override;
    float getEndTime() const override;
    ExprParser::ValuePtr getValuePtr() override;
    int getNumKeys() const override;
    void appendKeyTimes(std::vector<float>& times) const override;
    int getChannelKind() const override { return CHANNEL_REAL; }
    void scaleValues(float factor) override;
    void resetCursor() override;

    // The value at the time; 0 without keys.
    float valueAt(float time);
    // The value at the clock's time.
    float getValue();
    // A key at the clock's time.
    void setKeyFrame(float value);

    const std::vector<RealKey>& getKeys() const { return m_keys; }

private:
    std::vector<RealKey> m_keys;
};

} // namespace QXData
