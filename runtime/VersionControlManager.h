#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <array>

// The version-control preferences: which outside system the program works
// with while it opens and saves files, and what it does for each file
// operation. The engine facade owns it and keeps it in an XML file of its
// own.
class VersionControlManager : public LoadableFromXML {
public:
    enum System { NONE = 0, ASSET_MANAGER = 1, REVISION_CONTROL = 2 };
    enum Action { NEVER = 0, ASK = 1, ALWAYS = 2 };
    enum Operation { ON_OPEN = 0, ON_SAVE = 1, ON_SAVE_NEW = 2, ON_CLOSE = 3, OPERATION_COUNT = 4 };

    static constexpr const char* kElementName = "VersionControlPreferences";
    static constexpr const char* kSystemAttribute = "System";
    static constexpr const char* kActionsElementName = "Actions";
    // The stored names, indexed by System, Action and Operation.
    static constexpr const char* kSystemNames[] = {"None", "alienbrain", "Perforce"};
    static constexpr const char* kActionNames[] = {"Never", "Ask", "Always"};
    static constexpr const char* kOperationNames[] = {"OnOpen", "OnSave", "OnSaveNew", "OnClose"};

    VersionControlManager() = default;
    ~VersionControlManager() override;

    // Names are matched exactly: an unknown system reads as NONE, an unknown
    // or missing action as ASK (all four without an "Actions" element).
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return kElementName; }

    int getSystem() const { return m_system; }
    void setSystem(int system) { m_system = system; }
    int getAction(Operation operation) const { return m_actions[operation]; }
    void setAction(Operation operation, int action) { m_actions[operation] = action; }

private:
    int m_system = NONE;
    std::array<int, OPERATION_COUNT> m_actions{ASK, ASK, ASK, ASK};
};
