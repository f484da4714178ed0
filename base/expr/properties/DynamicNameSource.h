#pragma once

#include <string>
#include <vector>

namespace Properties {

// An object that supplies the names a dynamic name reference may take (a
// transform node names what it holds at run time). Objects of higher layers
// implement it; the grid driver offers the names as choices.
class DynamicNameSource {
public:
    virtual ~DynamicNameSource() = default;
    virtual void getDynamicNames(std::vector<std::string>& names) = 0;
};

} // namespace Properties
