/*
 * Fills a dockable toolbar with the button set of the open document and keeps buttons and pane
 * fitted to each other. rebuildButtons() makes the entries, entries() reduces them to buttons and
 * separators, and planLines() turns those and the room along the bar into places and a line count.
 * layoutButtons() uses the places, updateBarSize() the count, so both must work from the same plan
 * from lines(). Size, docking and floating changes run both again. create() comes before
 * rebuildButtons(), since entries made without a client area get no window and create() discards
 * them.
 */
#include "app/views/panels/ButtonPanel.h"

#include "app/controls/CSizingControlBarGEx.h"
#include "app/controls/DarkScheme.h"
#include "app/controls/PanelLook.h"
#include "app/views/MainFrameInterface.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/tooltips/ToolTips.h"
#include "platform/ui/richtext/SizeWatch.h"

#include <algorithm>

namespace {

// The caption text of the bar, darker than its background.
constexpr DeviceColour kToolbarCaptionText = rgbColour(77, 79, 86);

} // namespace

ButtonPanel::ButtonPanel() = default;

// Only stores the sets; the buttons on the bar stay as they are until the next rebuildButtons().
void ButtonPanel::setButtonSets(std::vector<ButtonSpec> sceneSet, std::vector<ButtonSpec> characterSet)
{
    m_sceneSet = std::move(sceneSet);
    m_characterSet = std::move(characterSet);
}

ButtonPanel::~ButtonPanel()
{
    // The buttons are registered with the bar and live in its client area.
    clearButtons();
    // The watch's callback captures this, so it goes before the panes are torn down and no late
    // resize can reach OnSize().
    m_sizeWatch.reset();
}

bool ButtonPanel::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<CSizingControlBarGEx>(parent, kCaption, controlId);
    m_pane->setBackgroundColor(toUiColor(PanelLook::kBackground));
    platform::ui::DockPane::CaptionColors colours = DarkScheme::paneCaptionColours();
    colours.text = toUiColor(kToolbarCaptionText);
    m_pane->setCaptionColors(colours);
    m_client = std::make_unique<platform::ui::Panel>(*m_pane);
    m_pane->setChild(*m_client);
    platform::ui::ToolTips::setAlwaysShown(*m_client, true);
    // Entries added before there was a client area have no windows and would stay invisible, so
    // they are dropped here.
    clearButtons();
    // Set before the watch exists, so that a resize it reports is never passed over by OnSize().
    m_isCreated = true;
    m_sizeWatch = std::make_unique<platform::ui::SizeWatch>(*m_client, [this](int cx, int cy) { OnSize(cx, cy); });
    // Floated or docked again: the pane takes the bar's floating or docked
    // size at once.
    m_pane->onFloatingChange([this](bool) {
        updateBarSize();
        layoutButtons();
    });
    updateBarSize();
    return true;
}

// Replaces all entries by those of the current document; a spec with id 0 stands for a separator.
// The scene is asked first. With no frame, or a document of neither kind, the bar is left empty
// but is still sized.
void ButtonPanel::rebuildButtons()
{
    clearButtons();
    if (m_frame && m_frame->isSceneDocument()) {
        for (const ButtonSpec& spec : sceneSet())
            spec.id == 0 ? addSeparator() : addButton(spec);
    } else if (m_frame && m_frame->isCharacterDocument()) {
        for (const ButtonSpec& spec : characterSet())
            spec.id == 0 ? addSeparator() : addButton(spec);
    }
    updateBarSize();
    layoutButtons();
}

void ButtonPanel::clearButtons()
{
    // Each button is unregistered from the pane before it is freed, because the check callback
    // registered by addButton() holds a raw pointer to it. Entries without a window were never
    // registered.
    for (const std::unique_ptr<CImageButton>& button : m_buttons) {
        if (platform::ui::OwnerDrawButton* window = button->window()) {
            window->setHint({});
            if (m_pane)
                m_pane->removeCommandControl(*window);
        }
    }
    m_buttons.clear();
}

