#pragma once

#include "control/EffectorData.h"

#include <string>

namespace QXData {

// The stored effector of kind "WithModes": a standard one whose run-time
// effector weighs its last errors with a window function.
class EffectorWithModesData : public EffectorData {
public:
    static constexpr const char* kKindName = "WithModes";
    static constexpr unsigned kDefaultMemorySpan = 20;
    static constexpr const char* kDefaultWindowFunction = "Flat";
    static constexpr float kDefaultWindowGain = 10.0f;

    EffectorWithModesData() = default;
    EffectorWithModesData(const EffectorWithModesData& other) = default;

    // Keeps the kind and every stored field.
    std::unique_ptr<EffectorBaseData> clone() const override;
    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    EffectorBase* incarnate(const CharacterData& character, int index) override;
    void clear() override;
    std::string describe() const override;
    void compare(const EffectorBaseData& other, double tolerance) const override;

    unsigned m_memorySpan = kDefaultMemorySpan;
    std::string m_windowFunctionName = kDefaultWindowFunction;
    float m_maxAccumulatedParameter = 0.0f;
    float m_windowGain = kDefaultWindowGain;
};

} // namespace QXData
