#pragma once

#include "base/core/containers/ClassFactory.h"
#include "control/Sensor.h"

#include <memory>

namespace AdvXMLParser {
class Element;
}

// A sensor of the World rather than of a character: it measures simulated
// time. The World reads its "WorldSensor" elements through load and keeps
// the sensors by name.
class WorldSensor : public Sensor {
public:
    // Bounds of a sensor whose element has no "OutputScale".
    static constexpr double kDefaultLower = -1.0;
    static constexpr double kDefaultUpper = 1.0;

    // The sensor of the element's "type" with the bounds of its
    // "OutputScale" (a missing "Lower" or "Upper" reads 0). A kind the
    // factory does not hold throws UnregisteredTypeException.
    static std::unique_ptr<WorldSensor> load(const AdvXMLParser::Element& element);

    // Records the lookup chain and adds the world kinds to the factory;
    // part of the program's registration.
    static void registerKinds();

protected:
    WorldSensor() = default;
    WorldSensor(const WorldSensor&) = default;
};

using WorldSensorFactory = ClassFactory<WorldSensor>;
