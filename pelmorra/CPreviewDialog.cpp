/*
 * Steps through a range of a document's frames against an injected clock and paints the current
 * one, enlarged, into an image. Both factories turn their range into zero-based numbers and leave
 * the clamping to the constructor. StartPreview comes before OnTimer, because it sets the delay
 * and the tick that OnTimer measures from. Render and the size methods only read the position and
 * the zoom.
 */
#include "pelmorra/CPreviewDialog.h"

#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/FrameOps.h"

#include <algorithm>
#include <utility>

namespace {

// The count is tested first because count - 1 would wrap round for a count of 0. With 5 frames, -1
// gives 0, 3 stays 3 and 9 gives 4. With no frames the answer 0 names no frame, so users of the
// index still check it.
size_t clampFrame(int frame, size_t count)
{
    if (count == 0 || frame < 0)
        return 0;
    return std::min(static_cast<size_t>(frame), count - 1);
}

} // namespace

CPreviewDialog::CPreviewDialog(const CPelmorraDoc& doc, int zoom, int first, int last, Clock clock)
    : m_doc(doc), m_zoom(std::max(zoom, 1)), m_first(clampFrame(first, doc.GetFrameCount())),
      m_last(clampFrame(last, doc.GetFrameCount())), m_current(m_first), m_clock(std::move(clock))
{
}

CPreviewDialog CPreviewDialog::Whole(const CPelmorraDoc& doc, int zoom, Clock clock)
{
    // An empty document makes the last frame -1, which the constructor clamps to 0.
    return CPreviewDialog(doc, zoom, 0, static_cast<int>(doc.GetFrameCount()) - 1, std::move(clock));
}

CPreviewDialog CPreviewDialog::ToFrame(const CPelmorraDoc& doc, int zoom, int firstField, int lastField, Clock clock)
{
    return CPreviewDialog(doc, zoom, firstField - 1, lastField - 1, std::move(clock));
}

int CPreviewDialog::delayOf(size_t frame) const
{
    // In an empty document m_current is 0 and names no frame, so the default delay stands in.
    if (frame >= m_doc.GetFrameCount())
        return m_doc.GetDefaultDelay();
    const int own = m_doc.GetFrameDelay(frame);
    return own != 0 ? own : m_doc.GetDefaultDelay();
}

void CPreviewDialog::StartPreview()
{
    m_current = m_first;
    m_delay = delayOf(m_current);
    m_lastTick = m_clock();
}

bool CPreviewDialog::OnTimer()
{
    const std::uint64_t now = m_clock();
    // The clock counts milliseconds, hence the factor 10. The comparison is strict: a delay of 5
    // moves on at 51 ms, not at 50.
    if (now - m_lastTick <= static_cast<std::uint64_t>(m_delay) * 10)
        return false;
    // Both directions wrap back to m_first: 2 to 4 runs 2, 3, 4, 2, and 4 to 2 runs 4, 3, 2, 4.
    if (m_first < m_last)
        m_current = m_current >= m_last ? m_first : m_current + 1;
    else if (m_first > m_last)
        m_current = m_current <= m_last ? m_first : m_current - 1;
    m_delay = delayOf(m_current);
    // Counting from now makes a late timer call lengthen the preview instead of skipping frames.
    m_lastTick = now;
    return true;
}

int CPreviewDialog::GetPictureWidth() const
{
    return m_zoom * m_doc.GetSize().width + 2;
}

int CPreviewDialog::GetPictureHeight() const
{
    return m_zoom * m_doc.GetSize().height + 2;
}

CPreviewDialog::Layout CPreviewDialog::GetLayout(int maxClientWidth, int maxClientHeight) const
{
    Layout layout;
    layout.boxWidth = GetPictureWidth();
    layout.boxHeight = GetPictureHeight();
    if (maxClientWidth > 0)
        layout.boxWidth = std::clamp(maxClientWidth, 1, layout.boxWidth);
    // The button's room comes off first; a limit of 30 leaves -10, which the lower bound turns
    // into 1.
    if (maxClientHeight > 0)
        layout.boxHeight = std::clamp(maxClientHeight - kRoomBelowPicture, 1, layout.boxHeight);
    // A box 50 wide gives (50 - 92) / 2 = -21, so the button goes to 8 and the client area widens
    // to 92 + 16 = 108.
    layout.closeLeft = std::max((layout.boxWidth - kCloseWidth) / 2, kCloseMargin);
    layout.closeTop = layout.boxHeight + kCloseGap;
    layout.clientWidth = std::max(layout.boxWidth, kCloseWidth + 2 * kCloseMargin);
    layout.clientHeight = layout.boxHeight + kRoomBelowPicture;
    return layout;
}

platform::ui::Image CPreviewDialog::Render() const
{
    platform::ui::Image picture(GetPictureWidth(), GetPictureHeight());
    picture.fill(platform::ui::Color::white());
    const CFrameBitmap* frame = m_doc.GetFrameBitmap(m_current);
    if (!frame)
        return picture;
    platform::ui::Image plain;
    FrameOps::Tint(*frame, platform::ui::Color::black(), plain, false);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const platform::ui::Color c = plain.pixel(x, y);
            if (c == platform::ui::Color::white())
                continue;
            // The 1 skips the border: at zoom 3, pixel (2, 0) fills x 7 to 9 and y 1 to 3.
            for (int dy = 0; dy < m_zoom; ++dy)
                for (int dx = 0; dx < m_zoom; ++dx)
                    picture.setPixel(1 + x * m_zoom + dx, 1 + y * m_zoom + dy, c);
        }
    return picture;
}
