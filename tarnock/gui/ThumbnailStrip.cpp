/*
 * Keeps one thumbnail view per frame by adding or dropping views at the end, so the views that
 * stay keep their index as tag.
 */
#include "tarnock/gui/ThumbnailStrip.h"

#include <string>

using namespace platform::ui;

ThumbnailStrip::ThumbnailStrip(ScrollBox& timeline, Menu& frameMenu, FrameHandler onPopup, FrameHandler onClick)
    : m_timeline(timeline), m_frameMenu(frameMenu), m_onPopup(std::move(onPopup)), m_onClick(std::move(onClick))
{
}

void ThumbnailStrip::resize(std::size_t count)
{
    while (m_views.size() > count)
        m_views.pop_back();
    while (m_views.size() < count) {
        const int index = static_cast<int>(m_views.size());
        auto view = std::make_unique<ImageView>(m_timeline);
        view->setTag(index);
        view->setHint("Frame" + std::to_string(index + 1));
        view->setPopupMenu(&m_frameMenu);
        // The pointer remains valid when the unique_ptr moves into the vector, since only the
        // owner moves.
        ImageView* raw = view.get();
        view->onPopup([this, raw] { m_onPopup(raw->tag()); });
        view->onClick([this, raw] { m_onClick(raw->tag()); });
        m_views.push_back(std::move(view));
    }
}
