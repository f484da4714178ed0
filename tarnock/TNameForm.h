#pragma once

#include <string>

// The small form that names a figure type that has no file name. Whenever it
// hides with an empty box, the box receives "Figure Type " and the next
// number.
class TNameForm {
public:
    static constexpr const char* kCaption = "Figure Name";
    static constexpr const char* kPrompt = "You must name the figure before adding it to the animation";

    std::string Text; // the edit box
    void FormHide();

private:
    int m_counter = 1;
};
