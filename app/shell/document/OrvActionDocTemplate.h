#pragma once

#include "platform/ui/framework/SingleDocTemplate.h"

// The scene document's template. A path that is open already is matched
// without handing the document out, so the framework opens the file again:
// opening the open scene reloads it from disk.
class OrvActionDocTemplate : public platform::ui::SingleDocTemplate {
public:
    using SingleDocTemplate::SingleDocTemplate;

    Confidence matchDocType(const std::filesystem::path& path, platform::ui::Document*& match) override;
};
