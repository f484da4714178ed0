#pragma once

#include "base/expr/values/SymbolSource.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"

namespace QXData {
class MetaBodyData;
}

// A run-time measurement of the running simulation that scripts read: a
// value, up to three components, a vector, a rotation, and the value and
// components mapped onto -1..+1 between the sensor's lower and upper bounds.
// Its owner keeps it by name; a character resets it with its effectors.
// Every reading is computed when asked for.
class Sensor : public SymbolSource {
public:
    // The range the normalised readings map onto.
    static constexpr double kNormalizedLow = -1.0;
    static constexpr double kNormalizedHigh = 1.0;

    // Readings are computed when asked for, so a reset has nothing to undo:
    // sensors keep their own state (start times, samples) across it.
    virtual void reset() {}
    virtual const QX::Vector3& getVector3();
    virtual const QX::Matrix3& getOrientation();
    virtual float getComponent(int index);
    virtual float getValue();
    virtual float getX();
    virtual float getY();
    virtual float getZ();
    virtual int getNumOutputs();
    virtual float getOutput(int index);
    // Component or value mapped from [lower, upper] onto [-1, +1], pinned at
    // the ends; not-a-number stays not-a-number.
    virtual float getNormalizedComponent(int index);
    virtual float getNormalizedValue();
    virtual bool isAttachedTo(QXData::MetaBodyData* metaBody);

    // What getVector3 returns; scripts read it as "Vector".
    const QX::Vector3& getMutableVector3() { return getVector3(); }

    double getLower() const { return m_lower; }
    double getUpper() const { return m_upper; }
    void setBounds(double lower, double upper)
    {
        m_lower = lower;
        m_upper = upper;
    }

    // The script names every sensor answers, then those of the kinds that
    // bind names of their own. Part of the program's registration.
    static void registerNormalisationNames();

protected:
    Sensor() = default;
    Sensor(const Sensor&) = default;
    Sensor& operator=(const Sensor&) = default;

private:
    double m_lower = 0.0;
    double m_upper = 0.0;
};
