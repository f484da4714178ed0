/*
 * Runs the bar that shows and edits the current frame, the strobe settings and the replay speed,
 * and that carries the transport buttons. Values reach the boxes through a dirty flag: a
 * frame-buffer event sets it, and the next tick of the update timer reads the engine again. In the
 * other direction, a typed value passes through a range check before it reaches the engine, while
 * the arrows step the engine's own value. One layout plan serves both creation and resizing. Frame
 * and engine may both be null, and attach can exchange them while the panel lives.
 */
#include "app/views/panels/BottomPanel.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/EditBox.h"
#include "app/controls/PanelLook.h"
#include "app/controls/SpinButtonView.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/panels/BottomPanelEngine.h"
#include "base/core/commands/CommandHistory.h"
#include "base/expr/properties/TypedNumber.h"
#include "base/math/NearlyEqual.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Font.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/tooltips/ToolTips.h"
#include "platform/ui/commands/CommandTarget.h"
#include "platform/ui/commands/CommandUpdate.h"
#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/richtext/SizeWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The fields of template 219 in their groups, left to right: a label with
// its box and the up-down on the box's right end, and last the frame
// read-out alone (no box). Wrapping moves a group whole.
struct BottomGroup {
    int labelId;
    platform::ui::DialogUnits label;
    // 0 marks a group without a box; planLayout then reads neither the box nor the up-down
    // entries.
    int boxId;
    platform::ui::DialogUnits box;
    int spinId;
    platform::ui::DialogUnits spin;
};
// In dialog units, turned into pixels by planLayout. Of each up-down's rectangle only the width is
// used, since its place follows from the box. The first group's left edge is also where wrapped
// rows begin.
constexpr BottomGroup kBottomGroups[] = {
    {BottomPanel::kViewFrameLabelId, {8, 4, 40, 8}, BottomPanel::kViewFrameBoxId, {50, 2, 36, 12},
     BottomPanel::kViewFrameSpinId, {75, 2, 11, 11}},
    {BottomPanel::kReplaySpeedLabelId, {93, 4, 48, 8}, BottomPanel::kReplaySpeedBoxId, {141, 2, 41, 12},
     BottomPanel::kReplaySpeedSpinId, {173, 3, 11, 11}},
    {BottomPanel::kStrobeRangeLabelId, {190, 4, 47, 8}, BottomPanel::kStrobeRangeBoxId, {238, 2, 37, 12},
     BottomPanel::kStrobeRangeSpinId, {265, 2, 11, 11}},
    {BottomPanel::kStrobeIntervalLabelId, {283, 4, 52, 8}, BottomPanel::kStrobeIntervalBoxId, {336, 2, 37, 12},
     BottomPanel::kStrobeIntervalSpinId, {362, 2, 11, 11}},
    {BottomPanel::kFrameStatusLabelId, {384, 2, 42, 13}, 0, {}, 0, {}},
};

constexpr DeviceColour kBottomText = rgbColour(255, 255, 255);
// Small enough for the longest label to fit the template's width for it.
constexpr double kBottomTextPoints = 7.5;

platform::ui::Font bottomPanelFont()
{
    return platform::ui::Font(PanelLook::kTypeface, kBottomTextPoints);
}

// The format must hold exactly one conversion for a double, as it goes straight to snprintf. Text
// beyond 63 characters is cut off.
std::string formatBottomNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatBottomInt(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string frameReadOut(int frame)
{
    return "Frame: " + formatBottomInt(frame);
}

// The read-out's width for the longest frame it shows, and at least the
// template's.
int frameReadOutWidth(const platform::ui::PixelBounds& templateBounds)
{
    // Measured on the first call only and kept, because each layout plan asks for it.
    static const int longest = bottomPanelFont().textExtent(frameReadOut(BottomPanel::kLargestShownFrame)).width;
    return std::max(templateBounds.width, longest);
}

// The number of decimal digits of a frame, minus one; frame 0 (and below),
// whose logarithm is undefined, counts as the smallest int.
int frameDigitsMinusOne(int frame)
{
    // log10(0) is minus infinity, and converting that to int is undefined behaviour.
    if (frame <= 0)
        return std::numeric_limits<int>::min();
    // Frame 9 gives 0, 10 gives 1, 99 still 1 and 100 gives 2.
    return static_cast<int>(std::floor(std::log10(static_cast<double>(frame))));
}

} // namespace

