#pragma once

#include <string>
#include <vector>

namespace QXData {
class CharacterData;
}

// The editing tools' view manager (which kinds of object are drawn, which
// are hidden) as the engine facade owns it; made by the tools library over
// the World's characters (RuntimeCreators).
class ViewManagerInterface {
public:
    using Characters = std::vector<QXData::CharacterData*>;

    virtual ~ViewManagerInterface() = default;

    // Reads the view preferences from the file.
    virtual void load(const std::string& path) = 0;
    // Writes the view preferences to the file.
    virtual void save(const std::string& path) = 0;
    // Points the manager at the current World's characters; not owned.
    virtual void setCharacters(const Characters& characters) = 0;
};
