/*
 * Ownership table from effector index to calibration variables: add moves a set in and refuses a
 * second one for the same index, while find lends a pointer that the table still owns.
 */
#include "scene/model/characters/RuntimeCalibration.h"

#include "base/core/errors/DuplicateNameException.h"

#include <string>

void RuntimeCalibration::add(int effectorIndex, std::unique_ptr<QXData::CalibrationVariables>&& variables)
{
    auto [it, inserted] = m_entries.try_emplace(effectorIndex, std::move(variables));
    if (!inserted) {
        // try_emplace leaves a refused value with the caller; this one is ours.
        variables.reset();
        throw DuplicateNameException(kDuplicateKind, std::to_string(effectorIndex));
    }
}

QXData::CalibrationVariables* RuntimeCalibration::find(int effectorIndex) const
{
    auto it = m_entries.find(effectorIndex);
    return it == m_entries.end() ? nullptr : it->second.get();
}
