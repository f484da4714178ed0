#pragma once

#include "base/expr/values/SymbolSource.h"
#include "scene/model/characters/CalibrationVariables.h"
#include "scene/model/characters/RuntimeCalibration.h"

#include <map>
#include <memory>
#include <string>

// A running character's calibrations by name, from which its effectors take
// their gains. Scripts may name it ("Calibrations") but reach nothing below.
class CalibrationManager : public SymbolSource {
public:
    // The kind word of a taken name.
    static constexpr const char* kDuplicateKind = "Calibrations";

    CalibrationManager() = default;
    CalibrationManager(const CalibrationManager&) = delete;
    CalibrationManager& operator=(const CalibrationManager&) = delete;
    ~CalibrationManager() override;

    // Takes the calibration over at the call. A taken name frees it and
    // throws DuplicateNameException ("Calibrations").
    void addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration);
    // The effector's variables in the named calibration; null when there is
    // no such calibration or it has no entry for the effector.
    QXData::CalibrationVariables* findCalibration(int effectorIndex, const std::string& name) const;
    // Whether a calibration of that name was added.
    bool hasCalibration(const std::string& name) const { return m_calibrations.count(name) != 0; }

private:
    std::map<std::string, std::unique_ptr<RuntimeCalibration>> m_calibrations;
};
