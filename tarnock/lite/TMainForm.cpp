#include "TMainForm.h"

#include "TPreviewForm.h"

#include "platform/ui/Dialogs.h"

namespace tarnocklite {

TMainForm::TMainForm()
{
    New1Click();
}

TPoint TMainForm::Middle() const
{
    return {DrawingWidth() / 2, DrawingHeight() / 2};
}

void TMainForm::ShowSelectedSize()
{
    if (m_current.Count > 0)
        m_sizeBar = m_current.Stickmen[m_selected].Size;
}

void TMainForm::New1Click()
{
    m_project = LiteProject();
    m_current = TStickmanFrame{};
    m_current.Count = 1;
    InitializeFigure(0);
    m_selected = 0;
    m_figureControls = true;
    m_held = -1;
    m_edited = -1;
    m_ghostPlain = true;
    m_backgroundCommands = true;
}

void TMainForm::InitializeFigure(int slot)
{
    m_current.Stickmen[slot].Place(Middle());
    m_sizeBar = DefaultSize;
}

void TMainForm::AddFigureButtonClick()
{
    if (m_current.Count >= TStickmanFrame::Slots)
        return;
    const int slot = m_current.Count++;
    InitializeFigure(slot);
    m_selected = slot;
    if (m_current.Count == 1)
        m_figureControls = true;
}

void TMainForm::DeleteButtonClick()
{
    if (m_current.Count == 0)
        return;
    const int last = m_current.Count - 1;
    // The last stickman takes the deleted one's place in the order.
    m_current.Stickmen[m_selected] = m_current.Stickmen[last];
    m_current.Count = static_cast<std::uint8_t>(last);
    if (m_selected == last && last > 0)
        m_selected = last - 1;
    if (m_current.Count > 0)
        ShowSelectedSize();
    else {
        m_selected = 0;
        m_figureControls = false;
    }
}

void TMainForm::CenterButtonClick()
{
    if (m_current.Count > 0)
        m_current.Stickmen[m_selected].MoveHipTo(Middle());
}

void TMainForm::ScrollBar1Change(int position)
{
    m_sizeBar = position;
    if (m_current.Count > 0)
        m_current.Stickmen[m_selected].Resize(position);
}

void TMainForm::ImageMouseDown(TPoint p)
{
    int slot = -1, handle = -1;
    if (!m_current.HitTest(p, slot, handle))
        return;
    TStickman& s = m_current.Stickmen[slot];
    s.HoldState = static_cast<std::uint8_t>(handle);
    m_anchor = s.Anchor(p);
    m_held = slot;
    if (slot != m_selected) {
        m_selected = slot;
        ShowSelectedSize();
    }
}

void TMainForm::ImageMouseMove(TPoint p)
{
    if (m_held >= 0 && m_held < m_current.Count)
        m_current.Stickmen[m_held].Drag(p, m_anchor);
}

void TMainForm::ImageMouseUp()
{
    for (TStickman& s : m_current.Stickmen)
        s.HoldState = HoldNothing;
    m_held = -1;
}

void TMainForm::MouseWheel(bool down)
{
    const int n = m_current.Count;
    if (n < 2)
        return;
    m_selected = down ? (m_selected + n - 1) % n : (m_selected + 1) % n;
    ShowSelectedSize();
}

void TMainForm::FollowCurrentFrame()
{
    m_selected = 0;
    m_figureControls = m_current.Count > 0;
    ShowSelectedSize();
}

void TMainForm::NextFrameButtonClick()
{
    m_backgroundCommands = false;
    if (m_edited < 0) {
        m_project.Frames.push_back(m_current);
        m_ghost = m_current;
        m_ghostPlain = false;
        return; // the next pose starts from the one just stored
    }
    m_project.Frames[m_edited] = m_current;
    m_current = m_project.Frames.back();
    m_ghost = m_current;
    m_ghostPlain = false;
    m_edited = -1;
    FollowCurrentFrame();
}

void TMainForm::FrameClick(int k)
{
    if (k < 0 || k >= static_cast<int>(m_project.Frames.size()))
        return;
    m_ghostPlain = k == 0;
    if (k > 0)
        m_ghost = m_project.Frames[k - 1];
    m_current = m_project.Frames[k];
    m_edited = k;
    FollowCurrentFrame();
}

void TMainForm::Insert1Click(int p)
{
    auto& frames = m_project.Frames;
    if (p < 0 || p >= static_cast<int>(frames.size()))
        return;
    // Before the first frame the former first frame is duplicated, else the
    // frame before p.
    const TStickmanFrame copy = frames[p == 0 ? 0 : p - 1];
    frames.insert(frames.begin() + p, copy);
    m_current = frames[p];
    if (p == 0)
        InitializeFigure(0);
    m_ghost = m_current;
    m_ghostPlain = false;
    m_edited = p;
    FollowCurrentFrame();
}

void TMainForm::Delete1Click(int p)
{
    auto& frames = m_project.Frames;
    const int count = static_cast<int>(frames.size());
    if (p < 0 || p >= count)
        return;
    if (count == 1) {
        frames.clear();
        if (m_edited == 0)
            m_edited = -1;
        m_backgroundCommands = true; // the current frame is kept
        return;
    }
    const bool wasEdited = p == m_edited;
    const bool wasLast = p == count - 1;
    frames.erase(frames.begin() + p);
    if (p < m_edited)
        --m_edited;
    if (wasEdited || wasLast) {
        m_current = frames.back();
        m_ghost = m_current;
        m_ghostPlain = false;
        m_edited = -1;
        FollowCurrentFrame();
    }
}

bool TMainForm::PreviewButtonClick(TPreviewForm& preview)
{
    if (m_project.Frames.empty()) {
        platform::ui::messageBox({"Tarnock", NoFramesToPreview, platform::ui::MessageIcon::Information,
                                  platform::ui::MessageButtons::Ok});
        return false;
    }
    preview.Open(m_project);
    return true;
}

} // namespace tarnocklite
