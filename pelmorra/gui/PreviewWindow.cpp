/*
 * Shows the pictures of a CPreviewDialog in a scrolling box and advances them from a timer. The
 * constructor starts the preview once to size the window and draw a first picture; showModal()
 * starts it again and lets the timer run. The preview is held by reference, so it must outlive the
 * window.
 */
#include "pelmorra/gui/PreviewWindow.h"

#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/screens/Screens.h"

using namespace platform::ui;

PreviewWindow::PreviewWindow(CPreviewDialog& preview)
    : m_preview(preview), m_form("Preview", Form::Border::Dialog), m_box(m_form), m_picture(m_box),
      m_close(m_form, "&Close"), m_timer(CPreviewDialog::kTimerInterval)
{
    // Off until showModal(), so that no tick arrives while the window is being built.
    m_timer.setEnabled(false);
    m_preview.StartPreview();
    const int width = m_preview.GetPictureWidth();
    const int height = m_preview.GetPictureHeight();
    m_picture.setBounds(0, 0, width, height);
    m_picture.setImage(m_preview.Render());
    m_box.setContentSize(width, height);
    // The picture has its own border; a box the picture fills shows no
    // scroll bars.
    EditorControls::setFrameShown(m_box, false);

    // The window with its frame fits the work area of its screen.
    const Screens::Room room = Screens::clientRoom(Screens::list(), m_form.frameRect());
    const CPreviewDialog::Layout layout = m_preview.GetLayout(room.width, room.height);
    m_box.setBounds(0, 0, layout.boxWidth, layout.boxHeight);
    m_form.setClientSize(layout.clientWidth, layout.clientHeight);
    m_close.setBounds(layout.closeLeft, layout.closeTop, CPreviewDialog::kCloseWidth, CPreviewDialog::kCloseHeight);
    m_close.setDefault(true);
    m_close.onClick([this] {
        m_timer.setEnabled(false);
        m_form.endModal(0);
    });
    // Going through the button's click stops the timer as well as ending the dialog.
    m_form.addShortcut("Escape", [this] { m_close.click(); });
    m_timer.onTick([this] { tick(); });
}

void PreviewWindow::tick()
{
    // Renders again only when OnTimer() reports a change.
    if (m_preview.OnTimer())
        m_picture.setImage(m_preview.Render());
}

void PreviewWindow::showModal()
{
    m_preview.StartPreview();
    m_picture.setImage(m_preview.Render());
    m_timer.setEnabled(true);
    m_form.centre();
    m_form.runModal();
    // Also covers a modal run that ended without the Close handler.
    m_timer.setEnabled(false);
}
