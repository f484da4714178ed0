#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

class Renderer;

// The "Tools" page of the display options: how the manipulators are drawn
// and how sensitive the camera's mouse moves and picking are. Every typed
// value greater than 0 reaches the renderer at once; any other text is
// ignored and the renderer keeps its value. The axes box applies on click.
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

private:
    void writeField(int editId);
    void writeShowAxes();

    Renderer* m_renderer = nullptr;
};
