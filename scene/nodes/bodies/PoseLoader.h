#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/values/PropertySource.h"
#include "scene/model/characters/PoseData.h"

#include <string>

// A scriptable object naming a pose file. Scripts create it by class name,
// set its "path" and hand it to a character, which loads and applies the
// pose; the object itself never reads the file.
class PoseLoader : public PropertySource, public LoadableFromXML {
public:
    PoseLoader() = default;
    PoseLoader(const PoseLoader& other) = default;
    ~PoseLoader() override = default;

    const std::string& getPath() { return m_path; }
    // Stored as given: no normalisation.
    void setPath(const std::string& path) { m_path = path; }

    // A pose record travelling with the object; nothing here fills it.
    QXData::PoseData& getPose() { return m_pose; }

    // Copies the path and the pose from another PoseLoader; any other object
    // copies nothing.
    void copyFrom(SymbolSource* other) override;
    int getTypeToken(int token) override;
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // The factory entry and the "path" binding; part of the scene's
    // registration.
    static void registerClass();

private:
    std::string m_path;
    QXData::PoseData m_pose;
};
