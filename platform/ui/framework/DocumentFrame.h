#pragma once

namespace platform::ui {

// The main window a document template makes for its document; the program
// derives its frame from it.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;
};

} // namespace platform::ui