// Keeps an edit box and its arrows together under their two control ids; box() and spin() search
// the same list by one id or the other.
struct BottomPanel::BoxSlot {
    int boxId = 0;
    int spinId = 0;
    std::unique_ptr<EditBox> box;
    std::unique_ptr<SpinButtonView> spin;
};

BottomPanel::BottomPanel()
{
    // The first tick fills the boxes.
    setDirty(true);
}

// Unregisters from engine and frame so that neither calls a destroyed panel. The frame is not
// owned: it has to outlive the panel or be taken away with attach first. The size watch goes here
// explicitly, since its callback uses the buttons and labels that are destroyed after this body.
BottomPanel::~BottomPanel()
{
    if (m_engine)
        m_engine->removeFrameBufferListener(this);
    if (m_frame)
        m_frame->removeUpdateTimerListener(this);
    m_sizeWatch.reset();
}

// The old engine must lose its listener before the move assignment below, which destroys it.
// Passing null for both detaches the panel.
void BottomPanel::attach(MainFrameInterface* frame, std::unique_ptr<BottomPanelEngine> engine)
{
    if (m_engine)
        m_engine->removeFrameBufferListener(this);
    if (m_frame)
        m_frame->removeUpdateTimerListener(this);
    m_frame = frame;
    m_engine = std::move(engine);
    if (m_engine)
        m_engine->addFrameBufferListener(this);
    if (m_frame)
        m_frame->addUpdateTimerListener(this);
}

bool BottomPanel::create(platform::ui::Widget& parent, int controlId)
{
    // A second call changes nothing and reports false.
    if (m_window)
        return false;
    m_window = std::make_unique<platform::ui::Panel>(parent);
    m_window->setTag(controlId);
    platform::ui::ChildColors background;
    background.text = toUiColor(kBottomText);
    background.background = toUiColor(PanelLook::kBackground);
    platform::ui::ChildColors::apply(*m_window, background);
    platform::ui::ToolTips::setAlwaysShown(*m_window, true);
    createControls();
    createTransportButtons();
    platform::ui::ToolTips::setDelay(*m_window, kButtonTooltipDelayMs);
    // Installed after the controls and the buttons exist, because its callback moves them.
    m_sizeWatch = std::make_unique<platform::ui::SizeWatch>(*m_window, [this](int cx, int) { OnSize(cx); });
    onFrameStatus(0);
    return true;
}

void BottomPanel::createControls()
{
    struct LabelSpec {
        int id;
        const char* text;
    };
    const LabelSpec labels[] = {
        {kViewFrameLabelId, "View Frame:"},
        {kReplaySpeedLabelId, "Replay Speed:"},
        {kStrobeRangeLabelId, "Strobe Range:"},
        {kStrobeIntervalLabelId, "Strobe Interval:"},
        {kFrameStatusLabelId, "Frame:"},
    };
    platform::ui::ChildColors transparent;
    transparent.text = toUiColor(kBottomText);
    for (const LabelSpec& spec : labels) {
        auto label = std::make_unique<platform::ui::Label>(*m_window, spec.text);
        label->setTag(spec.id);
        platform::ui::EditorControls::setFont(*label, bottomPanelFont());
        platform::ui::ChildColors::apply(*label, transparent);
        m_labels.push_back(std::move(label));
    }

    struct BoxSpec {
        int boxId;
        int spinId;
        bool digitsOnly;
        const char* tooltip;
    };
    // Replay speed is the one box that takes a fraction, so it is not limited to digits.
    const BoxSpec boxes[] = {
        {kViewFrameBoxId, kViewFrameSpinId, true, "Current frame"},
        {kReplaySpeedBoxId, kReplaySpeedSpinId, false, "Replay speed"},
        {kStrobeRangeBoxId, kStrobeRangeSpinId, true, "Number of frames to strobe"},
        {kStrobeIntervalBoxId, kStrobeIntervalSpinId, true, "Strobe interval"},
    };
    for (const BoxSpec& spec : boxes) {
        auto slot = std::make_unique<BoxSlot>();
        slot->boxId = spec.boxId;
        slot->spinId = spec.spinId;
        slot->box = std::make_unique<EditBox>();
        // Copied so that the callback holds the id itself; the table of specs is gone once this
        // function returns.
        const int boxId = spec.boxId;
        slot->box->create(*m_window, boxId, [this, boxId](const platform::ui::ControlNotification& notification) {
            if (notification.code == EditBox::kReturnNotification)
                applyBox(boxId);
        });
        platform::ui::EditField& field = *slot->box->window();
        field.setDigitsOnly(spec.digitsOnly);
        field.setHint(spec.tooltip);
        platform::ui::EditorControls::setFont(field, bottomPanelFont());
        // The arrows report to this panel, and stepUp and stepDown tell them apart by the spin id.
        slot->spin = std::make_unique<SpinButtonView>(*m_window, spec.spinId, *this);
        m_boxes.push_back(std::move(slot));
    }
    // The template's places, in one row; the transport buttons are placed
    // when the bar gets its width.
    for (const Place& place : planLayout(0).places)
        if (platform::ui::Widget* control = field(place.id))
            control->setBounds(place.left, place.top, place.width, place.height);
}

