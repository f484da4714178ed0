#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <optional>

class ProgramIcons;

// The colour dialog of the display options' colour page: titled "Colour",
// with the program's icons, opened in its full form with the custom colours,
// its bottom-right corner at the mouse pointer.
class QXColourSwatch {
public:
    static constexpr const char* kCaption = "Colour";

    explicit QXColourSwatch(platform::ui::Color initial);

    // The request the dialog opens with, the pointer taken where it is now.
    platform::ui::ColorRequest makeRequest(const ProgramIcons& icons) const;
    // Runs the dialog modally: the chosen colour on OK, nothing on Cancel.
    std::optional<platform::ui::Color> doModal() const;

private:
    platform::ui::Color m_initial;
};
