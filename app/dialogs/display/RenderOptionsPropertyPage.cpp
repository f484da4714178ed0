/*
 * Runs a page that lists the display's colours and edits the selected one through a colour button,
 * an alpha box and an alpha slider. The edited colour is held in two parts, m_colour for the
 * channels and m_alphaPosition for the alpha, and applyColour joins them, writes the renderer and
 * refreshes the views. Selecting a row loads both parts without applying them. The button and
 * slider live in windows made on demand, so the page keeps their state itself and reaches them
 * through a shared record of pointers.
 */
#include "app/dialogs/display/RenderOptionsPropertyPage.h"

#include "app/dialogs/display/DisplayColourItems.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "app/dialogs/display/QXColourButton.h"
#include "app/dialogs/display/QXColourSwatch.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/core/util/StringUtils.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TrackBar.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ui::DialogControlKind;

// The slider runs from 0 to this, one position per alpha step.
constexpr int kColourPageMaximumAlpha = DisplayColourItems::kAlphaSteps;

platform::ui::DialogTemplate colourPageTemplate()
{
    using Page = RenderOptionsPropertyPage;
    platform::ui::DialogTemplate page;
    page.id = Page::kTemplateId;
    page.title = Page::kCaption;
    page.width = 300;
    page.height = 186;
    page.controls = {
        {DialogControlKind::GroupBox, platform::ui::kDialogIdStatic, "Colours", {7, 7, 286, 172}},
        {DialogControlKind::ListView, Page::kColourListId, "", {14, 19, 178, 153}, false, false, true},
        {DialogControlKind::Label, platform::ui::kDialogIdStatic, "Colour:", {200, 19, 86, 8}},
        {DialogControlKind::Window, Page::kColourButtonId, "", {200, 29, 86, 36}},
        {DialogControlKind::Label, platform::ui::kDialogIdStatic, "Click to edit colour", {200, 67, 86, 8}},
        {DialogControlKind::Label, platform::ui::kDialogIdStatic, "Alpha (Transparency):", {200, 85, 88, 8}},
        {DialogControlKind::Edit, Page::kAlphaEditId, "", {200, 96, 86, 12}},
        {DialogControlKind::Window, Page::kAlphaTrackBarId, "", {196, 112, 94, 20}},
        {DialogControlKind::Button, Page::kSaveColoursId, "Save Colours", {200, 158, 86, 14}},
    };
    return page;
}

constexpr const char* kColourPageAlphaLabel = "Alpha (Transparency)";

// What the alpha box takes: one number from transparent to opaque.
DisplayOptionField colourPageAlphaField(std::string kept)
{
    return {RenderOptionsPropertyPage::kAlphaEditId, kColourPageAlphaLabel, Properties::TypedNumber::Type::Real, {0.0, 1.0},
            std::move(kept)};
}

} // namespace

// The colour button inside the page's window; the page keeps what it shows.
class RenderOptionsPropertyPage::ColourButtonControl : public platform::ui::DialogWindowControl {
public:
    // Starts from the colour the page last showed, so one set before this window existed still
    // appears.
    ColourButtonControl(RenderOptionsPropertyPage& page, platform::ui::Widget& parent)
        : m_shown(page.m_shown), m_button(parent, "")
    {
        m_button.setColour(page.m_shownColour);
        // Passes the click to the dialog under the control's id, where the constructor's handler
        // opens the colour dialog.
        m_button.button().onClick([&page] { page.dialog().click(kColourButtonId); });
        m_shown->button = &m_button;
    }
    // Runs before m_button is destroyed, so the page never finds a pointer to a button that is
    // gone.
    ~ColourButtonControl() override { m_shown->button = nullptr; }
    platform::ui::Widget& widget() override { return m_button.button(); }

private:
    // Shared with the page, so the destructor can still clear its pointer if the page's own hold
    // on the record ends first.
    std::shared_ptr<ShownControls> m_shown;
    QXColourButton m_button;
};

