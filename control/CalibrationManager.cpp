#include "control/CalibrationManager.h"

#include "base/core/errors/DuplicateNameException.h"

CalibrationManager::~CalibrationManager() = default;

void CalibrationManager::addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration)
{
    auto [it, inserted] = m_calibrations.try_emplace(name, std::move(calibration));
    if (!inserted) {
        // try_emplace leaves a refused value with the caller; the hand-over
        // has already happened, so it is freed here.
        calibration.reset();
        throw DuplicateNameException(kDuplicateKind, name);
    }
}

QXData::CalibrationVariables* CalibrationManager::findCalibration(int effectorIndex, const std::string& name) const
{
    auto it = m_calibrations.find(name);
    if (it == m_calibrations.end() || !it->second)
        return nullptr;
    return it->second->find(effectorIndex);
}
