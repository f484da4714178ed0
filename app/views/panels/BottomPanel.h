#pragma once

// The folder app/views/panels holds the main window's panes as far as the
// frame uses them:
// - the Output pane (`ConsoleWnd`), the appender that shows standard output
//   after its delay (`EditLog`) and the stream buffers that feed it;
// - the main toolbar (`ButtonPanel`): the scene and the character button
//   sets on a `CSizingControlBarGEx`, laid out in as many rows as the
//   window's width needs or, docked left or right, in as many columns as its
//   height needs; floating, in one row;
// - the bottom bar (`BottomPanel`): the frame, replay-speed and strobe boxes
//   with their spin buttons, refreshed at the update ticks of
//   `UpdateTimerEventListener` after the frame-buffer event and applied as
//   one undo step; the frame under the pointer and the transport buttons
//   the frame hands it (made from its command table's rows, pictures in
//   `data/bitmaps/<id>.bmp`); fields that would reach the buttons in a
//   narrow window wrap below. What it asks of the engine is
//   `BottomPanelEngine`, answered by `OrvSBottomPanelEngine`.
// The other panes have folders of their own: the property editor
// (`properties/`), the rig editor (`rig/`), the scene tree (`tree/`) and the
// scene notes (`notes/`).

#include "app/controls/CImageButton.h"
#include "app/controls/SpinButtonModel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/UpdateTimerEventListener.h"
#include "app/views/timeline/FrameStatusListener.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/persist/DirtyOrCleanBase.h"
#include "runtime/FrameBufferEventListener.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

class BottomPanelEngine;
class EditBox;
class MainFrameInterface;
class SpinButtonView;

namespace platform::ui {
class CommandTarget;
class Label;
class Panel;
class SizeWatch;
class Widget;
} // namespace platform::ui

