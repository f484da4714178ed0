#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBox.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The row of frame thumbnails in a main window's timeline, shared by both
// builds: one image view per frame picture, each opening the frame menu.
// It is rebuilt only when the controller's timeline revision changes, so
// the views (and any popup in progress) survive ordinary refreshes.
class ThumbnailStrip {
public:
    using FrameHandler = std::function<void(int frame)>;

    // `onPopup` runs before the frame menu shows, `onClick` on a left click;
    // both get the frame's index.
    ThumbnailStrip(platform::ui::ScrollBox& timeline, platform::ui::Menu& frameMenu, FrameHandler onPopup,
                   FrameHandler onClick);

    std::vector<std::unique_ptr<platform::ui::ImageView>>& views() { return m_views; }

    // Brings the views up to the controller's frame pictures and places
    // them where its ThumbnailRect says.
    template <class Controller>
    void refresh(const Controller& controller)
    {
        if (m_revision == controller.TimelineRevision())
            return;
        m_revision = controller.TimelineRevision();
        const auto& images = controller.FrameImages();
        resize(images.size());
        int right = 0;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const auto r = controller.ThumbnailRect(static_cast<int>(i));
            m_views[i]->setImage(images[i]);
            m_views[i]->setBounds(r.left, r.top, r.width, r.height);
            right = r.left + r.width + Controller::kThumbnailGap;
        }
        const int height = controller.ThumbnailRect(0).height;
        m_timeline.setContentSize(std::max(right, 1), height + 2 * Controller::kThumbnailGap + 1);
    }

private:
    // Adds or drops views until there is one per frame.
    void resize(std::size_t count);

    platform::ui::ScrollBox& m_timeline;
    platform::ui::Menu& m_frameMenu;
    FrameHandler m_onPopup;
    FrameHandler m_onClick;
    std::vector<std::unique_ptr<platform::ui::ImageView>> m_views;
    int m_revision = -1;
};
