#pragma once

#include "control/Sensor.h"

#include <cstddef>
#include <vector>

namespace QXData {
class MetaBodyData;
}

// A sensor that combines the readings of other sensors of its character,
// its inputs, in the order its stored record lists them. It refers to its
// inputs and never deletes them. The kinds are made by name through
// ClassFactory<CompoundSensor>.
class CompoundSensor : public Sensor {
public:
    // Nothing here; the kinds that work in a body part's frame keep it.
    virtual void setReferenceBody(QXData::MetaBodyData* metaBody);

    void addInput(Sensor* input) { m_inputs.push_back(input); }
    const std::vector<Sensor*>& getInputs() const { return m_inputs; }

protected:
    CompoundSensor() = default;
    CompoundSensor(const CompoundSensor&) = default;

    // Whether the stored record gave at least that many inputs: a kind
    // short of the inputs a reading needs answers 0.0 and the zero vector
    // for it.
    bool hasInputs(std::size_t count) const { return m_inputs.size() >= count; }
    Sensor& input(std::size_t index) const { return *m_inputs[index]; }

private:
    std::vector<Sensor*> m_inputs;
};
