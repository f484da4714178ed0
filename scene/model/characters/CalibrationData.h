#pragma once

#include "base/expr/values/SymbolSource.h"
#include "scene/model/characters/CalibrationVariables.h"
#include "scene/model/characters/EffectorIndexSource.h"
#include "scene/model/characters/RuntimeCalibration.h"

#include <map>
#include <memory>
#include <string>

namespace QXData {

// A named set of effector settings: one set of calibration variables per
// effector it mentions. Scripts and events switch a character's effectors to
// a calibration by its name. Stored as a "Calibration" element.
class CalibrationData : public SymbolSource {
public:
    using Entries = std::map<std::string, std::unique_ptr<CalibrationVariables>>;

    static constexpr const char* kElementName = "Calibration";
    // The kind word of failures about one entry.
    static constexpr const char* kEntryKind = "CalibrationVariable";

    CalibrationData() = default;
    CalibrationData(const CalibrationData&) = delete;
    CalibrationData& operator=(const CalibrationData&) = delete;
    ~CalibrationData() override;

    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Every name gives the calibration's own name as text: a script that
    // names a calibration gets the text the effector operations take.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    // Entries in ascending byte order of the effector names.
    const Entries& getEntries() const { return m_entries; }
    // The variables of the effector, or null.
    CalibrationVariables* findVariables(const std::string& effectorName) const;

    // Takes the variables over under a free effector name; null is ignored.
    // A taken name throws DuplicateNameException ("CalibrationVariable") and
    // leaves the variables with the caller.
    void addVariables(const std::string& effectorName, std::unique_ptr<CalibrationVariables>&& variables);
    // Stores the variables under the effector name, replacing what was
    // there; null is ignored.
    void setEntry(const std::string& effectorName, std::unique_ptr<CalibrationVariables>&& variables);
    // Deletes the entry; an absent name throws NotFoundException
    // ("CalibrationVariable").
    void removeVariables(const std::string& effectorName);

    // Adds a "Calibration" element to the parent and writes the calibration
    // into it; returns the element.
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const;
    // Reads a "Calibration" element. Children of other tags than the two
    // kinds of variables are skipped. On failure the calibration keeps what
    // it held.
    void load(const AdvXMLParser::Element& element);

    // The run-time form: a clone of every entry's variables under the
    // index of its effector, taken in name order. An unknown effector name
    // fails as the lookup does; two names leading to one index throw
    // DuplicateNameException ("Calibration").
    std::unique_ptr<RuntimeCalibration> createRuntimeCalibration(const EffectorIndexSource& effectors) const;

private:
    std::string m_name;
    Entries m_entries;
};

} // namespace QXData
