#include "app/dialogs/AVIToolsDialog.h"

AVIToolsDialog::AVIToolsDialog(const RenderViewSizeSource& viewSize) : m_controller(viewSize) {}

int AVIToolsDialog::DoModal()
{
    return m_controller.DoModal();
}

platform::ui::Image AVIToolsDialog::render()
{
    m_controller.OnInitDialog();
    return m_controller.dialog().render();
}