// The alpha slider inside the page's window, at the page's alpha.
class RenderOptionsPropertyPage::AlphaTrackBarControl : public platform::ui::DialogWindowControl {
public:
    AlphaTrackBarControl(RenderOptionsPropertyPage& page, platform::ui::Widget& parent)
        : m_shown(page.m_shown), m_trackBar(parent, false, 0, kColourPageMaximumAlpha, page.m_alphaPosition)
    {
        // Only the end of a scroll is told apart; other scroll kinds count as still moving.
        m_trackBar.onScroll([&page](int position, platform::ui::TrackBarScroll scroll) {
            page.onTrackBarScroll(position, scroll == platform::ui::TrackBarScroll::Ended);
        });
        m_shown->trackBar = &m_trackBar;
    }
    ~AlphaTrackBarControl() override { m_shown->trackBar = nullptr; }
    platform::ui::Widget& widget() override { return m_trackBar; }

private:
    std::shared_ptr<ShownControls> m_shown;
    platform::ui::TrackBar m_trackBar;
};

RenderOptionsPropertyPage::RenderOptionsPropertyPage() : PropertyPage(colourPageTemplate())
{
    platform::ui::TemplateDialog& page = dialog();
    // One column as wide as the list beside its scroll bar.
    page.setColumns(kColourListId,
                    {{"", page.clientWidth(kColourListId) - platform::ui::SystemMetrics::kVerticalScrollWidth}});
    page.onSelectionChange(kColourListId, [this] { onSelectionChanged(); });
    // Only a person's typing raises this: the focus is in the edit then.
    page.onEditChange(kAlphaEditId, [this] { onAlphaEditChanged(true); });
    page.onClick(kColourButtonId, [this] { onColourButton(); });
    page.onClick(kSaveColoursId, [this] { onSaveColours(); });
    // The factories run when the dialog makes the windows. Until then the page works without the
    // two controls, and showOnButton and setAlphaPosition skip them.
    page.onCreateWindow(kColourButtonId, [this](platform::ui::Widget& parent) {
        return std::make_unique<ColourButtonControl>(*this, parent);
    });
    page.onCreateWindow(kAlphaTrackBarId, [this](platform::ui::Widget& parent) {
        return std::make_unique<AlphaTrackBarControl>(*this, parent);
    });
}

RenderOptionsPropertyPage::~RenderOptionsPropertyPage() = default;

// Only stores the pointers. The controls take up a new renderer at the next activation or
// selection change, and a null pointer just leaves out the work that needs it.
void RenderOptionsPropertyPage::setContext(Renderer* renderer, MultiTrackView::TriggeredEventView* timelineView,
                                           NodeView* nodeView, Properties::JOZPropertiesControlDriver* propertyDriver)
{
    m_renderer = renderer;
    m_timelineView = timelineView;
    m_nodeView = nodeView;
    m_propertyDriver = propertyDriver;
}

bool RenderOptionsPropertyPage::onSetActive()
{
    platform::ui::TemplateDialog& page = dialog();
    // The list is rebuilt in the order of the items, so a row's index is also its item's index;
    // selectedMaterial depends on that.
    page.deleteAllRows(kColourListId);
    const auto& items = DisplayColourItems::all();
    for (std::size_t i = 0; i < items.size(); ++i)
        page.insertRow(kColourListId, static_cast<int>(i), {items[i].shown});
    // An index of -1, left by an empty selection, or one past the end falls back to the first row.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(items.size()))
        m_selectedIndex = 0;
    page.setRowSelected(kColourListId, m_selectedIndex, true);
    // Comes after the row is selected, because it finds the material by asking the list.
    showSelectedColour();
    return true;
}

// Only the first selected row counts. Null means that no known colour is selected, and the callers
// then do nothing.
const char* RenderOptionsPropertyPage::selectedMaterial() const
{
    const std::vector<int> rows = dialog().selectedRows(kColourListId);
    if (rows.empty() || rows.front() >= static_cast<int>(DisplayColourItems::kCount))
        return nullptr;
    return DisplayColourItems::all()[static_cast<std::size_t>(rows.front())].material;
}

void RenderOptionsPropertyPage::showSelectedColour()
{
    const char* material = selectedMaterial();
    if (!m_renderer || !material)
        return;
    QX::Color colour;
    m_renderer->getMaterialColour(material, colour);
    // Holds the channels only; the alpha goes through the box's text into m_alphaPosition below.
    m_colour = DisplayColourItems::toColourReference(colour);
    showOnButton(colour);
    dialog().setText(kAlphaEditId, floatToString(colour.alpha));
    // The program set the text: the slider follows, nothing is applied.
    onAlphaEditChanged(false);
}

