#pragma once

#include "app/dialogs/display/DisplayOptionField.h"
#include "base/core/persist/Color.h"
#include "platform/ui/sheets/PropertyPage.h"

#include <cstdint>
#include <memory>
#include <vector>

class NodeView;
class QXColourButton;
class Renderer;

namespace MultiTrackView {
class TriggeredEventView;
}
namespace Properties {
class JOZPropertiesControlDriver;
}
namespace platform::ui {
class TrackBar;
}

// The "Colours" page of the display options: one of the program's named
// colours picked from a list, its RGB changed through the colour dialog and
// its alpha through an edit or a slider kept in step. Every change reaches
// the renderer's materials at once and the panes that draw with those
// colours themselves (the timeline, the scene tree, the property editor);
// "Save Colours" writes the materials to the user's file. A typed alpha
// that is not one number from 0 to 1 changes nothing; the sheet refuses it
// when it closes.
//
// The sheet makes the page, adds it first, hands it its context before each
// showing and activates it; the page reads every colour from the renderer
// when it becomes active and keeps no copy of its own.
class RenderOptionsPropertyPage : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplateId = 593;
    static constexpr const char* kCaption = "Colours";
    static constexpr int kColourListId = 1143;
    static constexpr int kColourButtonId = 1156;
    static constexpr int kAlphaEditId = 1154;
    static constexpr int kAlphaTrackBarId = 1149;
    static constexpr int kSaveColoursId = 1161;

    RenderOptionsPropertyPage();
    ~RenderOptionsPropertyPage() override;

    // What the page edits and the panes that follow its colours (not owned;
    // any may be null). Replaced at every showing of the sheet.
    void setContext(Renderer* renderer, MultiTrackView::TriggeredEventView* timelineView, NodeView* nodeView,
                    Properties::JOZPropertiesControlDriver* propertyDriver);

    // Fills the list, selects the remembered entry (the first one the first
    // time) and shows its colour.
    bool onSetActive() override;
    // The selected entry's colour and alpha as the renderer holds them, on
    // the button, in the edit and on the slider; applies nothing.
    void showSelectedColour();
    // The alpha box with the selected entry's alpha as the value in use;
    // none while no entry of the renderer is selected.
    std::vector<DisplayOptionField> numberFields() const;
    // The current colour and alpha into the selected entry's material and on
    // to the panes.
    void applyColour();
    // The property editor's five colours from the renderer to its driver.
    void sendPropertyEditorColours();

    // The list entry remembered between showings; -1 before the first.
    int getSelectedIndex() const { return m_selectedIndex; }
    // The current RGB, red in the lowest byte.
    std::uint32_t getColour() const { return m_colour; }
    // The slider's position, 0 .. 255: the current alpha.
    int getAlphaPosition() const { return m_alphaPosition; }
    // The colour the button shows.
    const QX::Color& getShownColour() const { return m_shownColour; }
    // The page's window controls; null until the page's window is made.
    QXColourButton* colourButton() const { return m_shown->button; }
    platform::ui::TrackBar* alphaTrackBar() const { return m_shown->trackBar; }

private:
    class ColourButtonControl;
    class AlphaTrackBarControl;
    // The controls the page's window shows, shared with them: they go with
    // the dialog, after the page itself, and clear their entries then.
    struct ShownControls {
        QXColourButton* button = nullptr;
        platform::ui::TrackBar* trackBar = nullptr;
    };

    void onAlphaEditChanged(bool typed);
    void onTrackBarScroll(int position, bool ended);
    void onColourButton();
    void onSelectionChanged();
    void onSaveColours();
    void setAlphaPosition(int position);
    void showOnButton(const QX::Color& colour);
    const char* selectedMaterial() const;

    int m_selectedIndex = -1;
    Renderer* m_renderer = nullptr;
    MultiTrackView::TriggeredEventView* m_timelineView = nullptr;
    NodeView* m_nodeView = nullptr;
    Properties::JOZPropertiesControlDriver* m_propertyDriver = nullptr;
    std::uint32_t m_colour = 0;
    int m_alphaPosition = 0;
    QX::Color m_shownColour;
    std::shared_ptr<ShownControls> m_shown = std::make_shared<ShownControls>();
};
