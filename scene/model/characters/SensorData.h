#pragma once

#include "base/core/containers/ClassFactory.h"
#include "scene/nodes/tree/TransformNode.h"

#include <memory>
#include <string>

class Character;
class Sensor;

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;

// A sensor as the character file stores it: which run-time sensor kind to
// make, and the range its output is normalised to. The character owns its
// records by name; the kinds live in the control library and are made by
// their element's tag through ClassFactory<SensorData>.
//
// A record owns the run-time sensor its last incarnation made: the next
// incarnation and releaseRuntime delete it, so the run-time character that
// refers to it must be gone by then. A copy starts without one.
class SensorData : public TransformNode {
public:
    // The output range a record starts with; a record with this range
    // writes no "OutputScale".
    static constexpr float kDefaultOutputScale0 = -1.0f;
    static constexpr float kDefaultOutputScale1 = 1.0f;
    // What every stored sensor answers to the render-object kind query.
    static constexpr int kRenderableType = 8;

    SensorData& operator=(const SensorData&) = delete;
    ~SensorData() override;

    // A new record of the kind named by the element's tag, loaded from the
    // element. An unknown tag throws UnregisteredTypeException.
    static std::unique_ptr<SensorData> createFromElement(AdvXMLParser::Element& element);

    // Makes every record's run-time sensor and hands it to the run-time
    // character under the record's name: the plain sensors first, then the
    // compound ones, which read them; each pass in name order, the sensor
    // index counting on from firstSensorIndex across both.
    static constexpr int kFirstSensorIndex = 1;
    static void incarnateAll(CharacterData& character, Character& runtime);
    // Every record lets go of its run-time sensor; for after the run-time
    // character is gone.
    static void releaseAll(CharacterData& character);

    // Makes, keeps and returns the run-time sensor for this run.
    virtual Sensor* incarnate(CharacterData& character, int sensorIndex) = 0;
    virtual bool isCompound() const { return false; }
    // Back to the defaults of a new record. The run-time sensor stays: a
    // run-time character may still refer to it, so only the next
    // incarnation or releaseRuntime lets it go.
    void reset() override;
    // Deletes the run-time sensor.
    virtual void releaseRuntime();
    // Throws CppUnit::CompareException on the first field that differs.
    virtual void compare(const SensorData& other, double tolerance) const;

    // Script members are the run-time sensor's; without one there are none.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    int getRenderableType() override { return kRenderableType; }

    Sensor* getRuntimeSensor() const { return m_runtimeSensor; }

    // The run-time sensor kind to make.
    std::string m_type;
    float m_outputScale0 = kDefaultOutputScale0;
    float m_outputScale1 = kDefaultOutputScale1;
    // The index the last incarnation gave the sensor; never written.
    int m_sensorIndex = 0;

protected:
    SensorData() = default;
    // Copies the stored fields; the run-time sensor stays with the source.
    SensorData(const SensorData& other);

    // The name, the kind and the output range, which every kind but the
    // axis definition writes into its own element.
    void loadCommon(AdvXMLParser::Element& element);
    void saveCommon(AdvXMLParser::Element& element) const;
    // Keeps the sensor that the kind made, deleting the one before it. The
    // owner is the same object as the sensor, seen through its script base,
    // which this library can delete.
    void adoptRuntimeSensor(Sensor* sensor, std::unique_ptr<SymbolSource>&& owner);

private:
    Sensor* m_runtimeSensor = nullptr;
    std::unique_ptr<SymbolSource> m_runtimeOwner;
};

} // namespace QXData

// The stored kinds in their order: "Sensor", "CompoundSensor", "AxisDefine".
// Defined by the control library, which holds them; part of its
// registration.
template <>
void ClassFactory<QXData::SensorData>::registerKinds();
