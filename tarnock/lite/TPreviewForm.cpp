/*
 * Plays the stored frames in a loop by drawing them one at a time into a single picture. Open
 * keeps a pointer to the project, not a copy, so frames edited meanwhile show up on later ticks.
 * Activation rewinds and starts the timer, and each tick draws one frame.
 */
#include "tarnock/lite/TPreviewForm.h"

#include <algorithm>

#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/StickmanDrawing.h"

#include "platform/ui/Canvas.h"

namespace tarnocklite {

void TPreviewForm::Open(const LiteProject& project)
{
    m_project = &project;
    m_picture = platform::ui::Image(project.AnimationWidth, project.AnimationHeight);
    DrawFrame(0);
    m_speedBarHeight = project.AnimationHeight;
    m_clientWidth = project.AnimationWidth + 32;
    m_clientHeight = project.AnimationHeight + 27;
}

TPreviewForm::Layout TPreviewForm::GetLayout(int roomWidth, int roomHeight) const
{
    // The surroundings keep their size and only the box gives way: a 320-wide animation has a
    // 352-wide window, and in a room of 200 the box becomes 200 - 32 = 168.
    const int aroundWidth = m_clientWidth - m_picture.width();
    const int aroundHeight = m_clientHeight - m_picture.height();
    Layout layout;
    layout.boxWidth = m_picture.width();
    layout.boxHeight = m_picture.height();
    if (roomWidth > 0)
        layout.boxWidth = std::clamp(roomWidth - aroundWidth, 1, layout.boxWidth);
    if (roomHeight > 0)
        layout.boxHeight = std::clamp(roomHeight - aroundHeight, 1, layout.boxHeight);
    layout.clientWidth = layout.boxWidth + aroundWidth;
    layout.clientHeight = layout.boxHeight + aroundHeight;
    return layout;
}

void TPreviewForm::DrawFrame(int index)
{
    // An index outside the frames leaves the previous picture standing.
    if (!m_project || index < 0 || index >= static_cast<int>(m_project->Frames.size()))
        return;
    platform::ui::Canvas canvas(m_picture);
    DrawFramePicture(canvas, *m_project, m_project->Frames[index]);
}

void TPreviewForm::FormActivate()
{
    m_imageVisible = true;
    m_index = 0;
    m_timerEnabled = true;
}

void TPreviewForm::FormDeactivate()
{
    m_timerEnabled = false;
}

void TPreviewForm::Timer1Timer()
{
    if (!m_project || m_project->Frames.empty())
        return;
    // The frames may have been deleted since the last tick.
    if (m_index >= static_cast<int>(m_project->Frames.size()))
        m_index = 0;
    DrawFrame(m_index);
    // The index moves on after drawing, so between ticks it names the next frame, not the one
    // shown.
    if (++m_index >= static_cast<int>(m_project->Frames.size()))
        m_index = 0;
}

void TPreviewForm::SpeedBarChange(int position)
{
    m_interval = position;
}

} // namespace tarnocklite