// Tries labels, boxes and arrows in turn, so ids must be distinct across the three. Transport
// buttons are not looked up: for their ids the result is null, which OnSize relies on.
platform::ui::Widget* BottomPanel::field(int controlId) const
{
    if (platform::ui::Label* text = label(controlId))
        return text;
    if (EditBox* edit = box(controlId))
        return edit->window();
    if (SpinButtonView* arrows = spin(controlId))
        return &arrows->window();
    return nullptr;
}

// Only calculates; no control is touched. A width of 0 means that the width is not known yet:
// nothing wraps, and the buttons' places are of no use until a real width comes.
BottomPanel::Layout BottomPanel::planLayout(int width) const
{
    Layout layout;
    // The transport buttons, from the last to the first, leftwards from the
    // right edge.
    std::vector<Place> buttons(m_transportSet.size());
    int x = width - kTransportRightMargin;
    for (std::size_t i = buttons.size(); i-- > 0;) {
        x = x - kTransportWidth - kTransportGap;
        buttons[i] = {m_transportSet[i].id, x, kTransportTop, kTransportWidth, kTransportHeight};
    }
    // For n buttons this is width - kTransportRightMargin - n * (kTransportWidth + kTransportGap),
    // the left edge of the first button.
    const int buttonsLeft = x;

    const int rowStart = platform::ui::toPixels(kBottomGroups[0].label).left;
    int row = 0;
    // Stays in force for the groups after a wrap, so they keep the template's spacing. In dialog
    // units: if Strobe Range, at 190, wraps to the row start at 8, the shift is -182 and Strobe
    // Interval goes from 283 to 101.
    int shift = 0;
    for (const BottomGroup& group : kBottomGroups) {
        std::vector<Place> controls;
        const platform::ui::PixelBounds label = platform::ui::toPixels(group.label);
        if (group.boxId == 0) {
            controls.push_back({group.labelId, label.left, label.top, frameReadOutWidth(label), label.height});
        } else {
            controls.push_back({group.labelId, label.left, label.top, label.width, label.height});
            // The up-down takes the right end of its buddy box (auto-buddy,
            // align right): the box gives up the up-down's width.
            const platform::ui::PixelBounds box = platform::ui::toPixels(group.box);
            const int spinWidth = platform::ui::toPixels(group.spin).width;
            controls.push_back({group.boxId, box.left, box.top, box.width - spinWidth, box.height});
            controls.push_back({group.spinId, box.left + box.width - spinWidth, box.top, spinWidth, box.height});
        }
        // The group's full extent, so that label, box and arrows are tested and moved as one.
        int left = controls.front().left;
        int right = left;
        for (const Place& control : controls) {
            left = std::min(left, control.left);
            right = std::max(right, control.left + control.width);
        }
        // The first row ends at the transport buttons; the others at the
        // right edge, as far in as the buttons. A group moves down one row
        // at most: one wider than a whole row stays where it starts.
        const int end = row == 0 ? buttonsLeft - kTransportGap : width - kTransportRightMargin - kTransportGap;
        // If even the first group does not fit beside the buttons, it moves down with a shift of 0
        // and leaves the top row to the buttons.
        if (width > 0 && right + shift > end) {
            ++row;
            shift = rowStart - left;
        }
        for (Place control : controls) {
            control.left += shift;
            control.top += row * kBarHeight;
            layout.places.push_back(control);
        }
    }
    layout.places.insert(layout.places.end(), buttons.begin(), buttons.end());
    layout.rows = row + 1;
    layout.height = layout.rows * kBarHeight;
    return layout;
}