void ButtonPanel::addButton(const ButtonSpec& spec)
{
    auto button = std::make_unique<CImageButton>(static_cast<unsigned>(spec.id), spec.bitmaps.normal,
                                                 spec.bitmaps.pressed, spec.bitmaps.hot, spec.bitmaps.checked,
                                                 spec.bitmaps.disabled);
    if (m_client) {
        button->create(*m_client, {}, kBitmapStyle | spec.style);
        platform::ui::OwnerDrawButton& window = *button->window();
        window.setTag(spec.id);
        // Empty bounds keep the new button from showing in the corner until layoutButtons() gives
        // it its place.
        window.setBounds(0, 0, 0, 0);
        window.setHint(spec.name);
        button->setCommandTarget(m_commandTarget);
        // The id is captured by value, as spec is only borrowed from the caller. The target is
        // looked up at the click, so one set later is used too, and without one the click does
        // nothing.
        window.onClick([this, id = spec.id] {
            if (m_commandTarget)
                m_commandTarget(static_cast<unsigned>(id));
        });
        // Moving the unique_ptr into m_buttons below leaves the button at the same address, so
        // this pointer stays good until clearButtons().
        CImageButton* raw = button.get();
        std::function<void(bool)> check;
        // Only push-like buttons get a check callback, which sets the state of both the button
        // object and its window; for others it is left empty.
        if ((spec.style & kPushLikeStyle) != 0)
            check = [raw](bool checked) {
                raw->OnSetCheck(checked ? 1 : 0);
                raw->window()->setChecked(checked);
            };
        m_pane->addCommandControl(window, spec.id, std::move(check));
    }
    m_buttons.push_back(std::move(button));
}

// A separator uses one picture for all five states and another for an upright bar. It gets no hint
// or click handler and is not registered with the pane, so command updates pass it by.
void ButtonPanel::addSeparator()
{
    auto separator = std::make_unique<CImageButton>(kSeparatorId, kSeparatorBitmap, kSeparatorBitmap,
                                                    kSeparatorBitmap, kSeparatorBitmap, kSeparatorBitmap);
    separator->m_verticalBitmaps = {kVerticalSeparatorBitmap, kVerticalSeparatorBitmap, kVerticalSeparatorBitmap,
                                    kVerticalSeparatorBitmap, kVerticalSeparatorBitmap};
    separator->m_hasVerticalVariant = 1;
    if (m_client) {
        separator->create(*m_client, {}, kBitmapStyle);
        separator->window()->setTag(kSeparatorId);
        separator->window()->setBounds(0, 0, 0, 0);
    }
    m_buttons.push_back(std::move(separator));
}

void ButtonPanel::setDockBarId(int dockBarId)
{
    if (dockBarId == m_dockBarId)
        return;
    m_dockBarId = dockBarId;
    updateBarSize();
    layoutButtons();
}

void ButtonPanel::OnSize(int /*cx*/, int /*cy*/)
{
    // A new width or height can change the number of lines, so the bar's thickness is worked out
    // again as well as the places.
    if (m_isCreated)
        layoutButtons();
    updateBarSize();
}

void ButtonPanel::placeButton(CImageButton& button, const Place& place)
{
    if (platform::ui::OwnerDrawButton* window = button.window()) {
        window->setBounds(place.left, place.top, place.width, place.height);
        window->setVisible(place.shown);
    }
}

ButtonPanel::Lines ButtonPanel::planLines(const std::vector<EntryKind>& entries, int room, bool upright)
{
    const int separatorLength = upright ? kVerticalSeparatorHeight : kHorizontalSeparatorWidth;
    const int separatorStep = upright ? kVerticalSeparatorStep : kHorizontalSeparatorStep;
    Lines lines;
    const bool wrap = room >= kButtonSize;
    int line = 0;
    int position = 0;
    for (const EntryKind kind : entries) {
        const bool separator = kind == EntryKind::Separator;
        const int reach = separator ? kSeparatorOffset + separatorLength : kButtonSize;
        // The test for position > 0 keeps an entry longer than the room on the line it starts,
        // instead of leaving an empty line before it.
        if (wrap && position > 0 && position + reach > room) {
            ++line;
            position = 0;
        }
        // Lines stand as far apart as buttons do.
        const int across = line * kButtonStep;
        int along = position;
        int length = kButtonSize;
        bool shown = true;
        if (!separator) {
            position += kButtonStep;
        } else {
            // A separator that would open a wrapped line is hidden and takes no space, so the
            // following button starts at the line's edge. At the start of the first line it is
            // shown.
            shown = !(line > 0 && position == 0);
            along += kSeparatorOffset;
            length = separatorLength;
            if (shown)
                position += separatorStep;
        }
        lines.places.push_back(upright ? Place{across, along, kButtonSize, length, shown}
                                       : Place{along, across, length, kButtonSize, shown});
    }
    // Without entries this is still 1, so the bar keeps the thickness of one line.
    lines.count = line + 1;
    return lines;
}

ButtonPanel::Lines ButtonPanel::planRows(const std::vector<EntryKind>& entries, int width)
{
    return planLines(entries, width, false);
}

