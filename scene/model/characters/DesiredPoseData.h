#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/SymbolSource.h"
#include "base/math/Vector4.h"
#include "scene/model/characters/EffectorIndexSource.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

#include <memory>

#include <set>
#include <string>

namespace QXData {

// A named set of target values, one 4-vector per effector it mentions (a
// one-degree effector uses the first component as its desired angle), kept
// in the character file or in a pose file of its own that the character file
// refers to. Scripts and events ask effectors to drive towards it by name.
class DesiredPoseData : public LoadableFromXML, public SymbolSource {
public:
    using Entries = SearchableMap<QX::Vector4>;

    // The record element and the import type of pose files.
    static constexpr const char* kElementName = "DesiredPose";

    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Every name gives the pose's own name as text, as a calibration does.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    const Entries& getEntries() const { return m_entries; }
    // Stores the value under a free effector name; a taken name throws
    // DuplicateNameException ("Vector4").
    void addValue(const std::string& effectorName, const QX::Vector4& value);

    const std::string& getFileName() const { return m_fileName; }
    // True when the pose was read through a "File" reference; it is then
    // written back as that reference only.
    bool isFromFile() const { return m_isFromFile; }

    // Reads the element's entries. A "File" child names a pose file, an
    // import of type "DesiredPose" of the current project, whose entries are
    // read too; the pose keeps the record's name and file name whatever the
    // file holds. A file that refers back to itself, directly or through
    // other files, throws QXException naming it.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // Writes the name and either the entries or the "File" reference into
    // the given element.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // The run-time form: every entry's value under the index of its
    // effector, in ascending index order. An unknown effector name fails as
    // the lookup does; two names leading to one index throw
    // DuplicateNameException ("Vector4", the index in decimal).
    std::unique_ptr<RuntimeDesiredPose> createRuntimeDesiredPose(const EffectorIndexSource& effectors) const;

private:
    class FileBeingLoaded;

    void loadFile(const std::string& fileName);

    std::string m_name;
    Entries m_entries;
    std::string m_fileName;
    bool m_isFromFile = false;
    // The pose files whose reading is under way, to refuse a cycle.
    std::set<std::string> m_filesBeingLoaded;
};

} // namespace QXData