void BottomPanel::createTransportButtons()
{
    for (const ButtonPanel::ButtonSpec& spec : m_transportSet)
        addTransportButton(spec);
}

// The button is made at the origin and gets its real place from OnSize. Both callbacks look at
// m_commandTarget when they run, so the target may be set or replaced after the buttons exist;
// without one, a click does nothing.
void BottomPanel::addTransportButton(const ButtonPanel::ButtonSpec& spec)
{
    const int id = spec.id;
    auto button = std::make_unique<CImageButton>(static_cast<unsigned>(id), spec.bitmaps.normal,
                                                 spec.bitmaps.pressed, spec.bitmaps.hot, spec.bitmaps.checked,
                                                 spec.bitmaps.disabled);
    button->create(*m_window, {}, ButtonStyle::kOwnerDraw | spec.style);
    platform::ui::OwnerDrawButton& window = *button->window();
    window.setTag(id);
    window.setBounds(0, 0, kTransportWidth, kTransportHeight);
    window.setHint(spec.name);
    button->setCommandTarget([this](unsigned command) {
        if (m_commandTarget)
            m_commandTarget(command);
    });
    window.onClick([this, id] {
        if (m_commandTarget)
            m_commandTarget(static_cast<unsigned>(id));
    });
    m_transportButtons.push_back(std::move(button));
}

EditBox* BottomPanel::box(int controlId) const
{
    for (const std::unique_ptr<BoxSlot>& slot : m_boxes)
        if (slot->boxId == controlId)
            return slot->box.get();
    return nullptr;
}

SpinButtonView* BottomPanel::spin(int controlId) const
{
    for (const std::unique_ptr<BoxSlot>& slot : m_boxes)
        if (slot->spinId == controlId)
            return slot->spin.get();
    return nullptr;
}

platform::ui::Label* BottomPanel::label(int controlId) const
{
    for (const std::unique_ptr<platform::ui::Label>& label : m_labels)
        if (label->tag() == controlId)
            return label.get();
    return nullptr;
}

// Empty text can mean an empty box, an unknown id or a box without a window.
std::string BottomPanel::boxText(int controlId) const
{
    const EditBox* edit = box(controlId);
    return edit && edit->window() ? edit->window()->text() : std::string();
}

void BottomPanel::setBoxText(int controlId, const std::string& text)
{
    if (EditBox* edit = box(controlId); edit && edit->window())
        edit->window()->setText(text);
}

// Whatever the code, each event is treated as a change.
void BottomPanel::onEvent(int /*code*/)
{
    onFrameBufferChanged();
}

void BottomPanel::onFrameBufferChanged()
{
    // Only marks the panel. However many events arrive between two ticks, the boxes are refreshed
    // once.
    setDirty(true);
}

void BottomPanel::onUpdateTimer()
{
    if (!isDirty())
        return;
    // Cleared before the boxes are filled, so a change reported meanwhile sets the flag again and
    // is picked up at the next tick.
    markClean();
    if (!m_engine)
        return;
    for (const BoxRule& rule : kBoxRules) {
        // A box the person is typing in keeps the text until Return or the
        // focus leaves it, which applies it and shows what was taken: a run
        // still recording refreshes the bar many times a second.
        const EditBox* edit = box(rule.boxId);
        if (edit && edit->window() && edit->window()->modified())
            continue;
        showBoxValue(rule.boxId);
    }
}

// Needs an engine: m_engine is used unchecked here, and both callers test it first. An unknown id
// is ignored.
void BottomPanel::showBoxValue(int boxId)
{
    switch (boxId) {
    case kViewFrameBoxId:
        setBoxText(boxId, formatBottomInt(m_engine->getCurrentFrame()));
        break;
    case kStrobeRangeBoxId:
        setBoxText(boxId, formatBottomInt(m_engine->getStrobeRange()));
        break;
    case kStrobeIntervalBoxId:
        setBoxText(boxId, formatBottomInt(m_engine->getStrobeInterval()));
        break;
    case kReplaySpeedBoxId:
        setBoxText(boxId, speedText(m_engine->getTimeZoomFactor()));
        break;
    default:
        break;
    }
}

std::string BottomPanel::speedText(float timeZoomFactor)
{
    // The engine keeps a time factor, the person sees its inverse: a factor of 0.5 shows as
    // "2.00".
    const double speed = 1.0 / timeZoomFactor;
    // Two decimals would show a very slow replay such as 0.00125 as "0.00"; three significant
    // digits keep it readable.
    return formatBottomNumber(speed < kSmallestTwoDecimalSpeed ? "%.3g" : "%.2f", speed);
}

