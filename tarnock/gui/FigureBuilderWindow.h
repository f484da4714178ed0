/*
 * Declares the builder window, which owns its controller, its widgets and the name dialog, and
 * borrows only the main form passed to the constructor. Handlers made by run() end in refresh(),
 * the one place where controller state reaches the widgets. Code that drives the controller
 * directly has to call refresh() itself afterwards.
 */
#pragma once

#include "tarnock/gui/NameWindow.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/buttons/UpDown.h"
#include "platform/ui/Widget.h"
#include "tarnock/TFigureBuilderForm.h"

#include <functional>
#include <string>

// The figure builder's window: forwards every event to TFigureBuilderForm
// and then shows what its state says.
class FigureBuilderWindow {
public:
    static constexpr int kClientWidth = 381;
    static constexpr int kClientHeight = 357;

    // `typesChanged` runs after Add To Animation changed the main window.
    FigureBuilderWindow(TMainForm& main, std::function<void()> typesChanged);

    platform::ui::Form& form() { return m_form; }
    TFigureBuilderForm& controller() { return m_controller; }
    NameWindow& nameWindow() { return m_name; }
    platform::ui::ImageView& drawingArea() { return m_area; }
    platform::ui::UpDown& thickness() { return m_thickness; }
    platform::ui::Button& button(const std::string& hint);
    const platform::ui::Label& status() const { return m_status; }

    void refresh();

private:
    template <class F>
    auto run(F command)
    {
        // The command is copied into the handler but the window is held by plain pointer, so the
        // handler must not be called after the window is gone.
        return [this, command] {
            command();
            refresh();
        };
    }
    void layOut(int clientWidth, int clientHeight);

    // Declared before the widgets so that it is there when they are wired and outlives them on
    // destruction.
    TFigureBuilderForm m_controller;
    std::function<void()> m_typesChanged;
    platform::ui::Form m_form;
    platform::ui::Button m_addLine;
    platform::ui::Button m_addCircle;
    platform::ui::Button m_toggleKind;
    platform::ui::UpDown m_thickness;
    platform::ui::Button m_duplicate;
    platform::ui::Button m_static;
    platform::ui::Button m_delete;
    platform::ui::ImageView m_area;
    platform::ui::Panel m_statusPanel;
    platform::ui::Label m_status;
    // Points to an item owned by the menu; set in the constructor before the first refresh.
    platform::ui::MenuItem* m_undo = nullptr;
    platform::ui::MenuItem* m_editMode = nullptr;
    NameWindow m_name;
    // Revision of the picture last shown. Starting at -1 makes the first refresh copy the picture
    // for any revision counted up from zero.
    int m_revision = -1;
};
