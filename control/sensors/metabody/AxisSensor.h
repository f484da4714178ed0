#pragma once

#include "base/expr/values/ValuePtr.h"
#include "control/sensors/metabody/MetaBodySensor.h"

#include <string>
#include <utility>
#include <vector>

namespace Sensors {

// A unit direction made from named point pairs of the character: the
// normalised sum of the pairs' differences (to - from). The pairs are value
// handles read anew on each computation, so a pair bound to body-part
// positions follows the bodies. Reading the vector recomputes the axis; the
// components read it as last computed.
class AxisSensor : public MetaBodySensor {
public:
    using Names = std::vector<std::pair<std::string, std::string>>;
    using Pair = std::pair<ExprParser::ValuePtr, ExprParser::ValuePtr>;

    explicit AxisSensor(const MetaBodySensorArgs& args) : MetaBodySensor(args), m_character(args.character) {}

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;

    virtual void computeAxis() = 0;

    // Resolves each (from, to) name pair through the current symbol resolver
    // in the character's scope and keeps the pairs whose both names resolve;
    // the others are dropped without a message.
    void resolvePairs(const Names& names);
    const std::vector<Pair>& getPairs() const { return m_pairs; }

protected:
    AxisSensor(const AxisSensor&) = default;

    // The normalised sum of the pair differences; when the sum is exactly
    // zero the axis keeps its previous value rather than becoming NaN.
    void sumPairDifferences();

private:
    QX::Vector3 m_axis;
    QXData::CharacterData* m_character = nullptr;
    std::vector<Pair> m_pairs;
};

} // namespace Sensors
