/*
 * Supplies a numbered default name; a typed name uses up no number.
 */
#include "tarnock/TNameForm.h"

void TNameForm::FormHide()
{
    if (Text.empty())
        Text = "Figure Type " + std::to_string(m_counter++);
}