// The kept text is the alpha the renderer holds now, not what the box shows, so a refused text can
// be replaced by the value in use.
std::vector<DisplayOptionField> RenderOptionsPropertyPage::numberFields() const
{
    const char* material = selectedMaterial();
    if (!m_renderer || !material)
        return {};
    QX::Color colour;
    m_renderer->getMaterialColour(material, colour);
    return {colourPageAlphaField(floatToString(colour.alpha))};
}

void RenderOptionsPropertyPage::onAlphaEditChanged(bool typed)
{
    // A text that is no alpha moves nothing and applies nothing.
    const std::optional<double> alpha = DisplayOptionNumbers::read(colourPageAlphaField({}), dialog().text(kAlphaEditId));
    if (!alpha)
        return;
    // The position must be set before applyColour, which takes the alpha from it and not from the
    // text. A typed alpha is therefore applied as the slider step it maps to.
    setAlphaPosition(DisplayColourItems::alphaToPosition(static_cast<float>(*alpha)));
    if (typed)
        applyColour();
}

void RenderOptionsPropertyPage::onTrackBarScroll(int position, bool ended)
{
    // Stored first, since the rest is skipped when the box already shows this alpha, and
    // applyColour reads the position.
    m_alphaPosition = position;
    const std::string shown = floatToString(DisplayColourItems::positionToAlpha(position));
    if (shown != dialog().text(kAlphaEditId)) {
        dialog().setText(kAlphaEditId, shown);
        // Setting the text raises no typing event, so the change is passed on by hand, with false
        // to keep a drag in progress from writing to the renderer.
        onAlphaEditChanged(false);
    }
    // A drag changes the colour once, when it is let go.
    if (ended)
        applyColour();
}

void RenderOptionsPropertyPage::onColourButton()
{
    // The dialog deals only in the channels: the alpha stays at the slider's position, and Cancel
    // leaves the colour untouched.
    const QXColourSwatch swatch(platform::ui::Color::fromBgr(m_colour));
    const std::optional<platform::ui::Color> chosen = swatch.doModal();
    if (!chosen)
        return;
    m_colour = chosen->toBgr();
    applyColour();
}

void RenderOptionsPropertyPage::onSelectionChanged()
{
    showSelectedColour();
    const std::vector<int> rows = dialog().selectedRows(kColourListId);
    // With no row selected this becomes -1, while the button and the alpha box go on showing the
    // previous colour.
    m_selectedIndex = rows.empty() ? -1 : rows.front();
}

void RenderOptionsPropertyPage::onSaveColours()
{
    // The renderer reports the outcome of the write itself.
    if (m_renderer)
        m_renderer->saveUserMaterials();
}

// The one place where an edited colour reaches the renderer; typing, the end of a drag and the
// colour dialog all finish here. Without a selected material or a renderer it changes nothing, not
// even the button.
void RenderOptionsPropertyPage::applyColour()
{
    const char* material = selectedMaterial();
    if (!m_renderer || !material)
        return;
    const QX::Color colour =
        DisplayColourItems::fromColourReference(m_colour, DisplayColourItems::positionToAlpha(m_alphaPosition));
    showOnButton(colour);
    {
        // The drawing thread reads the materials while it draws.
        const RendererLock lock(*m_renderer);
        m_renderer->setMaterialColour(material, colour);
    }
    // The lock has been released by now, so refreshing the views does not hold up drawing, and
    // they are told only after the new colour is in place.
    if (m_timelineView)
        m_timelineView->invalidate();
    if (m_nodeView)
        m_nodeView->applyColours();
    sendPropertyEditorColours();
}

void RenderOptionsPropertyPage::sendPropertyEditorColours()
{
    if (m_renderer && m_propertyDriver)
        DisplayColourItems::sendPropertyEditorColours(*m_renderer, *m_propertyDriver);
}

void RenderOptionsPropertyPage::setAlphaPosition(int position)
{
    // Kept even when there is no slider, because one made later starts from this position.
    m_alphaPosition = position;
    if (m_shown->trackBar)
        m_shown->trackBar->setPosition(position);
}

void RenderOptionsPropertyPage::showOnButton(const QX::Color& colour)
{
    // Remembered for the same reason: a button made later takes its first colour from here.
    m_shownColour = colour;
    if (m_shown->button)
        m_shown->button->setColour(colour);
}
