#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"
#include "tarnock/TGifOptionsForm.h"

// The GIF options form's window over TGifOptionsForm. Its values stay while
// the program runs.
class GifOptionsWindow {
public:
    explicit GifOptionsWindow(GifExportHost& main);

    platform::ui::Form& form() { return m_form; }
    TGifOptionsForm& controller() { return m_controller; }
    platform::ui::SpinEdit& delayEdit() { return m_delay; }
    platform::ui::SpinEdit& shrinkEdit() { return m_shrink; }
    platform::ui::CheckBox& mergeBox() { return m_merge; }
    platform::ui::CheckBox& cropBox() { return m_crop; }
    platform::ui::CheckBox& paletteBox() { return m_palette; }
    platform::ui::Button& okButton() { return m_ok; }

    // Shows the form modally until OK has run the export or it is closed.
    void showModal();

private:
    TGifOptionsForm m_controller;
    platform::ui::Form m_form;
    platform::ui::Label m_delayLabel;
    platform::ui::SpinEdit m_delay;
    platform::ui::GroupBox m_group;
    platform::ui::CheckBox m_merge;
    platform::ui::CheckBox m_crop;
    platform::ui::CheckBox m_palette;
    platform::ui::Label m_shrinkLabel;
    platform::ui::SpinEdit m_shrink;
    platform::ui::Button m_ok;
};