// Starts from the engine's value, not from the text in the box, so a half-typed number does not
// count. The event at the end is fired even when a limit kept the value as it was.
void BottomPanel::stepUp(int controlId)
{
    if (m_engine) {
        // A box may hold the largest whole number: a step up stays there.
        constexpr int kLargest = std::numeric_limits<int>::max();
        if (controlId == kViewFrameSpinId) {
            const int frame = m_engine->getCurrentFrame();
            m_engine->goToFrame(frame < kLargest ? frame + 1 : frame);
        } else if (controlId == kStrobeRangeSpinId) {
            const int range = m_engine->getStrobeRange();
            m_engine->setStrobeRange(range < kLargest ? range + 1 : range);
        } else if (controlId == kStrobeIntervalSpinId) {
            const int interval = m_engine->getStrobeInterval();
            m_engine->setStrobeInterval(interval < kLargest ? interval + 1 : interval);
        } else if (controlId == kReplaySpeedSpinId) {
            // The speed is 1/z: a smaller factor is a faster replay.
            const float zoom = m_engine->getTimeZoomFactor();
            if (zoom > 0.0f)
                m_engine->setTimeZoomFactor(zoom - kZoomStep);
        }
        m_engine->fireFrameBufferEvent();
    }
}

void BottomPanel::stepDown(int controlId)
{
    if (m_engine) {
        if (controlId == kViewFrameSpinId) {
            m_engine->goToFrame(m_engine->getCurrentFrame() - 1);
        } else if (controlId == kStrobeRangeSpinId) {
            const int range = m_engine->getStrobeRange();
            // The range may go down to 0, the interval below only to 1.
            if (range > 0)
                m_engine->setStrobeRange(range - 1);
        } else if (controlId == kStrobeIntervalSpinId) {
            const int interval = m_engine->getStrobeInterval();
            // An interval of 0 can be typed, where it stands for the mode's own interval, but the
            // arrows do not step into it.
            if (interval > 1)
                m_engine->setStrobeInterval(interval - 1);
        } else if (controlId == kReplaySpeedSpinId) {
            // The arrows move the factor evenly, so the speed changes unevenly. If the step were
            // 0.25, going from factor 1 to 1.25 would take the speed from 1 to 0.8, and from 0.5
            // to 0.75 from 2 to about 1.33.
            const float zoom = m_engine->getTimeZoomFactor();
            if (zoom > 0.0f)
                m_engine->setTimeZoomFactor(zoom + kZoomStep);
        }
        m_engine->fireFrameBufferEvent();
    }
}

// One row for each box: its id, the name used in messages, whether it takes whole numbers only,
// and the lowest and highest value. Timer refreshes follow this order. The upper limit of the
// whole-number rows is what keeps the int conversions in applyBox in range.
const BottomPanel::BoxRule BottomPanel::kBoxRules[4] = {
    {kViewFrameBoxId, "View Frame", true, 0.0, std::numeric_limits<int>::max()},
    {kStrobeRangeBoxId, "Strobe Range", true, 0.0, std::numeric_limits<int>::max()},
    {kStrobeIntervalBoxId, "Strobe Interval", true, 0.0, std::numeric_limits<int>::max()},
    {kReplaySpeedBoxId, "Replay Speed", false, 0.0, kLargestSpeed},
};

