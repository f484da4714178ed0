#pragma once

#include "tools/Tool.h"

class Renderer;

// Tool 5: shows a locator at the selection and reports a click on it to
// the client, with the first element of the reported vector 1 while the
// right button is held too. The locator is the renderer's utility graphic.
class JointTool : public Tool {
public:
    // The locator's colour, over whatever the scene drew.
    static constexpr float kLocatorRed = 1.0f;
    static constexpr float kLocatorGreen = 1.0f;
    static constexpr float kLocatorBlue = 1.0f;
    static constexpr float kLocatorAlpha = 0.5f;
    static constexpr float kLocatorScale = 1.0f;
    // The locator's name for picking.
    static constexpr unsigned kLocatorName = 0;

    // The renderer draws the locator and must outlive the tool.
    JointTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    bool isHandleEngaged() override { return m_engaged; }
    // Reports the click on the locator; answers 0.
    int leftUp(MousePoint point, int flags) override;
    void activate() override;
    void deactivate() override;
    // Any pick of the tool's graphics engages it.
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override { m_engaged = false; }
    int getType() override;
    // The locator at the client's frame origin; nothing while there is
    // nothing to manipulate.
    void draw(int renderMode, ViewportRecord* viewport) override;

private:
    Renderer& m_renderer;
    bool m_engaged = false;
};