ButtonPanel::Lines ButtonPanel::planColumns(const std::vector<EntryKind>& entries, int height)
{
    return planLines(entries, height, true);
}

std::vector<ButtonPanel::EntryKind> ButtonPanel::entries() const
{
    std::vector<EntryKind> kinds;
    kinds.reserve(m_buttons.size());
    for (const std::unique_ptr<CImageButton>& button : m_buttons)
        kinds.push_back(button->m_commandId == static_cast<unsigned>(kSeparatorId) ? EntryKind::Separator
                                                                                   : EntryKind::Button);
    return kinds;
}

ButtonPanel::Lines ButtonPanel::lines() const
{
    // Floating, the bar is its one row: no room given wraps it.
    return planLines(entries(), isFloating() ? 0 : lineRoom(), isVertical());
}

// Measured as a lying row whatever side the bar was docked at, up to the far edge of the last
// shown entry. An empty bar gives just kBarLengthExtra.
int ButtonPanel::floatingRowLength() const
{
    int end = 0;
    for (const Place& place : planLines(entries(), 0, false).places)
        if (place.shown)
            end = std::max(end, place.left + place.width);
    return end + kBarLengthExtra;
}

bool ButtonPanel::isFloating() const
{
    return m_pane && m_pane->floating();
}

int ButtonPanel::lineRoom() const
{
    // A room of 0 makes planLines() lay out a single line, here and when the borders leave nothing
    // of the pane.
    if (!m_pane)
        return 0;
    // From the pane, which lays its client out when asked, also while the
    // window is hidden and has had no resize yet.
    const platform::ui::DockPane::Borders borders = m_pane->borders();
    if (isVertical())
        return std::max(0, m_pane->clientHeight() - borders.top - borders.bottom);
    return std::max(0, m_pane->clientWidth() - borders.left - borders.right);
}

void ButtonPanel::layoutButtons()
{
    const Lines planned = lines();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        placeButton(*m_buttons[i], planned.places[i]);
}

void ButtonPanel::updateBarSize()
{
    // Separators count as full buttons here, so a docked bar of one line may be longer than its
    // entries need.
    const int length = kButtonSize * static_cast<int>(m_buttons.size()) + kBarLengthExtra;
    // Wrapped into more lines, the bar is one button step thicker for each
    // and as long as the room it was given.
    const Lines planned = lines();
    // Three lines, for example, give kBarThickness + 2 * kButtonStep.
    const int thickness = kBarThickness + (planned.count - 1) * kButtonStep;
    const int along = planned.count > 1 ? lineRoom() : length;
    const BarSize size = isVertical() ? BarSize{thickness, along} : BarSize{along, thickness};
    // Floating, the window is as long as its one row of buttons, whose
    // separators are narrower than a button.
    const BarSize floatingSize{floatingRowLength(), kBarThickness};
    m_sizes = BarSizes{size, size, floatingSize, size, size, floatingSize};
    if (!m_pane)
        return;
    // The pane's caption sits above the bar's own area, and the pane is
    // never narrower than the caption's text: a column at the left or right
    // shows it whole. Lying, the pane is fitted to the bar's height; upright
    // (docked at the left or right), to its width; floating, to both.
    // Resizing never makes it smaller than the bar.
    const int caption = m_pane->captionHeight();
    if (isFloating()) {
        const int floatingWidth = std::max(floatingSize.width, m_pane->captionWidth());
        m_pane->setMinimumSize(floatingWidth, caption + floatingSize.height);
        m_pane->setPaneWidth(floatingWidth);
        m_pane->setPaneHeight(caption + floatingSize.height);
        return;
    }
    const int width = std::max(size.width, m_pane->captionWidth());
    m_pane->setMinimumSize(width, caption + size.height);
    if (isVertical()) {
        m_pane->setPaneWidth(width);
    } else {
        m_pane->setPaneHeight(caption + size.height);
    }
}

std::vector<std::string> ButtonPanel::tooltips() const
{
    std::vector<std::string> texts;
    // Separators have no hint and drop out here, as do entries without a window; the rest keep the
    // bar's order.
    for (const std::unique_ptr<CImageButton>& button : m_buttons)
        if (button->window() && !button->window()->hint().empty())
            texts.push_back(button->window()->hint());
    return texts;
}

void ButtonPanel::OnUpdateCmdUI(platform::ui::CommandTarget& target)
{
    if (m_pane)
        m_pane->OnUpdateCmdUI(target, true);
}
