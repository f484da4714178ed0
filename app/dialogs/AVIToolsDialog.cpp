#include "app/dialogs/AVIToolsDialog.h"

#include "app/controls/ProgramIcons.h"

AVIToolsDialog::AVIToolsDialog(const RenderViewSizeSource& viewSize) : m_controller(viewSize)
{
    // The controller lives below the program's data; its window takes the
    // program's icons here.
    ProgramIcons().applyTo(m_controller.dialog());
}

int AVIToolsDialog::DoModal()
{
    return m_controller.DoModal();
}

platform::ui::Image AVIToolsDialog::render()
{
    m_controller.OnInitDialog();
    return m_controller.dialog().render();
}