// Reads the box, checks the text against its rule, hands the number to the engine and writes back
// what the engine then holds. Refused text never reaches the engine.
void BottomPanel::applyBox(int boxId)
{
    if (!m_engine)
        return;
    const auto rule = std::find_if(std::begin(kBoxRules), std::end(kBoxRules),
                                   [boxId](const BoxRule& candidate) { return candidate.boxId == boxId; });
    if (rule == std::end(kBoxRules))
        return;
    const std::string text = boxText(boxId);
    const Properties::TypedNumber::Reading typed = Properties::TypedNumber::read(
        rule->whole ? Properties::TypedNumber::Type::Whole : Properties::TypedNumber::Type::Real,
        {rule->lowest, rule->highest}, rule->name, text);
    if (!typed.value) {
        // The box shows the value in use again before the person reads why;
        // the others keep what they show.
        showBoxValue(boxId);
        platform::ui::messageBox(
            platform::ui::MessageRequest(rule->name, typed.refusal + ".", platform::ui::MessageIcon::Warning));
        return;
    }
    const double number = *typed.value;
    // Kept in one lambda so that the same switch runs with or without a command history.
    auto apply = [&] {
        switch (boxId) {
        case kViewFrameBoxId:
            m_engine->goToFrame(static_cast<int>(number));
            break;
        case kStrobeRangeBoxId:
            m_engine->setStrobeRange(static_cast<int>(number));
            break;
        case kStrobeIntervalBoxId:
            m_engine->setStrobeInterval(static_cast<int>(number));
            break;
        // Only the replay speed gets here, as the search above let through nothing but the four
        // ids of kBoxRules.
        default: {
            // No time at all has no time-zoom factor: the slowest replay.
            const double speed = isNearlyEqual(number, 0.0, kSmallestSpeed) ? kSmallestSpeed : number;
            // Speed 4 becomes factor 0.25. The replacement above keeps 0 out of the division.
            m_engine->setTimeZoomFactor(static_cast<float>(1.0 / speed));
            break;
        }
        }
    };
    if (CommandHistory* history = m_engine->getCommandHistory()) {
        // Open just while apply runs, so that commands the engine records for this entry belong to
        // one macro.
        CommandHistory::MacroScope scope(*history, "");
        apply();
    } else {
        apply();
    }
    // What the engine took (the slowest speed for 0, the mode's interval
    // for 0), at once.
    showBoxValue(boxId);
}

void BottomPanel::onFrameStatus(int frame)
{
    platform::ui::Label* status = label(kFrameStatusLabelId);
    const std::string text = frameReadOut(frame);
    const int digits = frameDigitsMinusOne(frame);
    // The label is measured again only when the number of digits changes: going from 99 to 100
    // resizes it, from 100 to 101 changes the text alone.
    if (digits != m_frameLabelDigits) {
        m_frameLabelDigits = digits;
        if (status) {
            const platform::ui::Font::Extent extent = bottomPanelFont().textExtent(text);
            status->setBounds(status->left(), status->top(), extent.width, status->height());
        }
    }
    if (status)
        status->setText(text);
}

// Places the controls by the plan for the new width. Buttons are hidden first and shown again
// together at the end, so that none is seen at an in-between place.
void BottomPanel::OnSize(int cx)
{
    const Layout layout = planLayout(cx);
    for (const std::unique_ptr<CImageButton>& button : m_transportButtons)
        button->window()->setVisible(false);
    for (const Place& place : layout.places) {
        if (platform::ui::Widget* control = field(place.id)) {
            // Sizes stay: the read-out keeps the width of its text.
            control->moveTo(place.left, place.top);
            continue;
        }
        // An id that field() does not know belongs to a transport button, found by its command id.
        for (const std::unique_ptr<CImageButton>& button : m_transportButtons)
            if (static_cast<int>(button->m_commandId) == place.id)
                button->window()->moveTo(place.left, place.top);
    }
    for (const std::unique_ptr<CImageButton>& button : m_transportButtons)
        button->window()->setVisible(true);
}

void BottomPanel::OnUpdateCmdUI(platform::ui::CommandTarget& target)
{
    for (const std::unique_ptr<CImageButton>& button : m_transportButtons) {
        const int id = static_cast<int>(button->m_commandId);
        platform::ui::CommandUpdate update;
        target.onUpdateCommand(id, update);
        platform::ui::OwnerDrawButton& window = *button->window();
        // A target that leaves the enabled state open gets the default: the button works exactly
        // when the target has the command.
        window.setEnabled(update.enabled.value_or(target.hasCommand(id)));
        // Without an answer about the check, the button keeps the state it had.
        if (update.checked) {
            button->OnSetCheck(*update.checked ? 1 : 0);
            if (window.kind() == platform::ui::OwnerDrawButton::Kind::PushLikeCheck)
                window.setChecked(*update.checked);
        }
    }
    // With no engine attached the three boxes below are disabled. The replay speed is not among
    // them and stays as it is.
    const bool editable = m_engine && m_engine->canEditFrames();
    for (const int id : {kViewFrameBoxId, kStrobeRangeBoxId, kStrobeIntervalBoxId})
        if (EditBox* edit = box(id); edit && edit->window())
            edit->window()->setEnabled(editable);
}
