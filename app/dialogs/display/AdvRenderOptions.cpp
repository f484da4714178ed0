/*
 * Builds the four-page display options sheet and controls how it opens, closes and resets. The
 * owner calls create, then createButtons once. For each showing it calls setContext, preparePages
 * and showAndActivate in that order, since preparePages hands on what setContext stored. The Close
 * button, the close box and Escape meet in closeSheet, which checks typed numbers before it
 * applies, saves, hides and rebuilds. Reset takes another path: it changes the renderer under its
 * lock and rebuilds the graphics after letting go.
 */
#include "app/dialogs/display/AdvRenderOptions.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "app/dialogs/display/GridPropertyPage.h"
#include "app/dialogs/display/PrimitivesPropertyPage.h"
#include "app/dialogs/display/RenderOptionsPropertyPage.h"
#include "app/dialogs/display/ToolsPropertyPage.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "platform/ui/Application.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/keys/InputPreTranslator.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <optional>
#include <string>
#include <vector>

AdvRenderOptions::AdvRenderOptions() : AdvRenderOptions(m_engineRefresh) {}

AdvRenderOptions::AdvRenderOptions(DisplayGraphicsRefresh& refresh) : m_refresh(refresh), m_sheet(kCaption)
{
    // The pages are added in the order of kColourPage to kToolsPage, because refusedTypedNumber
    // passes those constants to setActivePage as tab indexes.
    m_colourPage = static_cast<RenderOptionsPropertyPage*>(
        m_sheet.addPage(std::make_unique<RenderOptionsPropertyPage>()));
    m_viewPage = static_cast<GridPropertyPage*>(m_sheet.addPage(std::make_unique<GridPropertyPage>()));
    m_graphicsPage =
        static_cast<PrimitivesPropertyPage*>(m_sheet.addPage(std::make_unique<PrimitivesPropertyPage>(m_refresh)));
    m_toolsPage = static_cast<ToolsPropertyPage*>(m_sheet.addPage(std::make_unique<ToolsPropertyPage>()));
}

// Defined here, where InputPreTranslator is a complete type: the header only forward-declares what
// m_keys owns.
AdvRenderOptions::~AdvRenderOptions()
{
    // The key filter watches the sheet's window: it goes first.
    m_keys.reset();
}

bool AdvRenderOptions::create()
{
    if (m_sheet.created() || platform::ui::Application::instance() == nullptr)
        return false;
    if (!m_sheet.createModeless(platform::ui::PropertySheet::Frame::ToolWindow))
        return false;
    if (auto* form = dynamic_cast<platform::ui::Form*>(m_sheet.window())) {
        const ProgramIcons icons;
        form->setIcons(icons.big(), icons.small());
    }
    // The close box has hidden the sheet already; the rest of closing follows.
    m_sheet.onCloseBox([this] { closeSheet(); });
    // Made after createModeless because it needs the sheet's window.
    m_keys = std::make_unique<platform::ui::InputPreTranslator>(
        *m_sheet.window(), [this](const platform::ui::InputPreTranslator::Message& message) {
            if (message.kind != platform::ui::InputPreTranslator::Message::Kind::KeyDown ||
                message.virtualKey != platform::ui::VirtualKeys::kEscape)
                return false;
            closeSheet();
            // Escape counts as handled even when a refused number keeps the sheet open.
            return true;
        });
    return true;
}

void AdvRenderOptions::createButtons()
{
    // The Close button doubles as the mark that this has run; without the check a second call
    // would grow the sheet again.
    if (!m_sheet.created() || m_sheet.button(kCloseButtonId) != nullptr)
        return;
    const platform::ui::Rect tabs = m_sheet.tabRect();
    m_sheet.growBy(kSheetGrowth);
    // The gap and height use 7 + 20 = 27 of the 34 added, which leaves 7 below the buttons.
    const int top = tabs.bottom + kButtonGap;
    const int bottom = top + kButtonHeight;
    if (platform::ui::Button* close =
            m_sheet.addButton(kCloseButtonId, kCloseCaption, {tabs.right - kButtonWidth, top, tabs.right, bottom}))
        close->onClick([this] { closeSheet(); });
    if (platform::ui::Button* reset =
            m_sheet.addButton(kResetButtonId, kResetCaption, {tabs.left, top, tabs.left + kButtonWidth, bottom}))
        reset->onClick([this] { resetToDefaults(); });
}

