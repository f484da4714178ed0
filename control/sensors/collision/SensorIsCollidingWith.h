#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// Whether the body part touches a second one, as the last contact pass left
// them: 1 or 0. Scripts read it only as "Normalized" or "UnNormalized", both
// the boolean result; every other name is the null value. One sensor per
// pair of body parts is kept in a program-wide cache that refers to it
// without owning it.
class SensorIsCollidingWith : public MetaBodySensor {
public:
    // The names scripts read it by.
    static constexpr const char* kNormalizedName = "Normalized";
    static constexpr const char* kUnNormalizedName = "UnNormalized";

    explicit SensorIsCollidingWith(const MetaBodySensorArgs& args);
    SensorIsCollidingWith(const SensorIsCollidingWith&) = default;
    // Leaves the cache when an entry names it.
    ~SensorIsCollidingWith() override;

    float getValue() override;
    // Recomputes, then gives the result.
    bool getBool();
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    // Enters the sensor in the cache under its pair when the pair has none.
    void initialise(const MetaBodySensorArgs& args) override;

    // The pair's cached sensor, whichever way round it is asked (it keeps
    // the body part it was made for). Without one: a new sensor owned by
    // the character's run-time character, which resets it with its other
    // sensors but finds it by no name; null, and nothing cached, when there
    // is no character or it is not being simulated.
    static SensorIsCollidingWith* getForPair(QXData::MetaBodyData* own, QXData::MetaBodyData* other,
                                             QXData::CharacterData* character, int unused);
    // Forgets every entry; the sensors are not deleted.
    static void clearCache();

    static void registerBindings();

protected:
    // Whether a colliding surface of other counts a colliding surface of
    // own among its partners.
    static bool touches(QXData::MetaBodyData& own, QXData::MetaBodyData& other);
    void setOther(QXData::MetaBodyData* other) { m_other = other; }
    bool m_result = false;

private:
    QXData::MetaBodyData* m_other = nullptr;
};

} // namespace Sensors
