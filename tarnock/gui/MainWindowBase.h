#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Widget.h"
#include "tarnock/gui/ThumbnailStrip.h"

// What the main windows of both builds are made of first, in this order:
// the controller they forward every event to, the form, the timeline along
// its top with the bevel round the edited frame, and the panel of commands
// at its left. `Window` adds the panel's controls and the drawing area
// after them, and has a refresh() that brings every control up to the
// controller's state.
template <class Window, class Controller>
class MainWindowBase {
public:
    // Where the designed layout puts the timeline, the panel and the
    // drawing area.
    static constexpr int kTimelineLeft = 8;
    static constexpr int kTimelineTop = 4;
    static constexpr int kPanelLeft = 8;
    static constexpr int kPanelTop = 92;
    static constexpr int kDrawingLeft = 136;
    static constexpr int kDrawingTop = 92;

    MainWindowBase(const MainWindowBase&) = delete;
    MainWindowBase& operator=(const MainWindowBase&) = delete;

    platform::ui::Form& form() { return m_form; }
    Controller& controller() { return m_controller; }
    platform::ui::ScrollBox& timeline() { return m_timeline; }
    platform::ui::Widget& bevel() { return m_bevel; }

protected:
    explicit MainWindowBase(Controller& controller)
        : m_controller(controller),
          m_form(Controller::kCaption),
          m_timeline(m_form),
          m_bevel(m_timeline),
          m_panel(m_form)
    {
    }
    ~MainWindowBase() = default;

    // Runs a controller command, then refreshes the window.
    template <class F>
    auto run(F command)
    {
        return [this, command] {
            command();
            static_cast<Window*>(this)->refresh();
        };
    }

    // The drawing area and the timeline as the controller has them: the
    // edit image at its picture's size, the thumbnails, the bevel round the
    // edited frame, and a scroll to the timeline's end when it asks for one.
    void showDrawingAndTimeline(platform::ui::ImageView& editImage, platform::ui::ScrollBox& drawingBox,
                                ThumbnailStrip& strip)
    {
        editImage.setImage(m_controller.EditImage());
        editImage.fitToImage();
        drawingBox.setContentSize(m_controller.AnimationWidth(), m_controller.AnimationHeight());

        strip.refresh(m_controller);
        if (m_controller.BevelVisible()) {
            const typename Controller::Rect r = m_controller.BevelRect();
            m_bevel.setBounds(r.left, r.top, r.width, r.height);
        }
        m_bevel.setVisible(m_controller.BevelVisible());
        if (m_controller.TakeScrollTimelineToEnd())
            m_timeline.scrollToEnd();
    }

    Controller& m_controller;
    platform::ui::Form m_form;
    platform::ui::ScrollBox m_timeline;
    platform::ui::Bevel m_bevel;
    platform::ui::Panel m_panel;
};
