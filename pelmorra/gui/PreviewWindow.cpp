#include "pelmorra/gui/PreviewWindow.h"

using namespace platform::ui;

PreviewWindow::PreviewWindow(CPreviewDialog& preview)
    : m_preview(preview), m_form("Preview", Form::Border::Dialog), m_picture(m_form), m_close(m_form, "&Close"),
      m_timer(CPreviewDialog::kTimerInterval)
{
    m_timer.setEnabled(false);
    m_preview.StartPreview();
    const int width = m_preview.GetPictureWidth();
    const int height = m_preview.GetPictureHeight();
    m_picture.setBounds(0, 0, width, height);
    m_picture.setImage(m_preview.Render());
    // Wide enough for the Close button under a small picture.
    m_form.setClientSize(std::max(width, CPreviewDialog::kCloseWidth + 16), height + 40);
    m_close.setBounds(std::max(m_preview.GetCloseLeft(), 8), m_preview.GetCloseTop(), CPreviewDialog::kCloseWidth,
                      CPreviewDialog::kCloseHeight);
    m_close.setDefault(true);
    m_close.onClick([this] {
        m_timer.setEnabled(false);
        m_form.endModal(0);
    });
    m_timer.onTick([this] { tick(); });
}

void PreviewWindow::tick()
{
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
    m_timer.setEnabled(false);
}
