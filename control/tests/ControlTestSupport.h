#pragma once

#include "base/core/errors/QXException.h"
#include "control/BodyPairSensorCache.h"
#include "control/ControlRegistration.h"
#include "control/EffectorBase.h"
#include "control/Sensor.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/sim/tests/SimTestSupport.h"
#include "tests/support/ThrownMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace controltest {

// The library's registration after those of the layers below it (the
// sensors record their script lookup chains there, the effector kinds their
// base class), once for the whole test program.
inline void registerOnce()
{
    jointtest::registerOnce();
    simtest::registerSimOnce();
    static const bool kRegistered = (registerControlClasses(), true);
    (void)kRegistered;
}

// Only QXException counts; anything else thrown escapes to the test.
inline std::string messageOf(const std::function<void()>& action)
{
    return testsupport::messageOf<QXException>(action);
}

// A name an object answers in scripts, with its access.
struct AccessCase {
    const char* name;
    bool readable, writable;
};

// What the doubles were asked to do, in order ("Knee tick", "Eye reset").
using Journal = std::vector<std::string>;

class RecordingEffector : public EffectorBase {
public:
    RecordingEffector(std::string label, Journal& journal) : m_label(std::move(label)), m_journal(journal) {}

    void tick() override { m_journal.push_back(m_label + " tick"); }
    void reset() override { m_journal.push_back(m_label + " reset"); }
    void initFromData(const QXData::EffectorBaseData&) override {}
    bool isActive() const override { return true; }
    void setCalibration(const std::string&) override {}
    void setDesiredPose(const std::string&) override {}
    void setActive(bool) override {}
    void getRawDesiredForTransform(QX::Vector4&, const QX::Matrix4&) override {}

private:
    std::string m_label;
    Journal& m_journal;
};

class RecordingSensor : public Sensor {
public:
    RecordingSensor(std::string label, Journal& journal) : m_label(std::move(label)), m_journal(journal) {}

    void reset() override { m_journal.push_back(m_label + " reset"); }

private:
    std::string m_label;
    Journal& m_journal;
};

// Counts the times it was emptied while installed for one test; the cache
// installed before it is put back afterwards.
class CountingPairCache : public BodyPairSensorCache {
public:
    CountingPairCache() : m_previous(BodyPairSensorCache::getInstance()) { BodyPairSensorCache::setInstance(this); }
    ~CountingPairCache() override { BodyPairSensorCache::setInstance(m_previous); }
    CountingPairCache(const CountingPairCache&) = delete;
    CountingPairCache& operator=(const CountingPairCache&) = delete;

    void clear() override { ++clears; }

    int clears = 0;

private:
    BodyPairSensorCache* m_previous;
};

} // namespace controltest
