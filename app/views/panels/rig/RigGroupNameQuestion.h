#pragma once

#include <string>
#include <vector>

// The rig editor asks a person for a rig group's name through this; the
// program answers with its group-name dialog, tests with their own answer.
class RigGroupNameQuestion {
public:
    struct ScreenPoint {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const ScreenPoint&) const = default;
    };

    struct Request {
        std::string title;
        std::string characterDisplayName;
        std::string rigTypeName;
        // The proposal in (already made unique where the command asks for
        // it), the chosen name out.
        std::string groupName;
        // The dialog's top-left corner on the screen.
        ScreenPoint position;
        // The rig type's group names: a name among them, an empty name or
        // the default group's cannot be confirmed.
        std::vector<std::string> existingNames;
    };

    // True when the person confirmed a name, left in `request.groupName`.
    virtual bool ask(Request& request) = 0;

protected:
    ~RigGroupNameQuestion() = default;
};
