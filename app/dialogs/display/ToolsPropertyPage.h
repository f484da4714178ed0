#pragma once

#include "app/dialogs/display/DisplayOptionField.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

#include <vector>

class Renderer;

// The "Tools" page of the display options: how the manipulators are drawn
// and how sensitive the camera's mouse moves and picking are. A typed value
// the page takes (numberFields: above 0 and within what the settings file's
// reader takes back) reaches the renderer at once; any other text writes
// nothing, the renderer keeps its value and the sheet refuses the text when
// it closes. The axes box applies on click.
class ToolsPropertyPage : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplateId = 522;
    static constexpr const char* kCaption = "Tools";
    static constexpr int kLineWidthEditId = 1071;
    static constexpr int kScaleEditId = 1170;
    static constexpr int kInactiveDimEditId = 1072;
    static constexpr int kShowAxesBoxId = 1080;
    static constexpr int kRotatingEditId = 1073;
    static constexpr int kPanningEditId = 1075;
    static constexpr int kMouseZoomEditId = 1074;
    static constexpr int kWheelZoomEditId = 1076;
    static constexpr int kSelectionSensitivityEditId = 1077;

    ToolsPropertyPage();

    static platform::ui::DialogTemplate makeTemplate();

    // Not owned; null writes nothing.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // The nine controls from the renderer.
    bool onSetActive() override;
    // The eight number boxes; none until the page was shown with a renderer.
    std::vector<DisplayOptionField> numberFields() const;

private:
    // The box's label, range and kept value; the renderer must be there.
    DisplayOptionField fieldOf(int editId) const;
    void writeField(int editId);
    void writeShowAxes();

    Renderer* m_renderer = nullptr;
    bool m_shown = false;
};
