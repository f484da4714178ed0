#pragma once

#include <optional>
#include <string>

// A float typed into a box of the import or export options, read as those
// dialogs read it: the number the text starts with, 0 when there is none.
// What it reads as must be a finite float: a nan or infinite scale or rate
// would reach every key the file holds or the scene takes, so it is refused
// with a sentence naming the box and the text, and the dialog stays open.
struct DialogFloat {
    // The number, when the text is taken.
    std::optional<float> value;
    // "<box> cannot be "<text>": it must be a finite number", when refused.
    std::string refusal;

    static DialogFloat read(const std::string& box, const std::string& text);
};
