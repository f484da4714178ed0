#pragma once

#include <string>

namespace Properties {

// Asks the user for a folder; the dialog lives above the views, which reach
// it only through this. The program installs the answer
// (PropertiesControl::installFolderQuestion).
class FolderQuestion {
public:
    virtual ~FolderQuestion() = default;
    // True when a folder was chosen, which `folder` then holds; it holds the
    // start folder on entry and is left alone on a cancel.
    virtual bool askFolder(std::string& folder, const std::string& title) = 0;
};

} // namespace Properties
