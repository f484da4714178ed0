#pragma once

#include "base/core/xml/Element.h"
#include "scene/model/characters/EffectorBaseData.h"

#include <memory>

namespace charactertest {

// A stored effector that keeps only its name: the character's containers
// and lookups need no more. The kinds proper live in the control library.
class StoredEffectorDouble : public QXData::EffectorBaseData {
public:
    std::unique_ptr<EffectorBaseData> clone() const override { return nullptr; }
    void load(const AdvXMLParser::Element&) override {}
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override { return parent; }
    EffectorBase* incarnate(const QXData::CharacterData&, int) override { return nullptr; }
    std::unique_ptr<QXData::CalibrationVariables> createDesiredPoseCalibrationVariables() const override
    {
        return nullptr;
    }
    std::unique_ptr<QXData::CalibrationVariables> createDefaultCalibrationVariables() const override
    {
        return nullptr;
    }
};

} // namespace charactertest
