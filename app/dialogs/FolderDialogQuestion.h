#pragma once

#include "app/views/panels/properties/FolderQuestion.h"

// The property editor's folder question answered by the folder browser.
class FolderDialogQuestion : public Properties::FolderQuestion {
public:
    bool askFolder(std::string& folder, const std::string& title) override;
};
