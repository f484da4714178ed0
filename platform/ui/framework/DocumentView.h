#pragma once

namespace platform::ui {

// The view a document template makes inside its frame; the program derives
// its view from it.
class DocumentView {
public:
    virtual ~DocumentView() = default;
};

} // namespace platform::ui
