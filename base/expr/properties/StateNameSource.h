#pragma once

#include <string>
#include <vector>

namespace Properties {

// An object whose symbol references name states of a state machine (a
// behaviour transition names the state it leads to). Objects of higher
// layers implement it; the grid driver offers the names as choices.
class StateNameSource {
public:
    virtual ~StateNameSource() = default;
    virtual void getStateNames(std::vector<std::string>& names) = 0;
};

} // namespace Properties
