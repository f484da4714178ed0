/*
 * Puts the export settings of a controller on a small dialog. The check boxes are filled from the
 * controller once, in the constructor, and from then on edits flow only from the controls to the
 * controller. OK runs the export with what the controller holds at that moment and then ends the
 * modal loop started by showModal().
 */
#include "tarnock/gui/GifOptionsWindow.h"

#include "platform/ui/buttons/DialogKeys.h"

using namespace platform::ui;

GifOptionsWindow::GifOptionsWindow(GifExportHost& main)
    : m_controller(main),
      m_form(TGifOptionsForm::kCaption, Form::Border::ToolWindow),
      m_delayLabel(m_form, "Frame Delay (1/100th second)"),
      m_delay(m_form, TGifOptionsForm::kMinDelay, TGifOptionsForm::kMaxDelay, 1),
      m_group(m_form, "Optimization"),
      m_merge(m_group, "Merge"),
      m_crop(m_group, "Crop"),
      m_palette(m_group, "Palette"),
      m_shrinkLabel(m_form, "Shrink frames by    1 /"),
      m_shrink(m_form, TGifOptionsForm::kMinShrink, TGifOptionsForm::kMaxShrink, 1),
      m_ok(m_form, "OK")
{
    m_form.setClientSize(267, 193);
    m_delayLabel.setBounds(8, 12, 186, 20);
    m_delay.setBounds(198, 8, 61, 24);
    m_group.setBounds(8, 40, 251, 72);
    m_merge.setBounds(12, 20, 80, 20);
    m_crop.setBounds(100, 20, 70, 20);
    m_palette.setBounds(12, 44, 80, 20);
    m_shrinkLabel.setBounds(8, 124, 140, 20);
    m_shrink.setBounds(152, 120, 50, 24);
    m_ok.setBounds(96, 156, 75, 28);
    // Return exports; Escape closes the form as its close button does.
    DialogKeys::install(m_form, m_ok, nullptr);
    // There is no refresh here: a later change to these fields from elsewhere would not appear in
    // the boxes.
    m_merge.setChecked(m_controller.Merge);
    m_crop.setChecked(m_controller.Crop);
    m_palette.setChecked(m_controller.Palette);

    // An edit without a value is ignored, so the controller keeps the last number. If the delay
    // was 10 and the box is emptied, an export still uses 10.
    m_delay.onChange([this](std::optional<int> v) {
        if (v)
            m_controller.SetDelay(*v);
    });
    m_shrink.onChange([this](std::optional<int> v) {
        if (v)
            m_controller.SetShrink(*v);
    });
    m_merge.onClick([this](bool on) { m_controller.Merge = on; });
    m_crop.onClick([this](bool on) { m_controller.Crop = on; });
    m_palette.onClick([this](bool on) { m_controller.Palette = on; });
    m_ok.onClick([this] {
        // A failed export has shown its error; the form closes either way.
        m_controller.BitBtn1Click();
        // Comes after the export has returned, so the dialog is not dismissed while the export is
        // running.
        m_form.endModal(1);
        m_form.hide();
    });
}

void GifOptionsWindow::showModal()
{
    m_form.centre();
    // Has to come before runModal(), which returns only when the dialog is finished.
    DialogKeys::focusFirstBox(m_delay);
    m_form.runModal();
}
