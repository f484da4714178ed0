/*
 * Gives the tests an editor and a feel that record what reaches them. When RecordingFeel is asked
 * for its in-place window, it makes a RecordingEditor on first use, lays it over the cell and
 * notes the row's name; the editor then collects presses, wheel turns and keys. Tests read these
 * lists, and can set the focus answer and the action on losing the focus.
 */
#pragma once

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/messages/MessageReceiver.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An in-place editor that writes down the presses, wheel turns and focus
// requests it gets, and answers "WM_JOZ_WANTFOCUS" as told.
class RecordingEditor : public platform::ui::ChildWindow, public platform::ui::MessageReceiver {
public:
    explicit RecordingEditor(platform::ui::Widget& parent) : ChildWindow(parent)
    {
        onPaint([this] {
            // An editor without a size still paints at least one pixel. face is a member because
            // the handler returns its address.
            face = platform::ui::Image(std::max(width(), 1), std::max(height(), 1));
            face.fill(platform::ui::Color::white());
            return &face;
        });
        onButtonDown([this](const PointerEvent& event) { presses.push_back({event.x, event.y}); });
        onWheel([this](const PointerEvent&, int delta) { wheels.push_back(delta); });
        onFocusLost([this] {
            // Looked up when the focus goes, so a test can set it at any time after construction.
            if (whenFocusLost)
                whenFocusLost();
        });
        onMessage(GridMessages::get().wantFocus, [this](platform::ui::MessageWord w, platform::ui::MessageWord) {
            wantFocusKeys.push_back(static_cast<int>(w.toNumber()));
            return platform::ui::MessageWord::number(focusAnswer);
        });
    }

    std::vector<Point> presses;
    std::vector<int> wheels;
    std::vector<int> wantFocusKeys;
    int focusAnswer = 0;
    // What the editor does when the focus leaves it (commit an edit).
    std::function<void()> whenFocusLost;

private:
    platform::ui::Image face;
};

// A feel whose one editor is a RecordingEditor laid over the cell.
class RecordingFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;

    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override
    {
        if (!inPlaceWindow()) {
            // The first show needs a grid that has a window, to be the parent. Ownership is handed
            // on below, and editor keeps a plain pointer for the tests.
            auto made = std::make_unique<RecordingEditor>(*getGrid()->getWindow());
            made->setVisible(false);
            editor = made.get();
            setInPlaceWindow(std::move(made));
        }
        // The editor has two base classes, so it is turned into a Widget pointer before the
        // message carries it.
        platform::ui::Widget* shown = editor;
        getGrid()->send(GridMessages::get().inPlaceShow, platform::ui::MessageWord::pointer(shown),
                        platform::ui::MessageWord::number(0));
        editor->setBounds(cell.left, cell.top, cell.width(), cell.height());
        shownFor.push_back(item->getName());
        return JOZPropertyFeel::showInPlaceWindow(cell, item);
    }

    RecordingEditor* editor = nullptr;
    std::vector<std::string> shownFor;
};
