#pragma once

#include "scene/model/characters/CalibrationVariables.h"

#include <map>
#include <memory>

// A calibration as the effectors of a running character use it: a copy of
// each effector's variables under the index the run gave that effector.
class RuntimeCalibration {
public:
    using Entries = std::map<int, std::unique_ptr<QXData::CalibrationVariables>>;

    // The kind word of a second entry for one index.
    static constexpr const char* kDuplicateKind = "Calibration";

    // Takes the variables over. An index already present frees them and
    // throws DuplicateNameException ("Calibration", the index in decimal).
    void add(int effectorIndex, std::unique_ptr<QXData::CalibrationVariables>&& variables);
    // The variables of that effector, or null.
    QXData::CalibrationVariables* find(int effectorIndex) const;
    const Entries& getEntries() const { return m_entries; }

private:
    Entries m_entries;
};