// The fixed bar along the bottom of the main window: the current frame, the
// replay speed and the strobe settings in four boxes with spin buttons, the
// frame under the pointer in the timeline, and the transport buttons at
// its right end; in a window too narrow for one row the fields that would
// reach the buttons go to a row below. The boxes are refreshed from the engine
// at the update tick after the frame buffer changed, except one the person
// is typing in; a box is written back alone when Enter is pressed in it or
// the focus leaves it changed.
class BottomPanel : public FrameBufferEventListener,
                    public UpdateTimerEventListener,
                    public SpinButtonModel,
                    public DirtyOrCleanBase,
                    public MultiTrackView::FrameStatusListener,
                    private BaseEventListener {
public:
    static constexpr int kTemplateId = 219;
    // Template 219 is 16 dialog units high; a bar that wraps is this much
    // higher for each row it adds.
    static constexpr int kBarHeight = 26;

    // The controls of template 219.
    static constexpr int kViewFrameBoxId = 1047;
    static constexpr int kReplaySpeedBoxId = 1049;
    static constexpr int kStrobeRangeBoxId = 1052;
    static constexpr int kStrobeIntervalBoxId = 1053;
    static constexpr int kViewFrameSpinId = 1091;
    static constexpr int kStrobeRangeSpinId = 1089;
    static constexpr int kStrobeIntervalSpinId = 1090;
    static constexpr int kReplaySpeedSpinId = 1092;
    static constexpr int kViewFrameLabelId = 1192;
    static constexpr int kReplaySpeedLabelId = 1187;
    static constexpr int kStrobeRangeLabelId = 1189;
    static constexpr int kStrobeIntervalLabelId = 1188;
    static constexpr int kFrameStatusLabelId = 1181;

    static constexpr int kTransportWidth = 25;
    static constexpr int kTransportHeight = 21;
    static constexpr int kTransportGap = 4;
    static constexpr int kTransportRightMargin = 5;
    static constexpr int kTransportTop = 2;
    // The longest frame the read-out is planned for.
    static constexpr int kLargestShownFrame = std::numeric_limits<int>::max();
    static constexpr int kButtonTooltipDelayMs = 1000;

    // A replay speed this near 0 is taken as this, without a word.
    static constexpr double kSmallestSpeed = 1e-6;
    // The fastest replay: its time-zoom factor (1 / speed) is still a
    // positive float the engine keeps, as the slowest one's is.
    static constexpr double kLargestSpeed = 1e6;
    // A speed below this shows in as many digits as it needs: "%.2f" would
    // show the speed in use as "0.00".
    static constexpr double kSmallestTwoDecimalSpeed = 0.005;
    static constexpr float kZoomStep = 0.01f;

    // What each box takes: a whole number of frames (a frame, a count of
    // them, an interval the mode turns from 0 into 1) or a speed; each
    // named in the box that refuses a text by the label beside it.
    struct BoxRule {
        int boxId;
        const char* name;
        bool whole;
        double lowest;
        double highest;
    };
    static const BoxRule kBoxRules[4];

    // Where every control of the bar goes at a client width: the transport
    // buttons at the right end of the first row; left of them the fields in
    // their groups (a label, its box and spin, the frame read-out last) in
    // the template's places while they fit. A group that would reach the
    // buttons, or below the first row the right edge, starts the next row at
    // the template's left margin, keeping its order and spacing; none wraps
    // while the width holds nothing (the bar not laid out yet). The frame
    // read-out is planned as wide as its longest text, so the rows do not
    // change as the frame counts up.
    struct Place {
        int id = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        constexpr bool operator==(const Place&) const = default;
    };
    struct Layout {
        std::vector<Place> places;
        int rows = 1;
        int height = kBarHeight;
    };
    Layout planLayout(int width) const;
    int heightForWidth(int width) const { return planLayout(width).height; }

    BottomPanel();
    ~BottomPanel() override;
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

    // The engine the bar shows (it listens to its frame-buffer event), and
    // the frame whose update ticks it hears; either may be null.
    void attach(MainFrameInterface* frame, std::unique_ptr<BottomPanelEngine> engine);
    // The transport buttons, left to right (the frame makes them from its
    // command table), before create(); none without them.
    void setTransportButtons(std::vector<ButtonPanel::ButtonSpec> buttons) { m_transportSet = std::move(buttons); }
    // Where the transport buttons send their ids (the frame's command route).
    void setCommandTarget(CImageButton::CommandTarget target) { m_commandTarget = std::move(target); }

    // Makes the bar and its controls inside `parent`; false when it exists.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::Panel* window() const { return m_window.get(); }

    void onFrameBufferChanged() override;
    void updateTimerEvent() override { onUpdateTimer(); }
    void onUpdateTimer();
    void onFrameStatus(int frame) override;
    void spinUp(int controlId) override { stepUp(controlId); }
    void spinDown(int controlId) override { stepDown(controlId); }
    void stepUp(int controlId);
    void stepDown(int controlId);

    // The box whose Enter was pressed (or which the focus left changed),
    // applied alone as one undo step; the other boxes keep what they show.
    // Text that is not one number of the box's range is refused with a box
    // naming the field and the text; the value and the box show what they
    // had.
    void applyBox(int boxId);
    // The replay speed of a time-zoom factor, as the box shows it.
    static std::string speedText(float timeZoomFactor);
    // The transport buttons, and the fields when the width makes them wrap,
    // placed for a client width.
    void OnSize(int cx);
    // The transport buttons from the route's update handlers; the frame and
    // strobe boxes by whether the mode lets the frames be edited.
    void OnUpdateCmdUI(platform::ui::CommandTarget& target);

    // The controls, for the frame and for tests.
    EditBox* box(int controlId) const;
    SpinButtonView* spin(int controlId) const;
    platform::ui::Label* label(int controlId) const;
    const std::vector<std::unique_ptr<CImageButton>>& transportButtons() const { return m_transportButtons; }
    int frameLabelDigits() const { return m_frameLabelDigits; }
    std::string boxText(int controlId) const;

private:
    struct BoxSlot;

    void onEvent(int code) override;
    // A label, box or spin of the bar by its control id.
    platform::ui::Widget* field(int controlId) const;
    void createControls();
    void createTransportButtons();
    void addTransportButton(const ButtonPanel::ButtonSpec& spec);
    void setBoxText(int controlId, const std::string& text);
    // The box shows the engine's value it edits.
    void showBoxValue(int boxId);

    std::unique_ptr<BottomPanelEngine> m_engine;
    MainFrameInterface* m_frame = nullptr;
    CImageButton::CommandTarget m_commandTarget;
    std::unique_ptr<platform::ui::Panel> m_window;
    std::unique_ptr<platform::ui::SizeWatch> m_sizeWatch;
    std::vector<std::unique_ptr<BoxSlot>> m_boxes;
    std::vector<std::unique_ptr<platform::ui::Label>> m_labels;
    std::vector<ButtonPanel::ButtonSpec> m_transportSet;
    std::vector<std::unique_ptr<CImageButton>> m_transportButtons;
    int m_frameLabelDigits = -1;
};