void AdvRenderOptions::setContext(Renderer* renderer, MultiTrackView::TriggeredEventView* timelineView,
                                  NodeView* nodeView, Properties::JOZPropertiesControlDriver* propertyDriver)
{
    m_renderer = renderer;
    m_timelineView = timelineView;
    m_nodeView = nodeView;
    m_propertyDriver = propertyDriver;
}

void AdvRenderOptions::preparePages()
{
    // Until this runs, the pages keep their earlier context while closeSheet and resetToDefaults
    // already use the new renderer.
    m_viewPage->setRenderer(m_renderer);
    m_graphicsPage->setRenderer(m_renderer);
    m_toolsPage->setRenderer(m_renderer);
    m_colourPage->setContext(m_renderer, m_timelineView, m_nodeView, m_propertyDriver);
    if (auto* form = dynamic_cast<platform::ui::Form*>(m_sheet.window()))
        form->setCaption(kCaption);
}

void AdvRenderOptions::showAndActivate()
{
    if (!m_sheet.created())
        return;
    m_sheet.show();
    if (auto* form = dynamic_cast<platform::ui::Form*>(m_sheet.window()))
        form->activate();
    // Called whichever tab is in front, so the colour page is current when the person turns to it.
    m_colourPage->onSetActive();
}

bool AdvRenderOptions::refusedTypedNumber()
{
    // A page may give no fields: the View page does so until it has been shown with a renderer,
    // and the loop then passes over it.
    const struct {
        int index;
        platform::ui::PropertyPage* page;
        std::vector<DisplayOptionField> fields;
    } pages[] = {{kColourPage, m_colourPage, m_colourPage->numberFields()},
                 {kViewPage, m_viewPage, m_viewPage->numberFields()},
                 {kGraphicsPage, m_graphicsPage, m_graphicsPage->numberFields()},
                 {kToolsPage, m_toolsPage, m_toolsPage->numberFields()}};
    for (const auto& shown : pages) {
        // With 10 major divisions in use and "abc" typed, the box goes back to "10", the View tab
        // comes forward, the message appears and the result is true. Later pages wait for the next
        // attempt to close.
        const std::optional<DisplayOptionNumbers::Refusal> refused =
            DisplayOptionNumbers::firstRefused(shown.page->dialog(), shown.fields);
        if (!refused)
            continue;
        // The close box has hidden the sheet already.
        m_sheet.show();
        if (m_sheet.activeIndex() != shown.index)
            m_sheet.setActivePage(shown.index);
        DisplayOptionNumbers::tell(kCaption, *refused);
        return true;
    }
    return false;
}

void AdvRenderOptions::closeSheet()
{
    if (refusedTypedNumber())
        return;
    // Both pages are applied before the save, so that it finds what they wrote. OnOK runs without
    // the renderer's lock, as the threading switch requires.
    m_viewPage->OnOK();
    m_graphicsPage->applySettings();
    if (m_renderer) {
        std::string error;
        m_renderer->saveUserSettings(error);
        // A failed save is reported but does not keep the sheet open.
        if (!error.empty())
            platform::ui::messageBox(platform::ui::MessageRequest(kCaption, error));
    }
    m_sheet.hide();
    m_refresh.refreshGraphics();
}

void AdvRenderOptions::resetToDefaults()
{
    // Without a renderer there is nothing to restore, yet the rebuild below is still requested.
    if (m_renderer) {
        // The drawing thread must not see a half-reset renderer.
        RendererLock lock(*m_renderer);
        std::string error;
        m_renderer->restoreDefaultSettings(error);
        // Comes before the panes and the property editor take up their colours, which follow the
        // materials.
        m_renderer->applyMaterials();
        if (m_timelineView) {
            m_timelineView->loadColours();
            m_timelineView->updateNow();
        }
        if (m_nodeView)
            m_nodeView->applyColours();
        m_colourPage->sendPropertyEditorColours();
        // Makes the visible page show the restored values; the View page rewrites its number boxes
        // from the renderer, over any text left there.
        if (platform::ui::PropertyPage* active = m_sheet.activePage())
            active->onSetActive();
    }
    // Outside the renderer lock: the rebuild takes the engine's lock, which
    // comes before the renderer's, and waits for the engine's timer.
    m_refresh.refreshGraphics();
}
