#pragma once

#include "control/EffectorData.h"

namespace QXData {

// The stored effector of kind "WithMemory": a standard one whose run-time
// effector remembers its last errors.
class EffectorWithMemoryData : public EffectorData {
public:
    static constexpr const char* kKindName = "WithMemory";
    static constexpr unsigned kDefaultMemorySpan = 20;

    EffectorWithMemoryData() = default;
    EffectorWithMemoryData(const EffectorWithMemoryData& other) = default;

    // Keeps the kind and every stored field.
    std::unique_ptr<EffectorBaseData> clone() const override;
    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    EffectorBase* incarnate(const CharacterData& character, int index) override;
    void clear() override;
    std::string describe() const override;
    void compare(const EffectorBaseData& other, double tolerance) const override;

    float m_integralGradient = 0.0f;
    unsigned m_memorySpan = kDefaultMemorySpan;
};

} // namespace QXData
