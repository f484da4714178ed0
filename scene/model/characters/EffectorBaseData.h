#pragma once

#include "base/expr/values/SymbolSource.h"
#include "scene/model/characters/CalibrationVariables.h"
#include "scene/model/characters/RuntimeEffector.h"

#include <memory>
#include <string>

class EffectorBase;

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;

// A character's effector as the character file stores it: what it drives
// (a joint, by name) and how it starts. The kinds live in the control
// library and are made by kind name through
// ClassFactory<QXData::EffectorBaseData>. While the character is simulated
// the record owns the run-time effector it made and lends it its script
// names; a record without one answers none.
class EffectorBaseData : public SymbolSource {
public:
    // The kinds the character tells apart: an effector of one joint, or a
    // group of effectors.
    static constexpr int kSingleKind = 0;
    static constexpr int kGroupKind = 1;
    // The kind an element without "type" is read as.
    static constexpr const char* kDefaultKind = "Group";
    // The calibrations a joint's default effector is entered in.
    static constexpr const char* kDesiredPoseCalibrationName = "DesiredPoseCalibration";
    static constexpr const char* kDefaultCalibrationName = "Default";

    ~EffectorBaseData() override;

    // A new record of the kind the element's "type" names (none: a group),
    // read from the element. An unregistered kind throws
    // UnregisteredTypeException.
    static std::unique_ptr<EffectorBaseData> createFromElement(const AdvXMLParser::Element& element);

    // A new record with the same stored data.
    virtual std::unique_ptr<EffectorBaseData> clone() const = 0;
    virtual void load(const AdvXMLParser::Element& element) = 0;
    // Appends the record's own element to the parent and returns it.
    virtual AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const = 0;
    // Makes the run-time effector for this run (the one kept before is
    // deleted), numbered by the index; the record keeps it and the caller
    // hands it to the run-time character.
    virtual EffectorBase* incarnate(const CharacterData& character, int index) = 0;
    // Runs after every effector of the character was incarnated: a group
    // finds its members then. Nothing by default.
    virtual void resolveMembers(const CharacterData& character);
    virtual bool isGroup() const { return false; }
    // The entries of a new default effector in the calibrations
    // desiredPoseCalibrationName and defaultCalibrationName; null for none.
    virtual std::unique_ptr<CalibrationVariables> createDesiredPoseCalibrationVariables() const = 0;
    virtual std::unique_ptr<CalibrationVariables> createDefaultCalibrationVariables() const = 0;
    // Back to the values of a new record.
    virtual void clear();
    // "Effector(name)"; the kinds use their own prefixes.
    virtual std::string describe() const;
    // Field by field, floats within the tolerance; the first field that
    // differs throws CppUnit::CompareException naming it ("kind" for
    // records of different kinds).
    virtual void compare(const EffectorBaseData& other, double tolerance) const;

    // The kinds the character tells apart, from isGroup.
    virtual int getEffectorKind() const { return isGroup() ? kGroupKind : kSingleKind; }
    // The run-time effector of the last incarnation; null while there is
    // none.
    virtual RuntimeEffector* getRuntimeEffector() const { return m_runtimeEffector.get(); }
    // Deletes the run-time effector: the run that used it is over.
    void releaseRuntime();

    // SymbolSource: the run-time effector's names, and its joint as parent.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    SymbolSource* getParent(bool withinScope) override;
    const std::string& getName() override { return m_name; }

    const std::string& getEffectorName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getJointName() const { return m_jointName; }
    void setJointName(const std::string& name) { m_jointName = name; }
    int getEffectorIndex() const { return m_effectorIndex; }

    std::string m_name;
    std::string m_jointName;
    // Given by the last incarnation; never stored.
    int m_effectorIndex = 0;

protected:
    EffectorBaseData() = default;
    // Everything but the index and the run-time effector, which a copy
    // starts without.
    EffectorBaseData(const EffectorBaseData& other);
    EffectorBaseData& operator=(const EffectorBaseData&) = delete;

    // Keeps the run-time effector of this run, deleting the one before.
    void setRuntimeEffector(std::unique_ptr<RuntimeEffector>&& runtimeEffector);

private:
    std::unique_ptr<RuntimeEffector> m_runtimeEffector;
};

} // namespace QXData
