#pragma once

#include <string>

namespace platform::ui {

// The main window a document template makes for its document; the program
// derives its frame from it.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;

    // The document's title changed; a frame shows it in its caption.
    virtual void updateFrameTitle(const std::string& documentTitle) { (void)documentTitle; }
};

} // namespace platform::ui
